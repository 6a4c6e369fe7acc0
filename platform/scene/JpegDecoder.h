#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform {

// JPEG files go through libjpeg-turbo: the JPEG decoder of the image library we use for PNG
// aborts the process on some corrupt Huffman tables.
bool IsJpeg(const uint8_t* data, size_t size);
// The picture's size from the header alone; false for bytes that are no JPEG header.
bool JpegSize(const uint8_t* data, size_t size, int& width, int& height);
// Decodes into 8-bit RGBA, top row first. False (and `rgba` empty) for bytes that are no
// readable JPEG or a picture wider or taller than maxSize, which is refused from its header.
bool DecodeJpeg(const uint8_t* data, size_t size, int maxSize, int& width, int& height, std::vector<uint8_t>& rgba);

}  // namespace Platform

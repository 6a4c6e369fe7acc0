/*
 * Turns JPEG bytes into a picture size or into RGBA pixels through libjpeg. Both public calls go
 * through Run, which owns the decoder state and its error hooks, and then Decode, which makes the
 * library calls. The library reports a fatal error through a callback that must not return, so
 * OnError jumps back into Decode, which then reports false.
 */
#include "platform/scene/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace Platform {

namespace {
// base must stay the first member: the library knows only its address, which OnError casts back to
// the whole struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
void OnMessage(j_common_ptr) {}  // corrupt-data warnings are not the console's business

// Enough for the largest accepted picture; a file that claims more working memory is refused.
constexpr long c_maxDecoderMemory = 1024L * 1024L * 1024L;

// Kept free of objects with destructors: an error leaves it by longjmp. Without `rgba` only the
// header is read.
bool Decode(jpeg_decompress_struct& info, ErrorManager& errors, const uint8_t* data, size_t size, int maxSize,
            int& width, int& height, std::vector<uint8_t>* rgba) {
    // Set before the first library call that can fail; after an error, control comes back here
    // with 1.
    if (setjmp(errors.jump)) return false;
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = c_maxDecoderMemory;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > static_cast<JDIMENSION>(maxSize) ||
        info.image_height > static_cast<JDIMENSION>(maxSize))
        return false;
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
    if (!rgba) return true;
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    rgba->resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    while (info.output_scanline < info.output_height) {
        // Rows are packed without padding: at width 10, row 3 starts at byte 3 * 10 * 4 = 120.
        JSAMPROW row = rgba->data() + static_cast<size_t>(info.output_scanline) * static_cast<size_t>(width) * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}
}  // namespace

bool IsJpeg(const uint8_t* data, size_t size) { return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF; }

static bool Run(const uint8_t* data, size_t size, int maxSize, int& width, int& height, std::vector<uint8_t>* rgba) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.output_message = OnMessage;
    bool ok = Decode(info, errors, data, size, maxSize, width, height, rgba);
    // Reached after success, refusal and error alike, since Decode turns the jump into a return
    // value.
    jpeg_destroy_decompress(&info);
    return ok;
}

bool JpegSize(const uint8_t* data, size_t size, int& width, int& height) {
    return Run(data, size, static_cast<int>(JPEG_MAX_DIMENSION), width, height, nullptr);
}

bool DecodeJpeg(const uint8_t* data, size_t size, int maxSize, int& width, int& height, std::vector<uint8_t>& rgba) {
    rgba.clear();
    bool ok = Run(data, size, maxSize, width, height, &rgba);
    // An error midway leaves decoded rows behind; width and height may still hold the header's
    // values.
    if (!ok) rgba.clear();
    return ok;
}

}  // namespace Platform

/*
 * Holds decoded sound in memory as interleaved float samples, one per channel in each frame, and
 * fills it from WAV, Ogg Vorbis or a small JSON description. Resources calls LoadClip, which picks
 * the reader by file extension, and the readers check format and size before they build a clip.
 * Clips can also be created silent and written with SetData. Throughout, _data must hold exactly
 * _frames times _channels samples, since SetData and GetData compute their bounds from that.
 */
#include "platform/media/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/core/Debug.h"
#include "platform/scene/Resources.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace Platform {

namespace {
// Refusing fewer than one channel here also protects the later divisions by the channel count.
bool SaneFormat(int channels, int frequency) {
    return channels >= 1 && channels <= AudioClip::MaxChannels && frequency >= AudioClip::MinFrequency &&
           frequency <= AudioClip::MaxFrequency;
}

std::shared_ptr<AudioClip> TooLong(const std::string& path) {
    Debug::LogError(path + ": too long");
    return nullptr;
}

// Assembles little-endian values byte by byte, so neither the machine's byte order nor alignment
// matters: 44 AC 00 00 gives 0xAC44, or 44100. The top byte is widened first because shifting it
// by 24 as an int could reach the sign bit.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
}  // namespace

// Checks nothing itself, so callers must validate the counts first; the samples start as silence.
AudioClip::AudioClip(std::string name, int frames, int channels, int frequency)
    : Object(std::move(name)), _frames(frames), _channels(channels), _frequency(frequency),
      _data(size_t(frames) * size_t(channels), 0.0f) {}

// The length is in frames, and 0 is accepted. The product is taken in 64 bits because, for
// example, 1,500,000,000 frames in stereo would overflow an int.
std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    if (lengthSamples < 0 || !SaneFormat(channels, frequency) || int64_t(lengthSamples) * channels > MaxSamples) {
        Debug::LogError("AudioClip '" + name + "': refused length " + std::to_string(lengthSamples) + ", " +
                        std::to_string(channels) + " channels at " + std::to_string(frequency) + " Hz");
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), lengthSamples, channels, frequency);
}

// The offset counts frames but count counts samples. In a 100-frame stereo clip, offset 90 starts
// at sample 180, so of 50 samples given 20 are stored and the rest dropped, still returning true.
// An offset equal to the length is valid and stores nothing.
bool AudioClip::SetData(const float* samples, size_t count, int offsetFrames) {
    if (!samples || offsetFrames < 0 || offsetFrames > _frames) return false;
    size_t start = size_t(offsetFrames) * size_t(_channels);
    size_t n = std::min(count, _data.size() - start);
    for (size_t i = 0; i < n; ++i) {
        float v = samples[i];
        // Keeps stored samples within -1 to 1; NaN and infinities become silence.
        _data[start + i] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
    return true;
}

// Fills the whole buffer on success: what lies past the end is zero. Reading 50 samples from frame
// 90 of a 100-frame stereo clip copies 20 and zeroes 30. On failure the buffer is left untouched.
bool AudioClip::GetData(float* samples, size_t count, int offsetFrames) const {
    if (!samples || offsetFrames < 0 || offsetFrames > _frames) return false;
    size_t start = size_t(offsetFrames) * size_t(_channels);
    size_t n = std::min(count, _data.size() - start);
    std::copy_n(_data.begin() + std::ptrdiff_t(start), n, samples);
    std::fill(samples + n, samples + count, 0.0f);
    return true;
}

// Walks the RIFF chunks until it meets the sample data, then converts it to floats. The format
// chunk has to come before the data chunk, because the walk stops there.
std::shared_ptr<AudioClip> AudioClip::FromWav(const std::string& name, const std::string& bytes,
                                              const std::string& path, int64_t maxSamples) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        Debug::LogError(path + ": " + why);
        return nullptr;
    };
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");
    int format = 0, channels = 0, frequency = 0, bits = 0;
    bool haveFormat = false;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    bool truncated = false;
    // Every chunk moves the cursor by at least its 8-byte header, so the walk ends.
    size_t at = 12;
    while (at + 8 <= size) {
        const unsigned char* chunk = b + at;
        uint64_t chunkSize = U32(chunk + 4);
        size_t body = at + 8;
        // Cannot wrap below zero, since the loop condition guarantees that the 8-byte header fits.
        size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || available < 16) return fail("format chunk truncated");
            format = U16(chunk + 8);
            channels = U16(chunk + 10);
            // Capped before the cast so that a huge rate cannot turn into a negative int.
            frequency = int(std::min<uint32_t>(U32(chunk + 12), 0x7fffffff));
            bits = U16(chunk + 22);
            // An extensible header keeps the real format code in the first two bytes of its
            // sub-format field, 24 bytes into the chunk body.
            if (format == 0xFFFE && chunkSize >= 40 && available >= 40) format = U16(chunk + 32);  // extensible
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = b + body;
            // Uses only the bytes really present when the header claims more, so a file that was
            // cut short still loads with the frames it has.
            dataSize = size_t(std::min<uint64_t>(chunkSize, available));
            truncated = chunkSize > available;
            break;
        }
        // Chunks are padded to an even length, so one of 5 bytes advances by 6. The sum is in 64
        // bits so the largest size cannot wrap, and the cap keeps the cursor within the file.
        at = body + size_t(std::min<uint64_t>(chunkSize + (chunkSize & 1), available));
    }
    if (!haveFormat) return fail("no format chunk");
    if (!data) return fail("no data chunk");
    if (!SaneFormat(channels, frequency)) return fail("unsupported channel count or sample rate");
    const bool isFloat = format == 3 && bits == 32;
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !isFloat)
        return fail("unsupported sample format");
    // The sample size was checked above, so this is never zero. A trailing partial frame is
    // dropped: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2 frames.
    const size_t frameBytes = size_t(bits / 8) * size_t(channels);
    const size_t frames = dataSize / frameBytes;
    // Tested before the clip is allocated.
    if (int64_t(frames) * channels > maxSamples) return TooLong(path);
    if (truncated) Debug::LogWarning(path + ": data chunk truncated; " + std::to_string(frames) + " frames kept");
    auto clip = std::make_shared<AudioClip>(name, int(frames), channels, frequency);
    float* out = clip->_data.data();
    const size_t count = frames * size_t(channels);
    const unsigned char* p = data;
    for (size_t i = 0; i < count; ++i) {
        float v = 0;
        switch (bits) {
            // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -1 and 255 about
            // 0.992. The wider integer formats are signed.
            case 8: v = (float(p[0]) - 128.0f) / 128.0f; break;
            case 16: v = float(int16_t(U16(p))) / 32768.0f; break;
            case 24:
                // The three bytes go into the top of a 32-bit value and are shifted back down,
                // which extends the sign: FF FF FF becomes -1, not 16777215.
                v = float(int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8) /
                    8388608.0f;
                break;
            case 32:
                if (isFloat) {
                    uint32_t raw = U32(p);
                    std::memcpy(&v, &raw, 4);
                    v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
                } else {
                    v = float(double(int32_t(U32(p))) / 2147483648.0);
                }
                break;
        }
        out[i] = v;
        p += bits / 8;
    }
    return clip;
}

// Decodes to 16-bit blocks and gathers them as floats.
std::shared_ptr<AudioClip> AudioClip::FromOgg(const std::string& name, const std::string& bytes,
                                              const std::string& path, int64_t maxSamples) {
    // The decoder takes the length as an int, so a larger input could not be passed on intact.
    if (bytes.size() > size_t(0x7fffffff)) {
        Debug::LogError(path + ": too large");
        return nullptr;
    }
    int error = 0;
    // The deleter closes the decoder on every return path below.
    std::unique_ptr<stb_vorbis, decltype(&stb_vorbis_close)> stream(
        stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()), &error, nullptr),
        &stb_vorbis_close);
    if (!stream) {
        Debug::LogError(path + ": not a readable Ogg Vorbis file");
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(stream.get());
    const int channels = info.channels;
    // Capped just above the allowed maximum, so an enormous rate neither turns negative in the
    // cast nor passes the check.
    const int frequency = int(std::min<unsigned>(info.sample_rate, unsigned(MaxFrequency) + 1));
    if (!SaneFormat(channels, frequency)) {
        Debug::LogError(path + ": unsupported channel count or sample rate");
        return nullptr;
    }
    // Decoded a block at a time, and refused as soon as it outgrows the cap: the length the
    // stream claims is only a hint, since a downloaded file may lie about it.
    std::vector<float> samples;
    const int64_t claimed = int64_t(stb_vorbis_stream_length_in_samples(stream.get())) * channels;
    if (claimed > maxSamples) return TooLong(path);
    // The claim has been held to the cap, so this reservation is bounded; a wrong claim only costs
    // memory or regrowth.
    samples.reserve(size_t(claimed));
    std::vector<short> block(size_t(4096) * size_t(channels));
    for (;;) {
        const int frames =
            stb_vorbis_get_samples_short_interleaved(stream.get(), channels, block.data(), int(block.size()));
        // The decoder returns frames per channel, not samples, and 0 when the stream is finished.
        if (frames <= 0) break;
        const size_t count = size_t(frames) * size_t(channels);
        if (int64_t(samples.size() + count) > maxSamples) return TooLong(path);
        for (size_t i = 0; i < count; ++i) samples.push_back(float(block[i]) / 32768.0f);
    }
    // Built empty and then given the decoded vector, which avoids a second full-size buffer.
    // _frames has to be set from the sample count before the vector is moved away.
    auto clip = std::make_shared<AudioClip>(name, 0, channels, frequency);
    clip->_frames = int(samples.size() / size_t(channels));
    clip->_data = std::move(samples);
    return clip;
}

namespace {
// "Sounds/Door/Open" gives "Open"; a path without a slash is returned whole.
std::string LastPart(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::shared_ptr<Object> LoadClip(const std::string& resourcePath, const std::string& file) {
    const std::string name = LastPart(resourcePath);
    auto ends = [&](const char* e) {
        size_t n = std::strlen(e);
        return file.size() >= n && file.compare(file.size() - n, n, e) == 0;
    };
    // The JSON form describes a silent clip by its length in seconds, with optional frequency and
    // channels.
    if (ends(".clip.json")) {
        nlohmann::json doc;
        if (!ReadJsonFile(file, doc)) return nullptr;
        const nlohmann::json* length = doc.is_object() ? &doc["length"] : nullptr;
        if (!length || !length->is_number()) {
            Debug::LogError(file + ": 'length' must be a number of seconds");
            return nullptr;
        }
        // A missing key takes the fallback, but one that is present and not a positive whole
        // number becomes 0, so the clip is refused rather than given a default.
        auto whole = [&](const char* key, int fallback) {
            auto it = doc.find(key);
            if (it == doc.end()) return fallback;
            return it->is_number_integer() && it->get<int64_t>() > 0 && it->get<int64_t>() < 0x7fffffff
                       ? int(it->get<int64_t>())
                       : 0;  // refused below
        };
        int frequency = whole("frequency", 44100);
        int channels = whole("channels", 1);
        double seconds = length->get<double>();
        double frames = seconds * frequency;
        // The limits are tested on the double, before lround and the cast to int, so an oversized
        // or infinite length never reaches the conversion. At 44100 Hz, 1.5 s passes as 66150
        // frames.
        if (!std::isfinite(frames) || frames < 0 || frames * channels > double(AudioClip::MaxSamples) ||
            !SaneFormat(channels, frequency)) {
            Debug::LogError(file + ": refused clip of " + std::to_string(seconds) + " s, " + std::to_string(channels) +
                            " channels at " + std::to_string(frequency) + " Hz");
            return nullptr;
        }
        return std::make_shared<AudioClip>(name, int(std::lround(frames)), channels, frequency);
    }
    std::string bytes;
    if (!ReadFile(file, bytes)) {
        Debug::LogError(file + ": cannot be read");
        return nullptr;
    }
    // Anything not ending in ".ogg" is read as WAV; the comparison is case-sensitive.
    return ends(".ogg") ? AudioClip::FromOgg(name, bytes, file) : AudioClip::FromWav(name, bytes, file);
}

// Its initialiser registers all three extensions with one loader at start-up.
const bool s_clipLoader = [] {
    Resources::RegisterLoader(typeid(AudioClip), {".wav", ".ogg", ".clip.json"}, LoadClip);
    return true;
}();
}  // namespace

}  // namespace Platform

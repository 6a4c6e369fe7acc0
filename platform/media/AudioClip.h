#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace Platform {

// Sampled sound: interleaved float samples (-1..1), `channels` per frame at `frequency` frames
// a second. Loaded from content/Resources/<path>.wav (PCM 8/16/24/32-bit or 32-bit float),
// <path>.ogg (Vorbis), or <path>.clip.json ({"length": seconds, "frequency": hz, "channels": n},
// a silent clip of that length), or made in code.
class AudioClip : public Object {
public:
    static constexpr int MaxChannels = 8;
    static constexpr int MinFrequency = 1000;
    static constexpr int MaxFrequency = 192000;
    // A clip longer than this (one hour at the highest rate) is refused.
    static constexpr int64_t MaxSamples = int64_t(MaxFrequency) * 3600;

    // Silence of the given length; nullptr (with an error) for absurd arguments.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);

    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    int Samples() const { return _frames; }  // frames, as the engine counts them
    float Length() const { return _frequency > 0 ? float(_frames) / float(_frequency) : 0.0f; }
    const std::vector<float>& Data() const { return _data; }
    // Copies interleaved samples in at a frame offset; what does not fit is dropped. False for
    // an offset outside the clip.
    bool SetData(const float* samples, size_t count, int offsetFrames);
    bool GetData(float* samples, size_t count, int offsetFrames) const;

    // Decoders (path is the file named in errors).
    static std::shared_ptr<AudioClip> FromWav(const std::string& name, const std::string& bytes,
                                              const std::string& path, int64_t maxSamples = MaxSamples);
    // Both refuse a clip of more than maxSamples samples (all channels counted) before they decode
    // it all.
    static std::shared_ptr<AudioClip> FromOgg(const std::string& name, const std::string& bytes,
                                              const std::string& path, int64_t maxSamples = MaxSamples);

    AudioClip(std::string name, int frames, int channels, int frequency);

private:
    int _frames = 0;
    int _channels = 1;
    int _frequency = 44100;
    std::vector<float> _data;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace Platform

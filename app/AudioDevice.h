#pragma once
// The sound device of the window host: plays the software mixer's output at 48 kHz stereo. Only
// the game's executable links SDL.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velkoria::App {

class AudioDevice {
public:
    ~AudioDevice();

    // The opened device, playing; null, with the reason, when there is none (no driver, SDL's
    // dummy or disk driver, or no device that takes the format).
    static std::unique_ptr<AudioDevice> Open(std::string& failure);

    // Main thread, after each engine step: queues what the last frame's media phase advanced.
    void Feed();

private:
    AudioDevice() = default;

    uint32_t _device = 0;
    std::vector<float> _buffer;  // grows to the largest frame once, then is reused
};

}  // namespace Velkoria::App

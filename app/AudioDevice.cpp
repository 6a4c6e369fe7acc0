/*
 * Opens an SDL output device and pushes the mixer's samples into SDL's queue. Open hands out a
 * device that already plays; Feed then asks SDL how much is still waiting, lets FramesToQueue
 * decide how much to add, renders that into the reused buffer and queues it. The destructor closes
 * the device and ends SDL audio, also when Open gives up halfway.
 */
#include "app/AudioDevice.h"

#include <SDL2/SDL.h>

#include "app/AudioQueue.h"
#include "platform/media/AudioSource.h"

using Platform::AudioOutput;

namespace Velkoria::App {

namespace {
// One frame holds one sample per channel, so stereo floats take 8 bytes.
constexpr int c_bytesPerFrame = AudioOutput::Channels * int(sizeof(float));
}

std::unique_ptr<AudioDevice> AudioDevice::Open(std::string& failure) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure = std::string("SDL audio did not start: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<AudioDevice> d(new AudioDevice());  // from here the destructor ends SDL audio
    const char* driver = SDL_GetCurrentAudioDriver();
    const std::string driverName = driver ? driver : "none";
    if (driverName == "dummy" || driverName == "disk") {
        failure = "the audio driver '" + driverName + "' plays nothing";
        return nullptr;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = AudioOutput::SampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioOutput::Channels;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the main thread: the mixer's state lives there
    // No changes allowed: SDL converts to whatever the hardware takes.
    d->_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (d->_device == 0) {
        failure = "no sound device with the audio driver '" + driverName + "': " + SDL_GetError();
        return nullptr;
    }
    // SDL opens a device paused; without this the queue would fill and nothing would sound.
    SDL_PauseAudioDevice(d->_device, 0);
    return d;
}

AudioDevice::~AudioDevice() {
    if (_device != 0) SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Feed() {
    // SDL counts bytes: 38400 bytes are 4800 stereo frames, exactly the limit, at which
    // FramesToQueue still adds.
    const int queued = int(SDL_GetQueuedAudioSize(_device) / c_bytesPerFrame);
    const int frames = FramesToQueue(queued, AudioOutput::FramesOfLastFrame());
    if (frames <= 0) return;
    const size_t samples = size_t(frames) * AudioOutput::Channels;
    // The buffer never shrinks, so the calls below go by frames, not by its size.
    if (_buffer.size() < samples) _buffer.resize(samples);
    AudioOutput::Render(_buffer.data(), frames);
    SDL_QueueAudio(_device, _buffer.data(), Uint32(frames) * c_bytesPerFrame);
}

}  // namespace Velkoria::App

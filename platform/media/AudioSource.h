#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioMixer.h"

namespace Platform {

enum class FFTWindow { Rectangular, Triangle, Hamming, Hanning, Blackman, BlackmanHarris };

// Plays clips. The playback state (position, playing, paused) advances in the media phase with
// unscaled time (in whole frames of the 48 kHz output) times the pitch, and is what the software mixer renders; a source started during
// a frame is heard from its first sample. 3D sources (spatial blend above 0) take their position
// from the transform, fade with distance (inverse distance between the min and max distance)
// and pan by their side of the listener.
class AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    const AudioClipPtr& Clip() const { return _clip; }
    void SetClip(AudioClipPtr clip);  // stops the clip that was playing
    void Play();                      // from the start; unpauses
    void Stop();                      // the clip and every one-shot
    void Pause();
    void UnPause();
    // Plays the clip once beside whatever plays, at volume x volumeScale; one-shots overlap.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);
    // The clip or a one-shot is sounding (paused sources are not).
    bool IsPlaying() const;
    bool IsPaused() const { return _paused; }

    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);  // 0..3; NaN is refused
    float Volume() const { return _volume; }
    void SetVolume(float volume);  // 0..1
    // Playback position of the clip in seconds and in frames.
    float Time() const;
    void SetTime(float seconds);
    int TimeSamples() const;
    void SetTimeSamples(int frames);
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool playOnAwake) { _playOnAwake = playOnAwake; }
    float SpatialBlend() const { return _spatialBlend; }
    void SetSpatialBlend(float blend);  // 0 = 2D .. 1 = 3D
    float PanStereo() const { return _panStereo; }
    void SetPanStereo(float pan);  // -1 left .. 1 right
    float MinDistance() const { return _minDistance; }
    void SetMinDistance(float d);
    float MaxDistance() const { return _maxDistance; }
    void SetMaxDistance(float d);
    bool Mute() const { return _mute; }
    void SetMute(bool mute) { _mute = mute; }
    bool IgnoreListenerPause() const { return _ignoreListenerPause; }
    void SetIgnoreListenerPause(bool ignore) { _ignoreListenerPause = ignore; }
    const std::shared_ptr<AudioMixerGroup>& OutputAudioMixerGroup() const { return _group; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { _group = std::move(group); }

    // Magnitudes of what this source makes heard up to now on one channel (0 left, 1 right), in
    // samples.size() bins from 0 to half the output rate; the size is a power of two from 64 to
    // 8192, else an error and zeros.
    void GetSpectrumData(std::vector<float>& samples, int channel, FFTWindow window) const;

    void Fields(FieldVisitor& v) override;
    void OnAfterDeserialize() override;
    void OnEnable() override;
    void OnDisable() override;

    // Media side.
    struct Voice {
        AudioClipPtr clip;
        double position = 0;  // frames of the clip
        float volumeScale = 1;
        uint64_t startSerial = 0;
        bool active = false;
    };
    void Advance(int outputFrames, uint64_t serial);
    // Adds this source's next frames (48 kHz stereo) into out, from its state now.
    void MixInto(float* out, int frames, double startOffsetFrames) const;
    bool Audible() const;
    static const std::vector<AudioSource*>& Enabled();

private:
    void StartVoice(Voice& v, AudioClipPtr clip, float volumeScale);
    AudioClipPtr _clip;
    bool _loop = false;
    float _pitch = 1.0f;
    float _volume = 1.0f;
    bool _playOnAwake = true;
    float _spatialBlend = 0.0f;
    float _panStereo = 0.0f;
    float _minDistance = 1.0f;
    float _maxDistance = 500.0f;
    bool _mute = false;
    bool _ignoreListenerPause = false;
    std::shared_ptr<AudioMixer> _outputMixer;  // content: the mixer asset and the group's name
    std::string _outputGroup;
    std::shared_ptr<AudioMixerGroup> _group;
    Voice _main;
    bool _paused = false;
    std::vector<Voice> _oneShots;
};

// Hears for the camera it sits on: the position and turn 3D sources are placed against. The
// first enabled listener counts; with none, the world origin hears.
class AudioListener : public Behaviour {
public:
    ~AudioListener() override;
    // Pauses every source that does not ignore the listener's pause.
    static bool Pause();
    static void SetPause(bool pause);
    static float Volume();
    static void SetVolume(float volume);  // 0..1
    static AudioListener* Current();

    void OnEnable() override;
    void OnDisable() override;
};

// The software mixer: renders the playback state into 48 kHz interleaved stereo floats.
class AudioOutput {
public:
    static constexpr int SampleRate = 48000;
    static constexpr int Channels = 2;
    // Writes frames x 2 samples, from the state now; changes no state.
    static void Render(float* out, int frames);
    // The whole output frames the last media phase moved the state by (fractions carry over),
    // for a host that feeds a device once a frame.
    static int FramesOfLastFrame();

    // Media side.
    static void Advance();
    static void Reset();
};

}  // namespace Platform

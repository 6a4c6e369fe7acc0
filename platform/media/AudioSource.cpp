/*
 * Tracks how far each source has played and mixes the enabled ones in software into 48 kHz stereo.
 * Sources and listeners enlist in static lists while enabled; AudioOutput::Advance turns frame
 * time into whole output frames and moves the voices by them, while Render and GetSpectrumData
 * only read the positions through MixInto. Pause, volume and the phase serial live in one
 * OutputState shared by all sources. A host renders the frames that follow the current positions,
 * so it has to keep Render and Advance in step.
 */
#include "platform/media/AudioSource.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/media/MediaPhase.h"
#include "platform/math/ProcessState.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_COMPONENT(Platform::AudioSource);
VELKORIA_COMPONENT(Platform::AudioListener);

namespace Platform {

namespace {
// Built on first use, so the list is ready whatever order static objects are initialised in.
std::vector<AudioSource*>& Sources() {
    static std::vector<AudioSource*> list;
    return list;
}
std::vector<AudioListener*>& Listeners() {
    static std::vector<AudioListener*> list;
    return list;
}
struct OutputState {
    bool paused = false;
    float volume = 1.0f;
    uint64_t serial = 1;  // counts media phases; voices started since the last one wait for the next
    // Fraction of an output frame left over by the last Advance, in the range 0 to 1.
    double carry = 0;
    int lastFrames = 0;
};
OutputState& Out() {
    static OutputState s;
    return s;
}
VELKORIA_PROCESS_STATE("Platform.AudioOutput", [] { Out() = OutputState{}; });

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Adds one voice, resampled by linear interpolation, into interleaved stereo.
void RenderVoice(const AudioSource::Voice& v, bool loop, double step, float gainL, float gainR, float* out,
                 int frames, double startOffset) {
    const AudioClip& clip = *v.clip;
    const int64_t n = clip.Samples();
    if (n == 0 || (gainL == 0 && gainR == 0)) return;
    const int ch = clip.Channels();
    // A mono clip feeds both sides; of a clip with more than two channels only the first two are
    // heard.
    const int right = ch > 1 ? 1 : 0;
    const float* data = clip.Data().data();
    const double length = double(n);
    // step is clip frames per output frame (0.5 for a 24 kHz clip at pitch 1), so the offset,
    // given in output frames, is scaled by it too.
    const double start = v.position + startOffset * step;
    for (int i = 0; i < frames; ++i) {
        double p = start + double(i) * step;
        if (loop) {
            // Wraps both ways: with a length of 100, 130 becomes 30 and -30 becomes 70.
            if (p >= length || p < 0) p -= std::floor(p / length) * length;
            // A tiny negative position can round up to exactly length in the wrap, which would
            // read past the last frame.
            if (p >= length) p = 0;
        } else if (p >= length) {
            break;
        } else if (p < 0) {
            // Only a negative start offset gets here: the voice had not begun yet, so these output
            // frames stay silent.
            continue;
        }
        int64_t i0 = int64_t(p);
        float frac = float(p - double(i0));
        int64_t i1 = i0 + 1;
        const float* a = data + i0 * ch;
        float l = a[0], r = a[right];
        if (frac != 0.0f) {
            float l1 = 0, r1 = 0;
            // Past the last frame a loop blends towards frame 0, which keeps the seam smooth; a
            // single play blends towards silence.
            if (i1 < n || loop) {
                const float* b = data + (i1 < n ? i1 : 0) * ch;
                l1 = b[0];
                r1 = b[right];
            }
            l += (l1 - l) * frac;
            r += (r1 - r) * frac;
        }
        out[2 * i] += l * gainL;
        out[2 * i + 1] += r * gainR;
    }
}

// Here frames counts clip frames, not output frames. Returns false once the voice has ended.
bool AdvanceVoice(AudioSource::Voice& v, bool loop, double frames) {
    const double length = double(v.clip->Samples());
    v.position += frames;
    if (v.position < length) return true;
    // An empty clip ends even when looping, since the wrap below divides by length.
    if (!loop || length <= 0) {
        v.active = false;
        v.position = 0;
        return false;
    }
    v.position -= std::floor(v.position / length) * length;
    return true;
}
}  // namespace

AudioSource::AudioSource() { _oneShots.reserve(8); }
AudioSource::~AudioSource() { Media::Unlist(Sources(), this); }

const std::vector<AudioSource*>& AudioSource::Enabled() { return Sources(); }

// One-shots play on. The main voice keeps its old clip until Play or a seek replaces it, which is
// why Time and TimeSamples compare the two.
void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == _clip) return;
    _main.active = false;
    _main.position = 0;
    _clip = std::move(clip);
}

void AudioSource::StartVoice(Voice& v, AudioClipPtr clip, float volumeScale) {
    v.clip = std::move(clip);
    v.position = 0;
    v.volumeScale = volumeScale;
    v.startSerial = Out().serial;
    // An active voice therefore has a clip, which Advance and MixInto rely on when they
    // dereference it.
    v.active = static_cast<bool>(v.clip);
}

void AudioSource::Play() {
    _paused = false;
    StartVoice(_main, _clip, 1.0f);
}

void AudioSource::Stop() {
    _main.active = false;
    _main.position = 0;
    _oneShots.clear();
    _paused = false;
}

void AudioSource::Pause() { _paused = true; }
void AudioSource::UnPause() { _paused = false; }

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!clip) {
        Debug::LogWarning("PlayOneShot was called with a null clip", this);
        return;
    }
    Voice v;
    // A scale above 1 is allowed; a negative one becomes 0 and a non-finite one 1.
    StartVoice(v, std::move(clip), std::max(0.0f, Finite(volumeScale, 1.0f)));
    _oneShots.push_back(std::move(v));
}

// Looks only at the source's own pause: a source held by the listener's pause still counts as
// playing.
bool AudioSource::IsPlaying() const { return !_paused && (_main.active || !_oneShots.empty()); }

void AudioSource::SetPitch(float pitch) {
    if (std::isnan(pitch)) return;
    _pitch = std::clamp(pitch, 0.0f, 3.0f);
}
// A non-finite volume leaves the current one in place, while the setters below fall back to fixed
// defaults.
void AudioSource::SetVolume(float volume) { _volume = std::clamp(Finite(volume, _volume), 0.0f, 1.0f); }
void AudioSource::SetSpatialBlend(float blend) { _spatialBlend = std::clamp(Finite(blend, 0.0f), 0.0f, 1.0f); }
void AudioSource::SetPanStereo(float pan) { _panStereo = std::clamp(Finite(pan, 0.0f), -1.0f, 1.0f); }
// Kept above zero because MixInto divides this distance by the real one to get the attenuation.
void AudioSource::SetMinDistance(float d) { _minDistance = std::max(1e-3f, Finite(d, 1.0f)); }
void AudioSource::SetMaxDistance(float d) { _maxDistance = std::max(1e-3f, Finite(d, 500.0f)); }

float AudioSource::Time() const {
    if (!_clip || _clip != _main.clip) return 0.0f;
    return float(_main.position / double(_clip->Frequency()));
}

void AudioSource::SetTime(float seconds) {
    if (!_clip || !std::isfinite(seconds)) return;
    // Clamped as a double first, so a huge time cannot overflow the int. On a one-second 44100 Hz
    // clip, 2 seconds becomes 44100 and SetTimeSamples then lowers it to the last frame, 44099.
    SetTimeSamples(int(std::clamp(double(seconds) * _clip->Frequency(), 0.0, double(_clip->Samples()))));
}

int AudioSource::TimeSamples() const { return _clip && _clip == _main.clip ? int(_main.position) : 0; }

// Moves the position without starting the voice. Play goes back to frame 0, so a seek has to
// follow it.
void AudioSource::SetTimeSamples(int frames) {
    if (!_clip) return;
    _main.clip = _clip;
    _main.position = std::clamp(frames, 0, std::max(0, _clip->Samples() - 1));
}

void AudioSource::Fields(FieldVisitor& v) {
    v("clip", _clip);
    v("loop", _loop);
    v("pitch", _pitch);
    v("volume", _volume);
    v("playOnAwake", _playOnAwake);
    v("spatialBlend", _spatialBlend);
    v("panStereo", _panStereo);
    v("minDistance", _minDistance);
    v("maxDistance", _maxDistance);
    v("mute", _mute);
    v("ignoreListenerPause", _ignoreListenerPause);
    v("outputMixer", _outputMixer);
    v("outputGroup", _outputGroup);
}

void AudioSource::OnAfterDeserialize() {
    // Out-of-range content is clamped the way the setters clamp.
    SetPitch(std::isnan(_pitch) ? 1.0f : _pitch);
    SetVolume(_volume);
    SetSpatialBlend(_spatialBlend);
    SetPanStereo(_panStereo);
    SetMinDistance(_minDistance);
    SetMaxDistance(_maxDistance);
    // The group is not a field itself: it is looked up again from the mixer and group name,
    // replacing one set by code.
    _group.reset();
    if (_outputMixer && !_outputGroup.empty()) {
        _group = _outputMixer->FindGroup(_outputGroup);
        if (!_group)
            Debug::LogError("AudioSource: the mixer " + _outputMixer->Name() + " has no group '" + _outputGroup + "'",
                            this);
    }
}

void AudioSource::OnEnable() {
    Media::Enlist(Sources(), this);
    // Runs at each enable, so switching a source off and on restarts its clip.
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    Media::Unlist(Sources(), this);
}

bool AudioSource::Audible() const {
    return IsActiveAndEnabled() && !_paused && (_ignoreListenerPause || !Out().paused);
}

void AudioSource::Advance(int outputFrames, uint64_t serial) {
    // A paused source keeps its position and its one-shots; a muted one still advances.
    if (!Audible()) return;
    // By whole output frames, the very frames a host renders, so playback and sound stay in step.
    const double rate = double(outputFrames) * _pitch / AudioOutput::SampleRate;
    // A voice started since the last phase carries the current serial and is skipped once, so its
    // first frames can be rendered before it moves. 800 output frames at pitch 1 move a 24 kHz
    // clip by 400 frames.
    if (_main.active && _main.startSerial < serial) AdvanceVoice(_main, _loop, rate * _main.clip->Frequency());
    for (auto& v : _oneShots)
        if (v.startSerial < serial) AdvanceVoice(v, false, rate * v.clip->Frequency());
    // IsPlaying takes a non-empty list to mean sound, so finished one-shots must go.
    _oneShots.erase(std::remove_if(_oneShots.begin(), _oneShots.end(), [](const Voice& v) { return !v.active; }),
                    _oneShots.end());
}

void AudioSource::MixInto(float* out, int frames, double startOffsetFrames) const {
    float gain = _mute ? 0.0f : _volume * Out().volume;
    if (_group) gain *= _group->Gain();
    float pan = _panStereo;
    if (_spatialBlend > 0) {
        Vector3 ear{0.0f};
        Quaternion turn{1, 0, 0, 0};
        if (AudioListener* l = AudioListener::Current()) {
            ear = l->GetTransform()->Position();
            turn = l->GetTransform()->Rotation();
        }
        // Turned into the listener's own axes, so x tells left from right whichever way it faces.
        Vector3 rel = glm::inverse(turn) * (GetTransform()->Position() - ear);
        float d = glm::length(rel);
        // With distances 1 and 500, a source 10 away gets 0.1; from 500 on it stays at 0.002
        // rather than fading to nothing.
        float att = d <= _minDistance ? 1.0f : _minDistance / std::min(d, std::max(_maxDistance, _minDistance));
        float side = d > 1e-6f ? rel.x / d : 0.0f;
        // The blend moves from flat to spatial: an attenuation of 0.1 at blend 0.5 gives 0.55. The
        // pan below moves towards the side in the same way.
        gain *= 1.0f + (att - 1.0f) * _spatialBlend;
        pan += (side - pan) * _spatialBlend;
    }
    // Panning only lowers the far side: pan 0.25 gives left 0.75 and right 1, and the centre
    // leaves both full.
    const float gl = gain * (pan > 0 ? 1.0f - pan : 1.0f);
    const float gr = gain * (pan < 0 ? 1.0f + pan : 1.0f);
    if (_main.active)
        RenderVoice(_main, _loop, double(_pitch) * _main.clip->Frequency() / AudioOutput::SampleRate, gl, gr, out,
                    frames, startOffsetFrames);
    for (auto& v : _oneShots)
        RenderVoice(v, false, double(_pitch) * v.clip->Frequency() / AudioOutput::SampleRate, gl * v.volumeScale,
                    gr * v.volumeScale, out, frames, startOffsetFrames);
}

void AudioSource::GetSpectrumData(std::vector<float>& samples, int channel, FFTWindow window) const {
    const size_t n = samples.size();
    std::fill(samples.begin(), samples.end(), 0.0f);
    if (n < 64 || n > 8192 || (n & (n - 1)) != 0 || channel < 0 || channel > 1) {
        Debug::LogError("GetSpectrumData: the sample count must be a power of two from 64 to 8192, the channel 0 or 1",
                        this);
        return;
    }
    // Scratch and FFT set-ups are kept per size: the analyser asks every frame.
    struct Plan {
        kiss_fftr_cfg cfg = nullptr;
        std::vector<float> mix, input;
        std::vector<kiss_fft_cpx> bins;
        ~Plan() { kiss_fftr_free(cfg); }
    };
    // Shared by all sources, so calls must not overlap on different threads. The map keeps a plan
    // in place as others are added.
    static std::map<size_t, Plan> plans;
    // A real transform of 2n samples yields n + 1 bins; the last, at half the output rate, is
    // dropped. With n = 64 each bin spans 375 Hz.
    const size_t m = 2 * n;
    Plan& plan = plans[m];
    if (!plan.cfg) {
        plan.cfg = kiss_fftr_alloc(int(m), 0, nullptr, nullptr);
        plan.mix.resize(2 * m);
        plan.input.resize(m);
        plan.bins.resize(m / 2 + 1);
    }
    std::fill(plan.mix.begin(), plan.mix.end(), 0.0f);
    // Starts m output frames back, so the window ends at the current position. An inaudible source
    // leaves the buffer at zero.
    if (Audible()) MixInto(plan.mix.data(), int(m), -double(m));
    double windowSum = 0;
    for (size_t i = 0; i < m; ++i) {
        double x = 2.0 * Math::PI * double(i) / double(m - 1);
        double w = 1;
        switch (window) {
            case FFTWindow::Rectangular: w = 1; break;
            case FFTWindow::Triangle: w = 1.0 - std::fabs(2.0 * double(i) / double(m - 1) - 1.0); break;
            case FFTWindow::Hamming: w = 0.54 - 0.46 * std::cos(x); break;
            case FFTWindow::Hanning: w = 0.5 * (1 - std::cos(x)); break;
            case FFTWindow::Blackman: w = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x); break;
            case FFTWindow::BlackmanHarris:
                w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
                break;
        }
        windowSum += w;
        plan.input[i] = float(plan.mix[2 * i + size_t(channel)] * w);
    }
    kiss_fftr(plan.cfg, plan.input.data(), plan.bins.data());
    // A full-scale sine centred on a bin reads as its amplitude there.
    const float scale = windowSum > 0 ? float(2.0 / windowSum) : 0.0f;
    for (size_t k = 0; k < n; ++k) samples[k] = std::hypot(plan.bins[k].r, plan.bins[k].i) * scale;
}

// ---- listener

AudioListener::~AudioListener() { Media::Unlist(Listeners(), this); }

bool AudioListener::Pause() { return Out().paused; }
void AudioListener::SetPause(bool pause) { Out().paused = pause; }
float AudioListener::Volume() { return Out().volume; }
void AudioListener::SetVolume(float volume) { Out().volume = std::clamp(Finite(volume, 1.0f), 0.0f, 1.0f); }
// The listener at the front of the list counts; MixInto falls back to the origin on nullptr.
AudioListener* AudioListener::Current() { return Listeners().empty() ? nullptr : Listeners().front(); }

void AudioListener::OnEnable() {
    Media::Enlist(Listeners(), this);
}
void AudioListener::OnDisable() { Media::Unlist(Listeners(), this); }

// ---- output

void AudioOutput::Render(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::fill(out, out + size_t(frames) * Channels, 0.0f);
    // Voices are summed without limiting, so loud ones together can exceed -1..1.
    for (AudioSource* s : Sources())
        if (s->Audible()) s->MixInto(out, frames, 0.0);
}

int AudioOutput::FramesOfLastFrame() { return Out().lastFrames; }

void AudioOutput::Advance() {
    OutputState& o = Out();
    const double dt = std::max(0.0f, Time::UnscaledDeltaTime());
    // Carrying the fraction stops drift: at 144 frames a second each needs 333.33 output frames,
    // so the steps run 333, 333, 334.
    double frames = dt * SampleRate + o.carry;
    o.lastFrames = int(std::floor(frames));
    o.carry = frames - o.lastFrames;
    // Sources get the old serial, while voices started from here on take the new one and wait for
    // the next phase.
    const uint64_t serial = o.serial++;
    for (size_t i = 0; i < Sources().size(); ++i) Sources()[i]->Advance(o.lastFrames, serial);
}

// Restores volume, pause, serial and carry; enlisted sources and listeners stay listed.
void AudioOutput::Reset() { Out() = OutputState(); }

}  // namespace Platform

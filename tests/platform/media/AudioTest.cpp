/*
 * Tests audio from file bytes to mixed output: WAV and Ogg decoding with its refusals, clips,
 * templates and mixers loaded as resources, then sources mixed by AudioOutput. Most mixing tests
 * share a Stage, which holds a world and one speaker. Two clocks must be kept apart: World::Step
 * moves playback on, by 800 output frames each, while Render mixes from the current position and
 * leaves it there. That is why a test can render repeatedly, change a setting in between and
 * compare the same first sample.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "platform/testing/World.h"

using namespace Platform;
using Platform::Testing::World;

namespace {

// A RIFF/WAVE file in memory; samples are raw little-endian bytes.
std::string Wav(int format, int channels, int rate, int bits, const std::string& samples, int64_t dataSize = -1,
                bool extraChunk = false) {
    // A negative dataSize writes the true length of the samples; another value lets the header
    // claim a size the file does not have.
    std::string b;
    // Shifts emit the low byte first whatever the host's byte order, as RIFF requires.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(char(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) b.push_back(char(v >> (8 * i))); };
    b += "RIFF";
    // The overall RIFF size stays 0, yet these files must load, so the decoder may not depend on
    // it.
    u32(0);
    b += "WAVE";
    if (extraChunk) {
        b += "LIST";
        // The size counts the three bytes of content but not the pad. A reader that skips just
        // three bytes would land on the pad and miss the "fmt " chunk.
        u32(3);
        b += "abc";
        b.push_back('\0');  // odd chunks are padded
    }
    b += "fmt ";
    u32(16);
    u16(uint16_t(format));
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    // Widened to 64 bits because the absurd-rate case multiplies 2000000000 by 16, which overflows
    // an int; after dividing by 8 the result fits 32 bits again.
    u32(uint32_t(int64_t(rate) * channels * bits / 8));
    u16(uint16_t(channels * bits / 8));
    u16(uint16_t(bits));
    b += "data";
    u32(uint32_t(dataSize < 0 ? int64_t(samples.size()) : dataSize));
    return b + samples;
}

std::string Bytes(std::initializer_list<int> v) {
    std::string s;
    // Values above 127 keep their bit pattern in the char, so 192 is stored as the byte 0xC0.
    for (int x : v) s.push_back(char(x));
    return s;
}

// A mono clip at the output rate holding the given samples.
AudioClipPtr MakeClip(std::vector<float> samples, int frequency = AudioOutput::SampleRate, int channels = 1) {
    // Create takes the length per channel, whereas the vector holds interleaved samples, hence the
    // division.
    auto clip = AudioClip::Create("test", int(samples.size()) / channels, channels, frequency);
    clip->SetData(samples.data(), samples.size(), 0);
    return clip;
}

struct Stage {
    // The world must come before the object, and the object before the source, since each
    // initialiser needs the earlier ones in place.
    World world;
    SceneObject* object = SceneObject::Create("Speaker");
    AudioSource* source = object->AddComponent<AudioSource>();

    std::vector<float> Render(int frames) {
        // Filled with -9, a value no test expects, so a sample that Render fails to write shows up
        // instead of passing as silence. Two floats per frame, left then right.
        std::vector<float> out(size_t(frames) * 2, -9.0f);
        AudioOutput::Render(out.data(), frames);
        return out;
    }
    std::vector<float> Left(int frames) {
        auto all = Render(frames);
        std::vector<float> l;
        // Left samples sit at the even positions of the interleaved buffer.
        for (int i = 0; i < frames; ++i) l.push_back(all[size_t(2 * i)]);
        return l;
    }
};

}  // namespace

TEST(AudioClipTest, WavFormatsDecodeToTheSameSamples) {
    struct Case {
        const char* what;
        std::string file;
        std::vector<float> expected;
    };
    float half = 0.5f;
    // The float's bytes are copied as they lie in memory, which matches the file format on a
    // little-endian host.
    std::string f32(reinterpret_cast<const char*>(&half), 4);
    // 8-bit samples are unsigned around 128, so 192 is (192 - 128) / 128 = 0.5. Wider ones are
    // signed: the bytes 0, 64 make 16384, and 16384 / 32768 = 0.5, while 0, 192 make -0.5.
    const std::vector<Case> cases = {
        {"8-bit", Wav(1, 1, 8000, 8, Bytes({128, 192, 64, 0})), {0.0f, 0.5f, -0.5f, -1.0f}},
        {"16-bit", Wav(1, 1, 8000, 16, Bytes({0, 0, 0, 64, 0, 192, 0, 128})), {0.0f, 0.5f, -0.5f, -1.0f}},
        {"24-bit", Wav(1, 1, 8000, 24, Bytes({0, 0, 64, 0, 0, 192})), {0.5f, -0.5f}},
        {"32-bit", Wav(1, 1, 8000, 32, Bytes({0, 0, 0, 64, 0, 0, 0, 192})), {0.5f, -0.5f}},
        {"float", Wav(3, 1, 8000, 32, f32), {0.5f}},
        {"stereo with an odd chunk before", Wav(1, 2, 8000, 16, Bytes({0, 64, 0, 192}), -1, true), {0.5f, -0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto clip = AudioClip::FromWav("c", c.file, "mem.wav");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Frequency(), 8000);
        // Exact comparison is sound here because the expected values are halves and ones, which
        // floats hold without rounding.
        EXPECT_EQ(clip->Data(), c.expected);
        // Samples() counts per channel: the stereo case has one sample in each of two channels for
        // two values.
        EXPECT_EQ(clip->Samples() * clip->Channels(), int(c.expected.size()));
    }
}

TEST(AudioClipTest, BadFilesAreRefusedWithTheirPathOrClamped) {
    World world;
    const std::string good = Wav(1, 1, 8000, 16, Bytes({0, 64, 0, 64}));
    struct Case {
        const char* what;
        std::string file;
    };
    // A cut at 30 bytes falls inside the fmt chunk, whose content runs from byte 20 to 36. The
    // later entries have a complete header with one unsupported value each.
    const std::vector<Case> refused = {
        {"empty", ""},
        {"not RIFF", "RIFX" + good.substr(4)},
        {"header cut", good.substr(0, 30)},
        {"no channels", Wav(1, 0, 8000, 16, "")},
        {"absurd rate", Wav(1, 1, 2000000000, 16, "")},
        {"12-bit", Wav(1, 1, 8000, 12, "ab")},
        {"compressed", Wav(2, 1, 8000, 16, "ab")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        Debug::ClearCaptured();
        EXPECT_FALSE(AudioClip::FromWav("c", c.file, "Sounds/bad.wav"));
        EXPECT_TRUE(world.HasLogContaining("Sounds/bad.wav: "));
    }
    // A data chunk claiming more than the file holds keeps what is there.
    Debug::ClearCaptured();
    // Five bytes are present, so two whole 16-bit samples survive and the odd byte is dropped. The
    // claimed 4000000000 exceeds an int but fits the header's unsigned field.
    auto cut = AudioClip::FromWav("c", Wav(1, 1, 8000, 16, Bytes({0, 64, 0, 64, 0}), 4000000000LL), "Sounds/cut.wav");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->Samples(), 2);
    EXPECT_TRUE(world.HasLogContaining("Sounds/cut.wav: data chunk truncated"));
    EXPECT_FALSE(AudioClip::FromOgg("c", "OggS not really", "Music/bad.ogg"));
    EXPECT_TRUE(world.HasLogContaining("Music/bad.ogg: "));
    // Impossible sizes give null. The huge one asks for 16 billion samples, a product that would
    // overflow 32 bits.
    EXPECT_FALSE(AudioClip::Create("neg", -5, 1, 44100));
    EXPECT_FALSE(AudioClip::Create("huge", 2000000000, 8, 192000));
}

// A clip beyond the cap is refused whatever its kind, before all of it is decoded.
TEST(AudioClipTest, OggAndWavClipsShareTheSampleCap) {
    World world;
    std::string ogg;  // a tenth of a second of 440 Hz, mono at 8 kHz
    ASSERT_TRUE(ReadFile(std::string(VELKORIA_SOURCE_DIR) + "/tests/platform/media/tone.ogg", ogg));
    auto tone = AudioClip::FromOgg("tone", ogg, "Music/tone.ogg");
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->Channels(), 1);
    EXPECT_EQ(tone->Frequency(), 8000);
    EXPECT_EQ(tone->Samples(), 800);
    float loudest = 0.0f;
    for (float s : tone->Data()) loudest = std::max(loudest, std::abs(s));
    // Ogg is lossy, so the test asks for audible output rather than exact samples.
    EXPECT_GT(loudest, 0.1f);
    // 1600 bytes at 16 bits are 800 samples, the same length as the Ogg tone, so one set of caps
    // suits both decoders.
    const std::string wav = Wav(1, 1, 8000, 16, std::string(1600, '\0'));
    // The cap is inclusive: 800 samples pass a cap of 800 and fail one of 799.
    for (int64_t cap : {int64_t(800), int64_t(799), int64_t(100)}) {
        SCOPED_TRACE(cap);
        Debug::ClearCaptured();
        EXPECT_EQ(AudioClip::FromOgg("tone", ogg, "Music/tone.ogg", cap) != nullptr, cap >= 800);
        EXPECT_EQ(AudioClip::FromWav("tone", wav, "Sounds/tone.wav", cap) != nullptr, cap >= 800);
        // Comparing with the condition also checks that an accepted clip logs no such message.
        EXPECT_EQ(world.HasLog("Music/tone.ogg: too long"), cap < 800);
        EXPECT_EQ(world.HasLog("Sounds/tone.wav: too long"), cap < 800);
    }
}

TEST(AudioClipTest, ResourcesLoadClipsByPathAndFoldersInOrder) {
    World world;
    auto clip = Resources::Load<AudioClip>("Sounds/SuccessSound");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "SuccessSound");
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_GT(clip->Length(), 0.1f);
    auto tones = Resources::LoadAll<AudioClip>("Shepards/");
    ASSERT_GE(tones.size(), 3u);
    // Checks the order as well as the content: index 0 must be Shepard1, index 1 Shepard2, and so
    // on.
    for (size_t i = 0; i < tones.size(); ++i) EXPECT_EQ(tones[i]->Name(), "Shepard" + std::to_string(i + 1));
    EXPECT_TRUE(Resources::Load<AudioClip>("BaseMusic/1_OrchestralAction"));
    EXPECT_TRUE(Resources::Load<AudioClip>("BaseMusic/m1_epic_ConcertoForStrings&Steel"));
    // The sound templates hold a source wired to the clip and the mixer's effects group.
    SceneObject* o = Instantiate(Resources::Load<Template>("Sounds/SwipeSound"));
    ASSERT_TRUE(o);
    auto* s = o->GetComponent<AudioSource>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Clip(), Resources::Load<AudioClip>("Sounds/SwipeSound"));
    ASSERT_TRUE(s->OutputAudioMixerGroup());
    EXPECT_EQ(s->OutputAudioMixerGroup()->Name(), "Effects");
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(world.Errors().empty());
}

TEST(AudioMixTest, PlaybackRendersTheClipSampleBySample) {
    Stage st;
    st.source->SetClip(MakeClip({0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
    EXPECT_FALSE(st.source->IsPlaying());
    // A source that is not playing must still overwrite the buffer with zeros: two frames, four
    // floats.
    EXPECT_EQ(st.Render(2), std::vector<float>(4, 0.0f));
    st.source->Play();
    // The mono clip goes equally to both sides, and the frame after its fifth sample is silent
    // within the same render.
    EXPECT_EQ(st.Render(6), (std::vector<float>{0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.4f, 0.4f, 0.5f, 0.5f, 0, 0}));
    st.source->SetVolume(0.5f);
    st.source->SetPanStereo(0.5f);  // the left side loses half
    // Starts again at 0.1, since the previous render did not move the position. The right side
    // keeps full gain under a pan to the right.
    auto out = st.Render(1);
    EXPECT_FLOAT_EQ(out[0], 0.1f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.1f * 0.5f);
}

TEST(AudioMixTest, PitchAndClipRateResample) {
    struct Case {
        const char* what;
        float pitch;
        int frequency;
        std::vector<float> left;
    };
    // The read position moves by pitch * clip rate / 48000 per output frame. A step of 2 picks
    // every other sample; a step of 0.5 falls between samples and interpolates, 0.05 lying between
    // 0 and 0.1.
    const std::vector<Case> cases = {
        {"double speed", 2.0f, 48000, {0.0f, 0.2f, 0.4f, 0.6f}},
        {"half speed", 0.5f, 48000, {0.0f, 0.05f, 0.1f, 0.15f}},
        {"clip at half the rate", 1.0f, 24000, {0.0f, 0.05f, 0.1f, 0.15f}},
        {"stopped pitch", 0.0f, 48000, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new stage for each case, so that no source or position carries over.
        Stage st;
        st.source->SetClip(MakeClip({0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f}, c.frequency));
        st.source->SetPitch(c.pitch);
        st.source->Play();
        auto left = st.Left(4);
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(left[i], c.left[i], 1e-6f) << i;
    }
}

TEST(AudioMixTest, StateAdvancesWithTheFrameAndIsWhatIsRendered) {
    Stage st;
    std::vector<float> ramp(2000);
    // Each sample encodes its own index, so a rendered value tells where playback stands. Dividing
    // by a power of two keeps the values exact for EXPECT_EQ.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / 4096.0f;
    st.source->SetClip(MakeClip(ramp));
    st.source->Play();
    st.world.Step();  // started in this frame: heard from its first sample
    EXPECT_EQ(st.source->TimeSamples(), 0);
    EXPECT_EQ(st.Left(1)[0], 0.0f);
    st.world.Step();
    // 48000 output frames a second over 60 steps a second give 800.
    EXPECT_EQ(AudioOutput::FramesOfLastFrame(), 800);
    EXPECT_EQ(st.source->TimeSamples(), 800);
    EXPECT_FLOAT_EQ(st.source->Time(), 800.0f / 48000.0f);
    EXPECT_EQ(st.Left(1)[0], 800.0f / 4096.0f);
    st.source->Pause();
    st.world.Step();
    EXPECT_FALSE(st.source->IsPlaying());
    EXPECT_EQ(st.source->TimeSamples(), 800);
    EXPECT_EQ(st.Left(1)[0], 0.0f);
    st.source->UnPause();
    // Unlike the first step after Play, the step after UnPause advances at once, from 800 to 1600.
    st.world.Step();
    EXPECT_EQ(st.source->TimeSamples(), 1600);
    // The next 800 would reach 2400 in a clip of 2000 samples.
    st.world.Step();  // past the end: a clip that does not loop stops and rewinds
    EXPECT_FALSE(st.source->IsPlaying());
    EXPECT_EQ(st.source->TimeSamples(), 0);
    EXPECT_EQ(st.Left(1)[0], 0.0f);

    st.source->SetLoop(true);
    st.source->Play();
    // The first of the four steps only starts playback; the other three advance 3 * 800 = 2400,
    // which wraps to 400.
    st.world.Step(4);  // 2400 frames into a loop of 2000
    EXPECT_TRUE(st.source->IsPlaying());
    EXPECT_EQ(st.source->TimeSamples(), 400);
}

TEST(AudioMixTest, LoopsWrapWithinARender) {
    Stage st;
    st.source->SetClip(MakeClip({0.1f, 0.2f, 0.3f}));
    st.source->SetLoop(true);
    st.source->Play();
    // Seven frames cross the end of a three-sample clip twice, so the wrap has to happen inside
    // the mixing loop and not just between frames.
    EXPECT_EQ(st.Left(7), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f}));
}

TEST(AudioMixTest, OneShotsOverlapAndEndOnTheirOwn) {
    Stage st;
    auto clip = MakeClip(std::vector<float>(1000, 0.25f));
    st.source->PlayOneShot(clip);
    // The first step leaves the shot at its start and the second takes it to 800 of 1000, so it
    // still sounds when the next one begins.
    st.world.Step(2);
    st.source->PlayOneShot(clip, 0.5f);
    // One-shots count as playing even though the source has no clip of its own.
    EXPECT_TRUE(st.source->IsPlaying());
    EXPECT_EQ(st.Left(1)[0], 0.25f + 0.125f);
    st.world.Step();  // the first ended after 1000 frames
    EXPECT_EQ(st.Left(1)[0], 0.125f);
    // Two more steps take the second shot past its 1000 samples too, and the source falls idle
    // without a call to Stop.
    st.world.Step(2);
    EXPECT_FALSE(st.source->IsPlaying());
    st.source->PlayOneShot(clip);
    // Stop ends one-shots as well as the main clip.
    st.source->Stop();
    EXPECT_FALSE(st.source->IsPlaying());
}

TEST(AudioMixTest, MixerGroupVolumeFollowsTheExposedParameter) {
    Stage st;
    auto mixer = Resources::Load<AudioMixer>("Audio/MainMixer");
    ASSERT_TRUE(mixer);
    st.source->SetOutputAudioMixerGroup(mixer->FindGroup("Music"));
    st.source->SetClip(MakeClip({0.5f, 0.5f}));
    st.source->Play();
    EXPECT_EQ(st.Left(1)[0], 0.5f);
    ASSERT_TRUE(mixer->SetFloat("MusicVolume", -20.0f));
    // The parameter is in decibels: -20 dB is a gain of 10^(-20/20) = 0.1, and 0.5 * 0.1 = 0.05.
    EXPECT_NEAR(st.Left(1)[0], 0.05f, 1e-7f);
    mixer->SetFloat("MusicVolume", -80.0f);
    // By the formula -80 dB would leave a gain of 0.0001, but exact zero is expected: the bottom
    // of the range means silence.
    EXPECT_EQ(st.Left(1)[0], 0.0f);
    mixer->SetFloat("EffectsVolume", -80.0f);  // another group's slider changes nothing here
    mixer->SetFloat("MusicVolume", 0.0f);
    EXPECT_EQ(st.Left(1)[0], 0.5f);
    // A group must name a parameter the mixer exposes; otherwise none is created.
    EXPECT_FALSE(mixer->AddGroup("Bad", "NoSuchVolume"));
}

TEST(AudioMixTest, ListenerPauseVolumeAndMute) {
    Stage st;
    SceneObject* other = SceneObject::Create("Menu");
    auto* menu = other->AddComponent<AudioSource>();
    menu->SetIgnoreListenerPause(true);
    auto clip = MakeClip(std::vector<float>(4000, 0.25f));
    st.source->SetClip(clip);
    menu->SetClip(clip);
    st.source->Play();
    menu->Play();
    // This step only starts both sources, so they stand at 0 when the pause begins.
    st.world.Step();
    AudioListener::SetPause(true);
    st.world.Step();
    EXPECT_EQ(st.source->TimeSamples(), 0);
    EXPECT_EQ(menu->TimeSamples(), 800);
    EXPECT_EQ(st.Left(1)[0], 0.25f);  // only the source that ignores the pause
    AudioListener::SetPause(false);
    AudioListener::SetVolume(0.5f);
    // Both sources are heard again, (0.25 + 0.25) * 0.5. The result equals the paused one by
    // arithmetic only; muting the menu next separates them.
    EXPECT_EQ(st.Left(1)[0], 0.25f);
    menu->SetMute(true);
    EXPECT_EQ(st.Left(1)[0], 0.125f);
    st.world.Restart();  // a new game starts unpaused at full volume
    EXPECT_FALSE(AudioListener::Pause());
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
}

TEST(AudioMixTest, SpatialSourcesFadeWithDistanceAndPanBySide) {
    Stage st;
    SceneObject* ears = SceneObject::Create("Camera");
    ears->AddComponent<AudioListener>();
    ears->GetTransform()->SetPosition({0, 0, -10});
    st.source->SetClip(MakeClip({0.8f, 0.8f}));
    st.source->SetSpatialBlend(1.0f);
    st.source->SetMinDistance(2.0f);
    st.source->Play();
    st.object->GetTransform()->SetPosition({0, 0, -9});  // ahead, within the min distance
    // At distance 1, inside the minimum distance of 2, the gain stays 1 and does not rise above
    // it.
    auto out = st.Render(1);
    EXPECT_EQ(out[0], 0.8f);
    EXPECT_EQ(out[1], 0.8f);
    st.object->GetTransform()->SetPosition({8, 0, -10});  // four min distances to the right
    // Beyond the minimum distance the gain is min / distance: 2 / 8 = 0.25, and 0.8 * 0.25 = 0.2.
    // Straight to the side, the far ear gets nothing.
    out = st.Render(1);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 0.2f);
    ears->GetTransform()->SetEulerAngles({0, 180, 0});  // turned round: now on the left
    out = st.Render(1);
    // Compared with a tolerance because the half turn goes through trigonometry, which leaves a
    // small rounding error.
    EXPECT_NEAR(out[0], 0.2f, 1e-6f);
    EXPECT_NEAR(out[1], 0.0f, 1e-6f);
    st.source->SetSpatialBlend(0.0f);  // 2D ignores placement
    // The source is still 8 units away, yet plays at its full 0.8.
    out = st.Render(1);
    EXPECT_EQ(out[0], 0.8f);
}

TEST(AudioMixTest, PlayOnAwakeAndDisablingStop) {
    World world;
    SceneObject* o = SceneObject::Create("Music");
    // Inactive while the clip is set, so that activation has something to play.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->SetClip(MakeClip(std::vector<float>(100, 0.1f)));
    EXPECT_TRUE(s->PlayOnAwake());
    o->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
    s->SetEnabled(false);
    EXPECT_FALSE(s->IsPlaying());
}

TEST(AudioMixTest, SpectrumShowsASineAtItsBin) {
    Stage st;
    // 1024 bins over 0..24 kHz: bin 64 is 1500 Hz.
    std::vector<float> sine(48000);
    // 1500 Hz makes whole cycles in 48000 samples, so the loop joins without a click that would
    // spread into other bins.
    for (size_t i = 0; i < sine.size(); ++i) sine[i] = 0.5f * std::sin(2.0 * M_PI * 1500.0 * double(i) / 48000.0);
    st.source->SetClip(MakeClip(sine));
    st.source->SetLoop(true);
    st.source->Play();
    st.world.Step(10);
    std::vector<float> bins(1024);
    // A bin is 24000 / 1024 = 23.4375 Hz wide and 1500 / 23.4375 is exactly 64. The tone fills
    // whole cycles of the window, so even the rectangular window keeps it in one bin, at its
    // amplitude of 0.5.
    st.source->GetSpectrumData(bins, 0, FFTWindow::Rectangular);
    size_t peak = size_t(std::max_element(bins.begin(), bins.end()) - bins.begin());
    EXPECT_EQ(peak, 64u);
    EXPECT_NEAR(bins[64], 0.5f, 0.01f);
    EXPECT_LT(bins[10], 0.01f);
    // 1000 is not a power of two, so the request is refused with a log message. The fill of 7
    // shows that the buffer is cleared rather than left as it was.
    std::vector<float> odd(1000, 7.0f);
    st.source->GetSpectrumData(odd, 0, FFTWindow::Hanning);
    EXPECT_EQ(odd[0], 0.0f);
    EXPECT_TRUE(st.world.HasLogContaining("GetSpectrumData"));
}

/*
 * Covers the stored player options and their path to the audio mixer. The options record is built
 * on first use from the store and platform defaults, and its setters write to the store. A
 * settings manager applies the stored volumes to the mixer when it starts, and sliders then change
 * the mixer directly without touching the stored options. Because the record is static, a test
 * that needs fresh defaults or a simulated restart resets it first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/media/AudioMixer.h"
#include "platform/prefs/Preferences.h"
#include "platform/runtime/Application.h"
#include "platform/scene/Resources.h"
#include "platform/testing/World.h"
#include "progression/options/AudioMixerSettingsManager.h"
#include "progression/options/AudioMixerValueSlider.h"
#include "progression/options/OptionsPersistence.h"

using Platform::Application;
using Platform::AudioMixer;
using Platform::Preferences;
using Platform::RuntimePlatform;
using Platform::SceneObject;
using Zephon::MenuLogic::AudioMixerSettingsManager;
using Zephon::MenuLogic::Options::AudioMixerValueSlider;
using Zephon::MenuLogic::Options::OptionsPersistence;

namespace {

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override { OptionsPersistence::Reset(); }
    // The platform is static state and would otherwise leak from a mobile case into later tests.
    void TearDown() override { Application::SetPlatform(RuntimePlatform::Desktop); }

    static float Decibels(AudioMixer& mixer, const char* parameter) {
        // A start value that no test expects, so a read that leaves it untouched cannot pass as a
        // real level.
        float v = 1234.0f;
        EXPECT_TRUE(mixer.GetFloat(parameter, v)) << parameter;
        return v;
    }

    Platform::Testing::World world;
};

}  // namespace

TEST_F(OptionsTest, FreshInstallationDefaultsPerPlatformKindWithoutWritingTheStore) {
    for (auto platform : {RuntimePlatform::Desktop, RuntimePlatform::Mobile}) {
        Application::SetPlatform(platform);
        // The platform has to be set before the record is rebuilt, because the fidelity default is
        // taken at that moment.
        OptionsPersistence::Reset();
        auto& o = OptionsPersistence::Options();
        EXPECT_EQ(o.MusicVolume(), 1.0f);
        EXPECT_EQ(o.EffectsVolume(), 1.0f);
        EXPECT_EQ(o.VoiceVolume(), 1.0f);
        EXPECT_FALSE(o.BatterySaver());
        EXPECT_TRUE(o.IsBeginner());
        EXPECT_FALSE(o.ShowFps());
        EXPECT_EQ(o.GraphicsFidelity(), platform == RuntimePlatform::Desktop ? 1.0f : 0.5f);
    }
    // Reading a default must not store it; otherwise a value picked for one platform would later
    // look like the player's choice.
    for (auto key : {"MusicVolume", "EffectsVolume", "VoiceVolume", "BatterySaver", "UltraHighGraphics", "IsBeginner",
                     "ShowFps"})
        EXPECT_FALSE(Preferences::HasKey(std::string("Zephon.Options.") + key)) << key;
}

TEST_F(OptionsTest, TheRecordIsBuiltOnceAndWritesGoToTheStoreUnderTheirKeys) {
    auto& o = OptionsPersistence::Options();
    Application::SetPlatform(RuntimePlatform::Mobile);
    EXPECT_EQ(&OptionsPersistence::Options(), &o);
    // Still the desktop value 1, although a record built now would start at 0.5.
    EXPECT_EQ(o.GraphicsFidelity(), 1.0f);  // the default was fixed at the first call

    o.SetIsBeginner(false);
    o.SetShowFps(true);
    o.SetGraphicsFidelity(0.25f);
    o.SetMusicVolume(0.5f);
    // Switches are stored as the integers 0 and 1. The fallback of -1 separates a stored 0 from a
    // missing key.
    EXPECT_EQ(Preferences::GetInt("Zephon.Options.IsBeginner", -1), 0);
    EXPECT_EQ(Preferences::GetInt("Zephon.Options.ShowFps", -1), 1);
    // The fidelity is stored under UltraHighGraphics, a key that differs from the accessor's name.
    // Renaming it would lose the values players have saved.
    EXPECT_EQ(Preferences::GetFloat("Zephon.Options.UltraHighGraphics", -1), 0.25f);
    EXPECT_FALSE(Preferences::HasKey("Zephon.Options.GraphicsFidelity"));

    world.Restart();  // not flushed: lost
    // The record holds its own state, so it must be rebuilt for the restarted store to show.
    OptionsPersistence::Reset();
    // True is the default again, which proves that the false set earlier was lost with the
    // restart.
    EXPECT_TRUE(OptionsPersistence::Options().IsBeginner());
    OptionsPersistence::Options().SetIsBeginner(false);
    Preferences::Save();
    world.Restart();
    OptionsPersistence::Reset();
    EXPECT_FALSE(OptionsPersistence::Options().IsBeginner());
}

TEST_F(OptionsTest, VolumesMapOntoDecibels) {
    struct Case {
        float volume;
        float decibels;
    };
    // Apart from values near zero, the level is 40 times the volume minus 40: 0.25 gives -30 and
    // 0.002 gives -39.92. At 0.0005 on either side of zero it drops to -80 instead, so a muted
    // channel is much quieter than the line would make it.
    const Case cases[] = {{0.0f, -80.0f}, {0.0005f, -80.0f}, {-0.0005f, -80.0f}, {0.002f, -39.92f},
                          {0.25f, -30.0f}, {0.5f, -20.0f},    {1.0f, 0.0f}};
    auto mixer = std::make_shared<AudioMixer>("Mixer");
    mixer->Expose("VoiceVolume", 5.0f);
    auto* manager = SceneObject::Create("Menu")->AddComponent<AudioMixerSettingsManager>();
    manager->SetAudioMixer(mixer);
    for (auto& c : cases) {
        // Checks the bare conversion first and then the same value through the manager, so a
        // failure shows which of the two is at fault.
        EXPECT_NEAR(AudioMixerSettingsManager::ToDecibels(c.volume), c.decibels, 1e-4f) << c.volume;
        manager->SetVolume("VoiceVolume", c.volume);
        EXPECT_NEAR(Decibels(*mixer, "VoiceVolume"), c.decibels, 1e-4f) << c.volume;
    }
}

TEST_F(OptionsTest, MixerTakesTheStoredVolumesAtStartAndSlidersLiveBeforeSaving) {
    auto& o = OptionsPersistence::Options();
    o.SetMusicVolume(0.5f);
    o.SetEffectsVolume(0.0f);
    auto mixer = Platform::Resources::Load<AudioMixer>("Audio/MainMixer");
    ASSERT_TRUE(mixer);
    SceneObject* root = SceneObject::Create("Menu");
    root->AddComponent<AudioMixerSettingsManager>()->SetAudioMixer(mixer);
    // The slider sits two levels below the manager and is given no reference to it, so it has to
    // find the manager by itself.
    SceneObject* sliderObject = SceneObject::Create("MusicSlider", SceneObject::Create("Options", root->GetTransform())->GetTransform());
    auto* slider = sliderObject->AddComponent<AudioMixerValueSlider>();
    slider->AudioMixerVolumeKey = "MusicVolume";
    // The manager applies the stored volumes in this step: 0.5 becomes -20, 0 becomes -80, and the
    // voice volume, which was not set, uses its default of 1 and becomes 0.
    world.Step();
    EXPECT_EQ(Decibels(*mixer, "MusicVolume"), -20.0f);
    EXPECT_EQ(Decibels(*mixer, "EffectsVolume"), -80.0f);
    EXPECT_EQ(Decibels(*mixer, "VoiceVolume"), 0.0f);

    slider->OnValueChanged(0.75f);
    EXPECT_EQ(Decibels(*mixer, "MusicVolume"), -10.0f);
    // Moving the slider changes what is heard, not the option, which keeps its 0.5.
    EXPECT_EQ(o.MusicVolume(), 0.5f);
    // Limited to 1, which is 0 decibels; unlimited, 3 would come out as 80.
    slider->OnValueChanged(3.0f);  // clamped
    EXPECT_EQ(Decibels(*mixer, "MusicVolume"), 0.0f);

    // an unknown parameter name changes nothing
    size_t changes = mixer->History().size();
    slider->AudioMixerVolumeKey = "Nope";
    slider->OnValueChanged(0.5f);
    // Comparing the length of the history also catches a write that happens to repeat the current
    // value.
    EXPECT_EQ(mixer->History().size(), changes);
    EXPECT_TRUE(world.Errors().empty());
}

// A volume slider of the options screen drives the mixer as the player drags it.
#include <gtest/gtest.h>

#include "platform/media/AudioMixer.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/testing/World.h"
#include "platform/ui/Widgets.h"
#include "progression/options/OptionsPersistence.h"

using namespace Platform;

namespace {

TEST(VolumeSliderWidget, FollowsItsSliderFromCreationOn) {
    Testing::World w;
    Zephon::MenuLogic::Options::OptionsPersistence::Reset();
    Content::BuildInto(Json::parse(R"([{"name": "Menu", "components": [
        {"type": "Zephon.MenuLogic.AudioMixerSettingsManager", "fields": {"_audioMixer": "Audio/MainMixer"}},
        {"type": "Platform.UI.RectTransform"}, {"type": "Platform.UI.Canvas"}],
      "children": [{"name": "Music", "components": [
        {"type": "Platform.UI.RectTransform", "fields": {"sizeDelta": [1000, 40]}},
        {"type": "Platform.UI.Image"},
        {"type": "Platform.UI.Slider", "fields": {"value": 0.25}},
        {"type": "Zephon.MenuLogic.Options.AudioMixerValueSlider", "fields": {"AudioMixerVolumeKey": "MusicVolume"}}]}]}])"),
                       "menus/options.json", *SceneManager::GetActiveScene());
    auto mixer = Resources::Load<AudioMixer>("Audio/MainMixer");
    ASSERT_TRUE(mixer);
    float db = 0;
    // At creation it takes the slider's value at once.
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", db));
    EXPECT_FLOAT_EQ(db, -30.0f);
    w.Step();  // the manager's start applies the stored options (volume 1)
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", db));
    EXPECT_FLOAT_EQ(db, 0.0f);
    // Dragged to three quarters (the bar runs from x 460 to 1460).
    w.Drag("Menu/Music", {460 + 750, 540});
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", db));
    EXPECT_NEAR(db, -10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Zephon::MenuLogic::Options::OptionsPersistence::Options().MusicVolume(), 1.0f);
    EXPECT_TRUE(w.Errors().empty());
}

}  // namespace

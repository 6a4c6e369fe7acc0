// The sample level of rail-timed scene events, custom followers and level music, played through
// the World fixture with its lazy music served by a loopback bundle server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "level/behaviours/CustomFollowers.h"
#include "level/ship/PlayerParts.h"
#include "level/controllers/ReloadController.h"
#include "level/controllers/ZephonLevel.h"
#include "level/rail/MainFollower.h"
#include "platform/core/SceneObject.h"
#include "platform/media/Animation.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Effects.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Time.h"
#include "presentation/controllers/RailController.h"
#include "presentation/effects/Shaker.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "progression/bundles/ContentBundle.h"
#include "progression/services/MusicContentBundleManager.h"
#include "spline/curves/FollowerController.h"
#include "tests/progression/bundles/BundleFixture.h"
#include "tests/support/StoryTelling.h"

using Platform::SceneObject;
using Zephon::MenuLogic::ContentBundles::MusicContentBundleManager;

namespace {

// Handed to the music settings as fixed text. Unlike the checksum beside it, it is not computed
// from the bundle's bytes.
constexpr const char* c_hash = "00112233445566778899aabbccddeeff";

// A second of a square wave, the lazy theme the bundle holds.
std::string ThemeBundle() {
    // The sign flips every 20 samples, so a full wave takes 40 and the 8000 samples hold 200
    // waves. A steady wave at this level keeps the mixer's output changing, which the loudness
    // test relies on.
    std::vector<int16_t> samples(8000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 20) % 2 ? 12000 : -12000;
    std::string error;
    std::string bytes = Velkoria::Bundles::ContentBundle::Write(
        "additional_music", {{"SampleEventsTheme", Velkoria::Bundles::BundleAssetKind::Wav, BundleTests::Wav(samples)}},
        error);
    // A failed write is reported with its error text but does not stop here: the bytes are
    // returned as they are, and the tests go on with them.
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
}

class SampleEventsTest : public BundleTests::BundleServerTest {
protected:
    // The order matters. The server must hold the bundle and the settings must point at it before
    // the scene loads, since the level's lazy music is looked up through those settings. The intro
    // is played last, so a test body starts with the level ready to ride.
    void SetUp() override {
        BundleServerTest::SetUp();
        const std::string bytes = ThemeBundle();
        Serve("/music/additional_music", bytes);
        // The checksum is taken from the very bytes being served, so a change to the theme needs
        // no constant updated here.
        MusicContentBundleManager::OverrideSettings(
            MusicContentBundleManager::Settings{Url("/music/"), c_hash, Velkoria::Bundles::Crc32(bytes), ""});
        world.LoadScene("sample_events");
        level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
        // Stays null when the scene yields no level. The helpers below use it without a check,
        // which is why the tests begin with ASSERT_TRUE(c).
        c = level ? level->ScriptContainer() : nullptr;
        StoryTelling::PlayIntro(world);
    }
    // The override is static and would outlast this fixture, so it is cleared for whatever test
    // runs next in the same process.
    void TearDown() override { MusicContentBundleManager::OverrideSettings(std::nullopt); }

    float RailTime() const { return c->FollowerController()->GlobalTime(); }
    // The rail runs at 0.75 of game time in the normal difficulty.
    bool RideTo(float railTime) {
        // Stops at the first step at or past the wanted time, so the rail may stand slightly
        // beyond it and checks need some slack. The step limit grows with the distance: from 4.0
        // to 7.5 it is 3.5 * 90 + 120 = 435. It cannot ride backwards, as a time already passed
        // meets the condition at once.
        return StepUntil([&] { return RailTime() >= railTime; }, static_cast<int>((railTime - RailTime()) * 90.0f) + 120);
    }
    void Reload() {
        // The reload is spread over several steps, so the helper steps the world until the
        // controller reports it done. A failed assertion leaves only this helper, not the test
        // that called it.
        c->ReloadController()->ReloadLevel(false, false, nullptr, nullptr);
        ASSERT_TRUE(StepUntil([&] { return !c->ReloadController()->IsReloading(); }, 600));
    }
    // Looks the object up afresh by its path on each call. The result is null while the object is
    // inactive, so callers that reach straight through it count on the object being active at that
    // moment.
    static SceneObject* Event(const std::string& name) { return SceneObject::Find("MainContainer/Events/" + name); }
    static Platform::AudioSource* Music() {
        auto* music = SceneObject::Find("Music");
        return music ? music->GetComponent<Platform::AudioSource>() : nullptr;
    }
    // A missing source or clip gives an empty name, so a comparison with a clip's name fails
    // instead of reaching through null.
    static std::string ClipName(const Platform::AudioSource* source) {
        return source && source->Clip() ? source->Clip()->Name() : std::string();
    }
    // An object that is not found counts as inactive, so a mistyped name would pass a negative
    // check. The moments below therefore test each name they pass here both ways, shown and not
    // shown.
    static bool Active(const std::string& name) {
        auto* o = Event(name);
        return o && o->ActiveInHierarchy();
    }
    static bool SkyIs(const char* material) {
        auto sky = Platform::RenderSettings::Skybox();
        return sky && sky->Name() == material;
    }
    // The escort's wobbling pivot once it has shown; it lies in the dynamic part, rebuilt at a reload.
    static Platform::Transform* EscortPivot() {
        auto* wobble = Platform::FindFirstOfType<Zephon::Logic::Behaviours::PlayerWobbleBehaviour>(false);
        return wobble ? wobble->GetTransform() : nullptr;
    }
    // Goes through EscortPivot on each call, so it finds the new engine after a reload, where a
    // kept pointer would belong to the old escort.
    static Platform::AudioSource* Engine() {
        auto* pivot = EscortPivot();
        auto* engine = pivot ? pivot->Find("Model/Engine") : nullptr;
        return engine ? engine->GetSceneObject()->GetComponent<Platform::AudioSource>() : nullptr;
    }
    // Null without a main camera or without an overlay on it. The moments that use it read the
    // result directly.
    static const Platform::ScreenOverlay* Overlay() {
        return Platform::Camera::Main() ? Platform::Camera::Main()->GetComponent<Platform::ScreenOverlay>() : nullptr;
    }

    Zephon::Logic::Controllers::ZephonLevel* level = nullptr;
    // Shared with the level. Every test reads the rail, the reload controller and the timeline
    // through it.
    std::shared_ptr<Zephon::Data::ZephonScriptContainer> c;
};

// One row of the ride's timetable: ride to the rail time, then evaluate the condition there. The
// text names the row when the ride or the check fails.
struct Moment {
    float railTime;
    const char* what;
    // Evaluated only once the rail has arrived, so it must look at the scene when called and not
    // hold values taken while the table is built.
    std::function<bool()> holds;
};

// One long ride checks the whole timeline. Most events are bracketed by a moment just before and
// one just after, so an event that comes too early fails as surely as one that comes too late or
// not at all.
TEST_F(SampleEventsTest, EachEventChangesTheSceneAtItsRailTime) {
    ASSERT_TRUE(c) << ::testing::PrintToString(world.Errors());
    // The ambient colour and the view distance are taken before the ride, as the values that later
    // moments and the closing check compare with.
    const Platform::Color ambient = Platform::RenderSettings::AmbientSkyColor();
    const float farClip = Platform::Camera::Main()->farClipPlane;
    auto particles = [] { return Event("Sparks")->GetComponent<Platform::ParticleSystem>()->ParticleCount(); };
    // Found while shown: a search skips inactive objects.
    Platform::Ref<Platform::TextMesh> signText = Event("Sign")->GetComponent<Platform::TextMesh>();
    // Reads through the kept reference because the moment at 11.2 needs the sign after it has gone
    // inactive, when Event would no longer find it.
    auto sign = [&] { return signText.Get(); };
    // Both a destroyed and a merely hidden wreck count as gone.
    auto wreck = [] {
        auto* o = SceneObject::Find("MainContainer/Dynamics/Wreck");
        return o && o->ActiveInHierarchy();
    };
    auto quake = [] { return Event("Quake@12")->GetComponent<Platform::AudioSource>(); };
    auto chime = [] { return Event("Chime@15")->GetComponent<Platform::AudioSource>(); };
    auto shaking = [] {
        auto* shaker = Zephon::Graphics::Shaker::OfMainCamera();
        return shaker && shaker->IsShaking();
    };
    // Rail times must rise from row to row, because RideTo only goes forward: a row out of order
    // would be checked at the later time already reached.
    const std::vector<Moment> moments = {
        {0.3f, "music still off", [] { return !Music() || !Music()->IsActiveAndEnabled(); }},
        {0.8f, "the lazy theme plays from the bundle",
         [] { return Music() && Music()->IsPlaying() && ClipName(Music()) == "SampleEventsTheme"; }},
        {1.8f, "the first sky", [] { return SkyIs("Sky"); }},
        {2.3f, "the red sky and its ambient colour",
         [] { return SkyIs("RedSky") && Platform::RenderSettings::AmbientSkyColor() == Platform::Color{0.5f, 0.2f, 0.2f, 1}; }},
        {2.7f, "no flash yet", [] { return !Active("Flash"); }},
        {3.3f, "the flash", [] { return Active("Flash"); }},
        {3.7f, "thick fog", [] { return std::abs(Platform::RenderSettings::FogDensity() - 0.02f) < 1e-6f; }},
        // The rail runs at the normal difficulty's pace, 0.75 of game time: 1.5 s of the flash
        // last 1.125 s of rail.
        {4.0f, "the flash lasts", [] { return Active("Flash"); }},
        {4.3f, "the flash is over, the lantern is dark",
         [] { return !Active("Flash") && !Event("Lantern")->GetComponent<Platform::Renderer>()->Enabled(); }},
        {4.8f, "the lantern lights", [] { return Event("Lantern")->GetComponent<Platform::Renderer>()->Enabled(); }},
        {4.9f, "no alarm yet", [] { return !Overlay()->Enabled(); }},
        {5.2f, "the fog has cleared and the alarm pulses",
         [] { return Platform::RenderSettings::FogDensity() == 0.0f && Overlay()->Enabled() && Overlay()->intensity > 0.0f; }},
        {5.9f, "no beacon before its span", [] { return !Active("Beacon"); }},
        {6.3f, "the beacon in its span, the gate still closed", [] { return Active("Beacon") && !Active("Gate"); }},
        {6.8f, "the gate and the sparks", [&] { return Active("Gate") && particles() > 50; }},
        {7.1f, "the sparks begin afresh", [&] { return particles() < 20; }},
        {7.8f, "the spinner rests", [] { return !Event("Spinner")->GetComponent<Platform::Animation>()->IsPlaying(); }},
        {8.3f, "the spinner turns", [] { return Event("Spinner")->GetComponent<Platform::Animation>()->IsPlaying("Spin"); }},
        {8.5f, "the alarm has ended", [] { return !Overlay()->Enabled(); }},
        {8.9f, "the sign in full", [&] { return sign()->GetSceneObject()->ActiveSelf() && sign()->color.a == 1.0f; }},
        {9.3f, "the beacon gone after its span", [] { return !Active("Beacon"); }},
        {9.8f, "the barrier stands", [] { return Active("Barrier"); }},
        {10.0f, "the sign half faded", [&] { return std::abs(sign()->color.a - 0.5f) < 0.05f; }},
        {10.3f, "the barrier gone, the view still far", [&] { return !Active("Barrier") && Platform::Camera::Main()->farClipPlane == farClip; }},
        {10.8f, "the view closes in", [] { return Platform::Camera::Main()->farClipPlane == 120.0f; }},
        {11.2f, "the sign gone", [&] { return !sign()->GetSceneObject()->ActiveSelf(); }},
        {11.8f, "no quake yet", [&] { return !shaking() && !quake()->IsPlaying(); }},
        {12.3f, "the quake shakes and rumbles", [&] { return shaking() && quake()->IsPlaying(); }},
        {12.8f, "the wreck is there", [&] { return wreck(); }},
        {13.3f, "the wreck blown up", [&] { return !wreck(); }},
        {13.8f, "the theme plays on", [] { return ClipName(Music()) == "SampleEventsTheme"; }},
        {14.3f, "the switched clip from half a second", [] {
             // The name is compared first, so a missing music source ends the condition before
             // anything is read through it. The play position must already be at least 0.5, since
             // the clip is started from there.
             return ClipName(Music()) == "FrozenZoneTheme" && Music()->IsPlaying() && Music()->Time() >= 0.5f &&
                    Music()->Pitch() == 1.0f && Music()->Volume() == 0.8f;
         }},
        {14.9f, "no chime yet", [&] { return !chime()->IsPlaying(); }},
        {15.05f, "the chime", [&] { return chime()->IsPlaying(); }},
        {15.2f, "no escort yet", [] { return !EscortPivot(); }},
        {15.8f, "the escort, its engine begun by its animator's state at that state's pitch",
         [] { return Engine() && Engine()->IsPlaying() && Engine()->Pitch() == 0.8f; }},
        {18.25f, "the music at half pitch", [] { return std::abs(Music()->Pitch() - 0.5f) < 0.03f; }},
        {19.6f, "the music stands still", [] { return Music()->Pitch() == 0.0f; }},
    };
    // Not arriving ends the test, as the later rows would mean nothing. A condition that fails is
    // only recorded, with the rail time really reached, and the ride goes on.
    for (const auto& m : moments) {
        ASSERT_TRUE(RideTo(m.railTime)) << m.what;
        EXPECT_TRUE(m.holds()) << m.what << " at " << RailTime();
    }
    // The red sky's ambient colour is still in force at the end of the ride: nothing on the way
    // has put the first one back.
    EXPECT_NE(ambient, Platform::RenderSettings::AmbientSkyColor());
    EXPECT_TRUE(world.HasLog("Searching: SampleEventsTheme"));
    EXPECT_TRUE(world.HasLog("Found: SampleEventsTheme"));
    EXPECT_TRUE(world.Errors().empty()) << ::testing::PrintToString(world.Errors());
}

// Listens to the mixer's rendered output instead of the source's state, so a source that claims to
// play but yields no sound is caught.
TEST_F(SampleEventsTest, TheMusicIsHeardOnTheMixerUntilItsDropStandsItStill) {
    ASSERT_TRUE(c);
    // How much the output moves from frame to frame: a source held at pitch 0 gives a constant.
    auto loudness = [] {
        // Room for 4800 frames of two interleaved channels, 9600 floats in all.
        std::vector<float> out(2 * 4800);
        Platform::AudioOutput::Render(out.data(), 4800);
        float sum = 0.0f;
        // Sample i - 2 is the same channel one frame earlier, so the sum starts at index 2, the
        // first with a predecessor. An output held at 0.3 is not silent, yet every difference is 0
        // and so is the result.
        for (size_t i = 2; i < out.size(); ++i) sum += (out[i] - out[i - 2]) * (out[i] - out[i - 2]);
        return std::sqrt(sum / static_cast<float>(out.size()));
    };
    ASSERT_TRUE(RideTo(0.2f));
    EXPECT_EQ(loudness(), 0.0f) << "silence before the music event";
    ASSERT_TRUE(RideTo(1.0f));
    EXPECT_GT(loudness(), 0.01f);
    ASSERT_TRUE(RideTo(16.0f));
    EXPECT_GT(loudness(), 1e-4f) << "the switched clip";
    ASSERT_TRUE(RideTo(19.6f));
    EXPECT_EQ(loudness(), 0.0f) << "a pitch of 0 plays nothing";
}

// Nothing is ridden here: the material, lamp and flare are read right after the intro, so the look
// must already be in place by then.
TEST_F(SampleEventsTest, TheSampleWorldSwapsTheRockAndItsLampAndFlareTakeTheGlow) {
    ASSERT_TRUE(c);
    const Platform::Color glow{1.6f, 0.6f, 0.1f, 1.0f};
    auto* rock = SceneObject::Find("MainContainer/World Look/Lava Rock")->GetComponent<Platform::Renderer>();
    EXPECT_EQ(rock->SharedMaterial()->GetColor(Platform::Material::EmissionColorProperty), glow);
    auto* lamp = SceneObject::Find("MainContainer/World Look/Lamp");
    EXPECT_EQ(lamp->GetComponent<Platform::Light>()->color, glow);
    // The beam gets the glow scaled down by its largest channel, alpha included: 1.6 / 1.6 = 1,
    // 0.6 / 1.6 = 0.375, 0.1 / 1.6 = 0.0625 and 1 / 1.6 = 0.625. The light and the lens flare take
    // the glow unscaled, with its red above 1.
    EXPECT_EQ(lamp->GetComponent<Platform::VolumetricLightBeam>()->color, (Platform::Color{1.0f, 0.375f, 0.0625f, 0.625f}));
    EXPECT_EQ(SceneObject::Find("MainContainer/World Look/Lava Flare")->GetComponent<Platform::LensFlare>()->color, glow);
    // The flickering flare stays between 0.5 and 0.6 bright, also while the game stands still.
    auto* flare = Event("Flare")->GetComponent<Platform::LensFlare>();
    // With game time stopped, a flicker driven by it would freeze and leave low equal to high.
    Platform::Time::SetTimeScale(0.0f);
    // Both start outside the expected range of 0.5 to 0.6, so the first frame replaces them.
    float low = 1.0f, high = 0.0f;
    for (int i = 0; i < 120; ++i) {
        world.Step();
        low = std::min(low, flare->brightness);
        high = std::max(high, flare->brightness);
    }
    Platform::Time::SetTimeScale(1.0f);
    EXPECT_GE(low, 0.5f);
    EXPECT_LE(high, 0.6f);
    EXPECT_GT(high, low) << "it flickers on real time";
}

// The escort that shows at 15.5 s hovers as the ship does: a bob along its own up axis of at most
// 0.1 and a roll of at most 20 degrees, both moving; slow motion lowers its engine's pitch.
TEST_F(SampleEventsTest, TheEscortBobsAndRollsAndItsEngineSinksInSlowMotion) {
    ASSERT_TRUE(c);
    ASSERT_TRUE(RideTo(15.8f));
    auto* pivot = EscortPivot();
    ASSERT_NE(pivot, nullptr);
    auto* model = pivot->Find("Model");
    // Each extreme starts beyond the limit on its opposite side, so the first frame sets all four.
    float lowest = 1.0f, highest = -1.0f, leftmost = 90.0f, rightmost = -90.0f;
    for (int i = 0; i < 90; ++i) {
        world.Step();
        const Platform::Vector3 p = pivot->LocalPosition();
        // The pivot may move along its own up axis only, so the sideways parts together must stay
        // near zero.
        EXPECT_LT(std::abs(p.x) + std::abs(p.z), 1e-4f);
        EXPECT_LE(std::abs(p.y), 0.1f + 1e-4f);
        const Platform::Vector3 euler = Platform::EulerAngles(model->LocalRotation());
        // Folds angles above 180 to negative ones, so 350 degrees counts as a roll of -10 and not
        // as one far past the limit.
        const float roll = euler.z > 180.0f ? euler.z - 360.0f : euler.z;
        EXPECT_LE(std::abs(roll), 20.0f + 1e-3f);
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
        leftmost = std::min(leftmost, roll);
        rightmost = std::max(rightmost, roll);
    }
    // A model standing still would meet both limits above, so the spread over the 90 frames has to
    // show real movement.
    EXPECT_GT(highest - lowest, 1e-3f) << "it bobs";
    EXPECT_GT(rightmost - leftmost, 0.1f) << "it rolls";
    EXPECT_TRUE(world.Errors().empty()) << ::testing::PrintToString(world.Errors());

    // A fresh arrival after a reload, then slow motion: the pitch falls with the time scale.
    Reload();
    ASSERT_TRUE(RideTo(15.8f));
    // Ends the test if the engine is missing or silent, as the lines below read its pitch
    // directly.
    ASSERT_TRUE(Engine() && Engine()->IsPlaying());
    Platform::Time::SetTimeScale(0.25f);
    world.Step(2);
    // The pitch does not fall in proportion: at a quarter of normal speed it halves, from 0.8 to
    // 0.4, where a plain product would give 0.2.
    EXPECT_FLOAT_EQ(Engine()->Pitch(), 0.5f * 0.8f);
    Platform::Time::SetTimeScale(1.0f);
    world.Step(2);
    EXPECT_FLOAT_EQ(Engine()->Pitch(), 0.5f * 0.8f) << "normal time leaves the pitch as it is";
}

// Whenever it comes, a reload puts back the fog and the sky of the level's start, and the
// events then happen again.
TEST_F(SampleEventsTest, AReloadRestoresTheFogAndTheSkyAlsoDuringTheFade) {
    ASSERT_TRUE(c);
    // At 4.5 the fog is still thinning, at 6.0 it has long cleared, so the reload is tried both
    // with a fade under way and with one finished. The first round ends at 5.2, from where the
    // second simply rides on.
    for (float reloadAt : {4.5f, 6.0f}) {
        SCOPED_TRACE(reloadAt);
        ASSERT_TRUE(RideTo(reloadAt));
        EXPECT_TRUE(SkyIs("RedSky"));
        // Holds in both rounds and proves that the fog had really left its starting value, so
        // finding 0.02 after the reload means something.
        EXPECT_LT(Platform::RenderSettings::FogDensity(), 0.02f);
        Reload();
        EXPECT_TRUE(SkyIs("Sky"));
        EXPECT_NE(Platform::RenderSettings::AmbientSkyColor(), (Platform::Color{0.5f, 0.2f, 0.2f, 1}));
        EXPECT_FLOAT_EQ(Platform::RenderSettings::FogDensity(), 0.02f);
        EXPECT_FALSE(Active("Flash"));
        // Shows that the rail itself began again. Without that the rides below would return at
        // once, with their times already passed.
        EXPECT_LT(RailTime(), 1.0f);
        // A frame into the restarted rail a pending fade task would have moved the fog.
        world.Step(5);
        EXPECT_FLOAT_EQ(Platform::RenderSettings::FogDensity(), 0.02f);
        // The second pass must turn the sky red and clear the fog again, so the events have to be
        // armed anew by the reload.
        ASSERT_TRUE(RideTo(2.3f));
        EXPECT_TRUE(SkyIs("RedSky"));
        ASSERT_TRUE(RideTo(5.2f));
        EXPECT_EQ(Platform::RenderSettings::FogDensity(), 0.0f);
    }
    EXPECT_TRUE(world.Errors().empty()) << ::testing::PrintToString(world.Errors());
}

// The props the custom followers move stand where the timeline says, however the rail got there.
TEST_F(SampleEventsTest, TheFollowersPosesFollowTheTimelineThroughARewindAndAReload) {
    ASSERT_TRUE(c);
    const std::vector<std::string> props = {"Slider 1-6", "Turner 2-8", "Bobber 0-20", "Spinner 0-20"};
    // Copies the values out, so a set taken earlier stays as it was while the props move on. The
    // objects are looked up by name each time, which also serves after a reload, and the order is
    // that of the names, so an index in a failure message points into that list.
    auto poses = [&] {
        std::vector<std::pair<Platform::Vector3, Platform::Quaternion>> out;
        for (const auto& name : props) {
            auto* t = SceneObject::Find("MainContainer/Followers/" + name)->GetTransform();
            out.emplace_back(t->LocalPosition(), t->LocalRotation());
        }
        return out;
    };
    auto expectSame = [](const auto& a, const auto& b, const char* how) {
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_LT(Platform::Distance(a[i].first, b[i].first), 1e-3f) << how << " " << i;
            // A quaternion and its negative stand for the same rotation, hence the absolute value.
            // A dot product of 0.9999 allows about 1.6 degrees between the two.
            EXPECT_GT(std::abs(glm::dot(a[i].second, b[i].second)), 0.9999f) << how << " " << i;
        }
    };
    auto* timeline = c->FollowerController();
    // RideTo overshoots by up to a step, which would blur the comparison. Stopping the rail,
    // setting the exact time and stepping once lets the followers place their props for precisely
    // that time. The rail stays stopped afterwards, so its scale must go back to 1 before the next
    // ride.
    auto standAt = [&](float t) {
        c->RailController()->SetRailTimeScale(0.0f);
        timeline->SetGlobalTime(t);
        world.Step();
    };
    ASSERT_TRUE(RideTo(4.0f));
    standAt(4.0f);
    const auto at4 = poses();
    // Three fifths into its span the slider is three fifths of the way across.
    EXPECT_LT(std::abs(SceneObject::Find("MainContainer/Followers/Slider 1-6")->GetTransform()->LocalPosition().x - 1.4f), 1e-3f);
    c->RailController()->SetRailTimeScale(1.0f);
    // By 7.5 the slider's span is over, so going back to 4.0 also asks a follower that has
    // finished to take up its place again.
    ASSERT_TRUE(RideTo(7.5f));
    standAt(4.0f);
    expectSame(at4, poses(), "rewound");

    // standAt left the rail stopped. Without this a ride could run out of steps before it gets
    // anywhere.
    c->RailController()->SetRailTimeScale(1.0f);
    Reload();
    ASSERT_TRUE(RideTo(4.0f));
    standAt(4.0f);
    // The comparison is with the poses from before the rewind and the reload, so nothing built up
    // over the earlier rides may show in them.
    expectSame(at4, poses(), "reloaded");
}

}  // namespace

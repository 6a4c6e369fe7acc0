// The in-level warnings as a player sees them in the sample scenes: the dot and shape markers of
// an offensive zone, a volley's border with its threatened cells and the rocket's "move now" cue,
// with the HUD. Each moment's frame is written to $VELKORIA_WARNINGS_CAPTURE/<name>.png when that
// folder is given.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "encounters/weapons/projectiles/Projectiles.h"
#include "encounters/zones/defensive/DefensiveActionZone.h"
#include "encounters/zones/offensive/OffensiveActionZone.h"
#include "level/controllers/ZephonLevel.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/runtime/Time.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Texture.h"
#include "platform/testing/World.h"
#include "progression/options/OptionsPersistence.h"
#include "spline/curves/MainContainer.h"
#include "tests/platform/render/SceneBuilders.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/StoryTelling.h"

using Platform::SceneObject;
using Platform::Testing::World;
using Zephon::Logic::ActionZones::DefensiveAction::DefensiveActionZone;
using Zephon::Logic::ActionZones::OffensiveAction::OffensiveActionZone;

namespace {

// The pointer can be empty, so the tests check it before they count pixels.
std::unique_ptr<Platform::Texture> Capture(const std::string& name) {
    return ScreenCapture::Read(name, "VELKORIA_WARNINGS_CAPTURE");
}

// Counts 60 frames to the second, so a limit of 30 s is at most 1800 steps. The condition is
// tested before each step, which costs no frame if it already holds, and once more after the last
// one. It is called many times over and should change nothing.
template <class F> bool StepUntil(World& w, F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
        if (done()) return true;
        w.Step();
    }
    return done();
}

// Pixels of the frame near the colour, within a tolerance on every channel.
int CountNear(const Platform::Texture& image, Platform::Color32 colour, int tolerance) {
    // Every second row and column is looked at, so the count is about a quarter of the matching
    // pixels: a threshold of 20 stands for some 80 on the screen.
    int n = 0;
    const std::vector<Platform::Color32> pixels = image.GetPixels32();
    for (int y = 0; y < image.Height(); y += 2)
        for (int x = 0; x < image.Width(); x += 2) {
            // Rows lie one after another: in an image 100 wide, x = 4 and y = 2 give index 204.
            // The casts come before the product, so it is not worked out in int.
            const Platform::Color32 p = pixels[static_cast<size_t>(y) * static_cast<size_t>(image.Width()) + static_cast<size_t>(x)];
            // Alpha is left out. With a tolerance of 40, a red of 77 accepts 37 to 117.
            if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
                std::abs(p.b - colour.b) <= tolerance)
                ++n;
        }
    return n;
}

}  // namespace

// Plays the zone's first two patterns. The dots are tapped where the camera sees them, which is
// what brings the zone on to the shapes of the second pattern.
TEST(WarningsSceneTest, TheOffensiveZonesMarkersShowOverTheScene) {
    World w;
    w.LoadScene("sample_encounters");
    auto* zone = Platform::FindFirstOfType<OffensiveActionZone>();
    ASSERT_NE(zone, nullptr);
    StoryTelling::PlayIntro(w);
    auto shown = [&](int index) {
        // The order matters: front() must not be called on an empty list, so the check for targets
        // stands before it.
        return zone->IsStarted() && zone->CurrentPatternIndex() == index && zone->PatternBehaviour() &&
               !zone->CurrentTargets().empty() && zone->CurrentTargets().front()->IsShown();
    };
    ASSERT_TRUE(StepUntil(w, [&] { return shown(0); }, 30.0f));
    w.StepSeconds(0.5f);
    auto dots = Capture("offensive_dots");
    ASSERT_TRUE(dots);
    EXPECT_GT(CountNear(*dots, {77, 230, 255, 255}, 40), 20);  // the cyan rings of the tap markers
    auto* camera = Zephon::RailRuntime::MainFollower::Instance()->MainCamera();
    // Goes over a copy, because a tap and the frame after it may change the zone's own list while
    // the loop is running.
    for (const auto& target : std::vector(zone->CurrentTargets())) {
        // Worked out anew for each target, since a frame passes between taps and the view may have
        // moved. Taps take the same fractions of the view that this call gives.
        const Platform::Vector3 v = camera->WorldToViewportPoint(*target->Position());
        w.Tap({v.x, v.y});
        w.Step();
    }
    ASSERT_TRUE(StepUntil(w, [&] { return shown(1); }, 3.0f));
    w.StepSeconds(1.5f);
    EXPECT_TRUE(Capture("offensive_shapes"));
}

// One run through two defensive zones: the volley is dodged to the right, the rocket to the left.
// Each picture is taken at a state the game reports instead of at a fixed time, and the ship must
// be alive at the end.
TEST(WarningsSceneTest, TheVolleysBorderAndTheRocketsCueShowOverTheScene) {
    Zephon::MenuLogic::Options::OptionsPersistence::Options().SetIsBeginner(false);
    World w;
    w.LoadScene("sample_defense");
    auto* level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
    ASSERT_TRUE(level && level->ScriptContainer());
    w.Step(2);
    Platform::Transform* root = level->ScriptContainer()->MainContainer()->GetTransform();
    auto* moving = root->Find("Dynamics/Defense Moving")->GetSceneObject()->GetComponent<DefensiveActionZone>();
    auto* rocketZone = root->Find("Dynamics/Defense Rocket")->GetSceneObject()->GetComponent<DefensiveActionZone>();
    auto* ship = Zephon::RailRuntime::MainFollower::Instance()->Player();
    StoryTelling::PlayIntro(w);
    w.Stroke({{0.3f, 0.5f}, {0.4f, 0.5f}, {0.5f, 0.5f}, {0.6f, 0.5f}, {0.7f, 0.5f}});  // out of the volley's cells
    ASSERT_TRUE(StepUntil(w, [&] { return moving->IsActive(); }, 10.0f));
    // A reference to the zone's own pattern, so that FireFraction is asked about the very volley
    // that is running.
    const auto& volley = *moving->CompiledShootingPatterns().front();
    ASSERT_TRUE(StepUntil(w, [&] { return moving->FireFraction(volley) >= 0.7f; }, 10.0f));
    auto border = Capture("defensive_border");
    ASSERT_TRUE(border);
    // With a tolerance of 70 this takes reds from 185 up, greens up to 108 and blues up to 96,
    // which leaves room for the frame being blended with the scene.
    EXPECT_GT(CountNear(*border, {255, 38, 26, 255}, 70), 50);  // the red frame and its threatened cells
    ASSERT_TRUE(StepUntil(w, [&] { return !moving->IsActive(); }, 15.0f));
    auto flying = [&] {
        // The cast gives null when the current projectile is absent or of another kind, so one
        // check covers both. A rocket already released counts as not flying.
        auto rocket = std::dynamic_pointer_cast<Zephon::Logic::Weapons::Projectiles::RocketProjectile>(
            rocketZone->CompiledShootingPatterns().front()->CurrentProjectile);
        return rocket && rocket->Rocket && !rocket->Rocket->IsReleased() ? rocket : nullptr;
    };
    ASSERT_TRUE(StepUntil(w, [&] { return flying() != nullptr; }, 15.0f));
    // No frame has passed since the wait, so this gives the rocket just found. The shared pointer
    // keeps it alive for the checks on its swipe window.
    auto rocket = flying();
    w.StepSeconds(1.5f);
    EXPECT_TRUE(Capture("rocket_far"));
    ASSERT_TRUE(StepUntil(w, [&] { return rocket->SwipeWindowOpen; }, 10.0f));
    w.StepSeconds(0.1f);
    EXPECT_TRUE(Capture("rocket_move_now"));
    w.Stroke({{0.7f, 0.5f}, {0.6f, 0.5f}, {0.5f, 0.5f}, {0.4f, 0.5f}, {0.3f, 0.5f}});
    // Ends on either outcome, so a hit does not use up the 15 s; the line below then tells which
    // of the two it was.
    ASSERT_TRUE(StepUntil(w, [&] { return !rocketZone->IsActive() || ship->GetPlayerData().IsDead; }, 15.0f));
    EXPECT_FALSE(ship->GetPlayerData().IsDead);
}

// The volley's border with its cells, the railgun's frame and the tutorial hints, each placed
// behind a rock: the rock never hides them.
TEST(WarningsSceneTest, TheFramesAndHintsShowInFrontOfARock) {
    using Platform::Color32;
    struct Case {
        const char* name;
        // A hint at 1 has its picture at 1 - 6 = -5, the same depth as the frames. Seen from -10
        // that is 5 away, behind the rock at a distance of 3.
        float z;  // the hints' pictures sit 6 in front of their pivot
        // A plain function pointer is enough, because the lambdas assigned to it capture nothing.
        bool (*shows)(Color32);
    };
    // The sums are done in int, so adding 60 cannot wrap round in a byte. The rock's grey, about
    // 77, 77, 82, is no red, and its sum of 236 stays far below the 450 that counts as light, so
    // neither test takes the rock for a frame or hint.
    auto red = [](Color32 c) { return c.r > c.g + 60 && c.r > c.b + 60; };
    auto light = [](Color32 c) { return c.r + c.g + c.b > 450; };
    // The camera stands at z = -10, the rock at -7.
    const Case cases[] = {{"PatternBorder", -5.0f, red},
                          {"RailgunIndicator", -5.0f, red},
                          {"Tutorial/TapGestureTutorial", 1.0f, light},
                          {"Tutorial/SwipeGestureTutorial", 1.0f, light}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so nothing drawn for the one before is counted.
        RenderTestScenes::Capture s;
        RenderTestScenes::AddQuad("Rock", {0, 0, -7}, 4, 4, Platform::Color(0.3f, 0.3f, 0.32f, 1));
        auto original = Platform::Resources::Load<Platform::Template>(c.name);
        ASSERT_NE(original, nullptr);
        SceneObject* o = Platform::Instantiate(original);
        o->GetTransform()->SetPosition({0, 0, c.z});
        // Cells are switched on so that they are drawn along with the border; a template without
        // such a child skips this.
        if (Platform::Transform* cells = o->GetTransform()->Find("Cells"))
            for (int i = 0; i < cells->ChildCount(); ++i) cells->GetChild(i)->GetSceneObject()->SetActive(true);
        s.camera->Render();
        int shown = 0;
        // Goes over 100 by 100 pixels, adding 1 for each match, so more than 60 of 10,000 must
        // show through.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) shown += c.shows(s.At(x, y));
        EXPECT_GT(shown, 60);
        EXPECT_EQ(s.world.Errors(), std::vector<std::string>{});
    }
}

/*
 * Checks effects that depend on other things in the scene: the main follower, the camera, an
 * animator, trails and taps. Small helper components stand in for the ship's movement and record
 * what a frame finally shows, so the order in which they are added matters. The main follower is
 * supplied through a static provider that outlives a single world, so the test that sets it also
 * clears it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/SceneObject.h"
#include "platform/media/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Texture.h"
#include "platform/testing/World.h"
#include "tests/support/ExpectNear.h"
#include "presentation/effects/CameraEffects.h"
#include "presentation/effects/SceneBehaviours.h"
#include "presentation/effects/Shaker.h"
#include "presentation/script/MainFollowerRig.h"
#include "progression/neighbours/LevelServices.h"

using namespace Zephon::Graphics::Behaviours;
using Platform::Quaternion;
using Platform::SceneObject;
using Platform::Vector3;
using Platform::Testing::World;

namespace {

// The level's main follower as presentation sees it: a point riding the rail.
class FakeRig : public Zephon::Graphics::IMainFollowerRig {
public:
    Platform::Ref<Platform::Transform> rail;
    Platform::Camera* MainCamera() override { return Platform::Camera::Main(); }
    Platform::Transform* FollowerTransform() override { return rail.Get(); }
    BorderParticles* GetBorderParticles() override { return nullptr; }
};

// Places its object anew every frame tick, as the ship's movement places the camera.
class Driver : public Platform::Behaviour {
public:
    float x = 0.0f;
    // Every frame gets a different place, so a shaker that returned to a remembered pose instead
    // of the latest one would be noticed.
    void Update() override { GetTransform()->SetLocalPosition({x += 0.5f, 1.0f, 0.0f}); }
};

// Records the position late in the frame, after the driver's Update has placed the object. It is
// added after the shaker so that it sees the shaken position.
class Seen : public Platform::Behaviour {
public:
    Vector3 shown{0.0f};
    void LateUpdate() override { shown = GetTransform()->LocalPosition(); }
};

}  // namespace

// The light is updated only on every tenth frame, so each change is checked twice: nothing after
// nine steps, the new pose after one more.
TEST(DirectionalLightLookAtPlayerTest, EveryTenthFrameSitsAtItsOffsetFromTheRailAndAimsAtIt) {
    World w;
    auto* light = SceneObject::Create("Sun");
    auto* follower = light->AddComponent<DirectionalLightLookAtPlayer>();
    // Without a main follower (menus) it stays where it is.
    w.Step(20);
    EXPECT_EQ(light->GetTransform()->Position(), Vector3(0.0f));
    auto rig = std::make_shared<FakeRig>();
    rig->rail = SceneObject::Create("FollowerTransform")->GetTransform();
    rig->rail->SetPosition({0, 0, 50});
    rig->rail->SetRotation(Platform::Euler(0, 90, 0));  // the rail heads along +x
    // The lambda shares ownership of the rig, which therefore lives as long as the provider is
    // set.
    Zephon::Neighbours::LevelServices::SetMainFollowerProvider([rig] { return rig.get(); });
    // The offset is measured along the rail's own axes. From (0, 0, 50), 1 to the right leads to z
    // = 49, 2 up to y = 2, and -3 forward to x = -3.
    follower->SetPositionOffset({1, 2, -3});

    w.Step(9);
    EXPECT_EQ(light->GetTransform()->Position(), Vector3(0.0f));  // the counter started at 20 frames
    w.Step();
    // right = -z, up = +y, forward = +x for this rail.
    ExpectNear(light->GetTransform()->Position(), Vector3(-3, 2, 49));
    // The aim is the rail's position minus the light's: (0, 0, 50) - (-3, 2, 49) = (3, -2, 1).
    ExpectNear(light->GetTransform()->Forward(), Platform::Normalized(Vector3(3, -2, 1)));
    rig->rail->SetPosition({0, 0, 80});
    w.Step(9);
    ExpectNear(light->GetTransform()->Position(), Vector3(-3, 2, 49));
    w.Step();
    ExpectNear(light->GetTransform()->Position(), Vector3(-3, 2, 79));
    // Cleared so that later tests do not get a rig whose rail belonged to this world.
    Zephon::Neighbours::LevelServices::SetMainFollowerProvider(nullptr);
}

// The driver moves the object every frame while it shakes. The displacement must be measured from
// the current placement, and must not add up from frame to frame.
TEST(ShakerTest, ADrivenTargetShakesAroundEachPlacementAndEndsWhereItWasPlaced) {
    World w;
    auto* camera = SceneObject::Create("Camera");
    // Driver, shaker and recorder are added in the order in which they have to act: place,
    // displace, look.
    auto* driver = camera->AddComponent<Driver>();
    auto* shaker = camera->AddComponent<Zephon::Graphics::Shaker>();
    auto* seen = camera->AddComponent<Seen>();
    w.Step();
    shaker->Shake(0.1f, 0.2f);
    int displaced = 0;
    while (shaker->IsShaking()) {
        w.Step();
        const Vector3 placed(driver->x, 1.0f, 0.0f);
        const float d = Platform::Magnitude(seen->shown - placed);
        EXPECT_LE(d, 0.1f + 1e-5f);  // one step of the walk, never the sum of them
        if (d > 0.0f) ++displaced;
    }
    // Without this the test would also pass for a shaker that never moved anything.
    EXPECT_GE(displaced, 10);
    w.Step(2);
    // The driver has moved on since the shake ended, so an exact match means that no displacement
    // is left and no old position was put back.
    EXPECT_EQ(seen->shown, Vector3(driver->x, 1.0f, 0.0f));
    EXPECT_FALSE(shaker->Enabled());
}

// Tries every combination of a shaker on the camera and on its parent. Both events must choose the
// same one, or a shake could be started on one object and stopped on another.
TEST(ShakerTest, RailEventsTakeTheCamerasOwnShakerBeforeItsParents) {
    World w;
    struct Case {
        bool onCamera, onParent;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
        auto* rig = SceneObject::Create("Rig");
        auto* camera = w.CreateMainCamera();
        camera->GetTransform()->SetParent(rig->GetTransform(), false);
        auto* own = c.onCamera ? camera->GetSceneObject()->AddComponent<Zephon::Graphics::Shaker>() : nullptr;
        auto* parents = c.onParent ? rig->AddComponent<Zephon::Graphics::Shaker>() : nullptr;
        auto* enabler = SceneObject::Create("Enable")->AddComponent<ShakerEffectEnabler>();
        auto* disabler = SceneObject::Create("Disable")->AddComponent<ShakerEffectDisabler>();
        enabler->OnInit();
        disabler->OnInit();
        // The camera's own shaker wins, then the parent's. With neither, the result is null and
        // the events must simply do nothing.
        Zephon::Graphics::Shaker* expected = own ? own : parents;
        EXPECT_EQ(enabler->Shaker.Get(), expected);
        EXPECT_EQ(disabler->Shaker.Get(), expected);
        enabler->OnEvent();  // nothing to shake is no failure
        if (expected) {
            EXPECT_TRUE(expected->IsShaking());
        }
        disabler->OnEvent();
        w.Step();
        if (expected) {
            EXPECT_FALSE(expected->IsShaking());
        }
        // Takes the camera with it as a child, and at once, so that the next round finds its own
        // main camera and not this one.
        Platform::DestroyImmediate(rig);
        Platform::DestroyImmediate(enabler->GetSceneObject());
        Platform::DestroyImmediate(disabler->GetSceneObject());
    }
}

// Follows one override from the untouched state through the turn to the target and back until the
// animator takes over again.
TEST(AnimatorScriptOverrideTest, TurnsTowardsItsTargetThenBlendsBackToTheAnimator) {
    World w;
    w.CreateMainCamera();  // the scheduler ticks on it
    auto* emitter = SceneObject::Create("Emitter");
    auto* animator = emitter->AddComponent<Platform::Animator>();
    auto* over = emitter->AddComponent<AnimatorScriptOverride>();
    over->SetAnimatorToOverride(animator);
    EXPECT_EQ(over->TargetRotation(), Platform::QuatIdentity());
    w.Step(5);
    EXPECT_EQ(emitter->GetTransform()->Rotation(), Platform::QuatIdentity());  // not overriding: left alone

    const Quaternion start = Platform::Euler(0, 30, 0);
    emitter->GetTransform()->SetRotation(start);
    over->SetTargetRotation(Platform::Euler(0, 120, 0));
    // The override remembers the rotation it begins from, so the start rotation has to be set
    // before this call.
    over->EnableScriptOverride(true);
    EXPECT_FALSE(animator->Enabled());
    w.StepSeconds(3.0f);
    EXPECT_LT(Platform::Angle(emitter->GetTransform()->Rotation(), Platform::Euler(0, 120, 0)), 1.0f);

    // Switching off does not hand over at once. The blend back takes about a second: the animator
    // is still off after 0.5 seconds and on after 1.05.
    over->EnableScriptOverride(false);
    w.StepSeconds(0.5f);
    EXPECT_FALSE(animator->Enabled());
    w.StepSeconds(0.55f);
    EXPECT_TRUE(animator->Enabled());
    // Back at the rotation the override began from, with no pull towards the target left.
    EXPECT_LT(Platform::Angle(emitter->GetTransform()->Rotation(), start), 0.5f);
    // Another second shows that the rotation stays put once the blend has ended.
    w.StepSeconds(1.0f);
    EXPECT_LT(Platform::Angle(emitter->GetTransform()->Rotation(), start), 0.5f);
}

TEST(TrailTest, ARestartEmptiesTheShownTrailsAndTheEnablerSwitchesItsTrailOn) {
    World w;
    auto* root = SceneObject::Create("Ship");
    auto* reset = root->AddComponent<ResetTrailOnRestart>();
    auto* trail = SceneObject::Create("Trail", root->GetTransform())->AddComponent<Platform::TrailRenderer>();
    auto* hidden = SceneObject::Create("Hidden", root->GetTransform());
    auto* hiddenTrail = hidden->AddComponent<Platform::TrailRenderer>();
    // A trail gains points only as its object moves, so the ship is shifted a little every frame.
    for (int i = 0; i < 5; ++i) {
        root->GetTransform()->SetPosition({0, 0, static_cast<float>(i)});
        w.Step();
    }
    // Hidden only after its trail has gained points, so that the reset has something it must leave
    // alone.
    hidden->SetActive(false);
    ASSERT_GT(trail->PositionCount(), 2);
    const int hiddenPoints = hiddenTrail->PositionCount();
    reset->OnReset();
    EXPECT_EQ(trail->PositionCount(), 0);
    EXPECT_EQ(hiddenTrail->PositionCount(), hiddenPoints);  // only active trails

    auto* late = SceneObject::Create("Late");
    auto* lateTrail = late->AddComponent<Platform::TrailRenderer>();
    // The trail is off before the enabler is added. The enabler does not act when added but
    // switches the trail on within the next step.
    lateTrail->SetEnabled(false);
    late->AddComponent<Zephon::Graphics::TrailEnabler>();
    EXPECT_FALSE(lateTrail->Enabled());
    w.Step();
    EXPECT_TRUE(lateTrail->Enabled());
}

// The state decides which sprite is shown, but not whether a press is reported. Code that uses the
// button has to look at the state itself.
TEST(SpriteButtonTest, ShowsItsStateAndReportsEveryPressEvenWhileDisabled) {
    World::Options o;
    // A tap is given as a screen position, so a camera is needed to find the button. The button
    // stands straight ahead, under the middle of the screen at (0.5, 0.5).
    o.mainCamera = true;
    World w(o);
    auto texture = std::make_shared<Platform::Texture>(4, 4);
    auto normal = Platform::Sprite::Create(texture, Platform::Rect(0, 0, 4, 4));
    auto disabled = Platform::Sprite::Create(texture, Platform::Rect(0, 0, 2, 2));
    struct Case {
        bool isDisabled, hasDisabledSprite;
        bool showsDisabled;
    };
    // The third case is disabled but has no sprite for that state, so it falls back to the normal
    // one.
    for (const Case& c : {Case{false, true, false}, Case{true, true, true}, Case{true, false, false}}) {
        auto* object = SceneObject::Create("Button");
        // Kept inactive until the sprites and the state are set, because the button chooses its
        // sprite when it becomes active.
        object->SetActive(false);
        object->GetTransform()->SetPosition({0, 0, 10});
        auto* renderer = object->AddComponent<Platform::SpriteRenderer>();
        object->AddComponent<Platform::BoxCollider>();
        auto* button = object->AddComponent<Button>();
        button->Normal = normal;
        button->Disabled = c.hasDisabledSprite ? disabled : nullptr;
        button->IsDisabled = c.isDisabled;
        int clicks = 0;
        button->OnClicked = [&clicks] { ++clicks; };
        object->SetActive(true);
        EXPECT_EQ(renderer->GetSprite(), c.showsDisabled ? disabled : normal);
        w.Tap({0.5f, 0.5f});
        EXPECT_EQ(clicks, 1);
        button->OnClicked = nullptr;
        w.Tap({0.5f, 0.5f});  // no action set: nothing happens
        // Removed at once, since the next button stands in the same place and would otherwise
        // share its taps with this one.
        Platform::DestroyImmediate(object);
    }
}

/*
 * Runs the presentation effects in small worlds built by hand and checks what they do to
 * transforms, cameras, fog and the object pool over simulated time. Most tests create objects, add
 * the effect as a component, and then let the world step frames, while the leap camera is driven
 * by direct OnInit and OnUpdate calls. Expected positions are worked out from the start pose, so
 * the pose has to be set or recorded before the effect first runs. Fog is a global render setting,
 * which is why its test checks a second camera and the value left after rendering.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/stagecore/pooling/ObjectPool.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "platform/testing/World.h"
#include "tests/support/ExpectNear.h"
#include "presentation/effects/AmbientEffects.h"
#include "presentation/effects/CameraEffects.h"
#include "presentation/effects/Shaker.h"
#include "presentation/effects/WobbleBehaviours.h"
#include "presentation/script/PresentationScriptContainer.h"

using namespace Zephon::Graphics::Behaviours;
using Platform::SceneObject;
using Platform::Vector3;
using Platform::Testing::World;

namespace {

// Notes the fog switch as the camera's render hooks see it after the components before it.
class FogProbe : public Platform::Behaviour {
public:
    // Starts as true so that a false afterwards proves that the hook ran and found the fog
    // switched off.
    bool seen = true;
    void OnPreRender() override { seen = Platform::RenderSettings::Fog(); }
};

}  // namespace

// Renders a camera that has the fog component and one that has none. The first must see no fog,
// the second the scene's own setting, and that setting must be back in place afterwards.
TEST(CameraFogTest, SwitchesTheFogForItsCameraOnlyAndRestoresIt) {
    World w;
    auto* camera = w.CreateMainCamera();
    auto* fog = camera->GetSceneObject()->AddComponent<CameraFog>();
    fog->EnableFog = false;
    // The probe has to be added after the fog component, because it reads the switch in the same
    // pre-render hook and would otherwise look before the change.
    auto* probe = camera->GetSceneObject()->AddComponent<FogProbe>();
    auto* other = SceneObject::Create("Other")->AddComponent<Platform::Camera>();
    auto* otherProbe = other->GetSceneObject()->AddComponent<FogProbe>();
    // The first pass expects true here, so starting at false shows that this camera's hook really
    // ran.
    otherProbe->seen = false;
    // Both settings are tried because a component that just switched the fog on again afterwards
    // would pass with true and fail with false.
    for (bool sceneFog : {true, false}) {
        Platform::RenderSettings::SetFog(sceneFog);
        camera->Render();
        other->Render();
        EXPECT_FALSE(probe->seen);
        EXPECT_EQ(otherProbe->seen, sceneFog);
        EXPECT_EQ(Platform::RenderSettings::Fog(), sceneFog);
    }
}

// Calls the leap by hand with chosen values, so that its waiting, its partial move and its end can
// each be checked exactly.
TEST(CameraLeapFollowerTest, WaitsForTheSpanThenLeapsBehindTheTargetInAThird) {
    World w;
    auto* mount = SceneObject::Create("Mount");
    mount->GetTransform()->SetPosition({0, 0, 10});
    auto* cameraObject = SceneObject::Create("Camera", mount->GetTransform());
    auto* leap = cameraObject->AddComponent<CameraLeapFollower>();
    auto* target = SceneObject::Create("Target");
    target->GetTransform()->SetPosition({20, 0, 50});
    // The leap only needs some behaviour that it can switch off as the player, and the probe
    // serves as one.
    auto* ship = SceneObject::Create("Ship")->AddComponent<FogProbe>();
    leap->TargetTransform = target->GetTransform();
    leap->Player = ship;

    leap->OnInit();
    // A zero update must not start the leap: the camera stays under its mount and the ship stays
    // enabled.
    leap->OnUpdate(0.0f);
    EXPECT_FALSE(leap->Started());
    EXPECT_EQ(cameraObject->GetTransform()->Parent(), mount->GetTransform());
    EXPECT_TRUE(ship->Enabled());

    // 0.2 is three fifths of a third, so the update that starts the leap also moves the camera: x
    // is 0.6 * 20 = 12 and z is 10 + 0.6 * 35 = 31. The camera also leaves its parent, and the
    // ship is switched off.
    leap->OnUpdate(0.2f);
    EXPECT_TRUE(leap->Started());
    EXPECT_EQ(cameraObject->GetTransform()->Parent(), nullptr);
    EXPECT_FALSE(ship->Enabled());
    // Behind the target is (20, 0, 45); 60 % of the way from (0, 0, 10).
    ExpectNear(cameraObject->GetTransform()->Position(), {12, 0, 31});
    // This goes well past the third that the leap lasts, so the camera must stop at the end point
    // and not overshoot it.
    leap->OnUpdate(0.5f);
    ExpectNear(cameraObject->GetTransform()->Position(), {20, 0, 45});
    ExpectNear(cameraObject->GetTransform()->Forward(), {0, 0, 1});
    // A moved mount no longer carries the camera.
    mount->GetTransform()->SetPosition({100, 0, 0});
    ExpectNear(cameraObject->GetTransform()->Position(), {20, 0, 45});
}

// Viewport x and y give the place on the screen and z the distance in front of the camera. The
// object may change its distance, but its x and y must match those of the far point.
TEST(RenderInNearCameraSpaceTest, KeepsItsScreenPlaceFiveUnitsInFront) {
    World w;
    auto* camera = w.CreateMainCamera();
    camera->GetTransform()->SetPosition({1, 2, 3});
    auto* far = SceneObject::Create("Planet");
    far->GetTransform()->SetPosition({40, 30, 800});
    far->AddComponent<RenderInNearCameraSpace>();
    // Measured from the literal world point before the first step, because the step moves the
    // object itself.
    const Vector3 before = camera->WorldToViewportPoint({40, 30, 800});
    w.Step();
    const Vector3 after = camera->WorldToViewportPoint(far->GetTransform()->Position());
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.y, before.y, 1e-4f);
    EXPECT_NEAR(after.z, RenderInNearCameraSpace::c_depth, 1e-3f);
    // The camera moves on; the object keeps to the remembered world point's screen place.
    camera->GetTransform()->SetPosition({1, 2, 200});
    w.Step();
    const Vector3 moved = camera->WorldToViewportPoint(far->GetTransform()->Position());
    // The comparison uses the original point again, not the object's current position, which the
    // first step already pulled close to the camera.
    const Vector3 expected = camera->WorldToViewportPoint({40, 30, 800});
    EXPECT_NEAR(moved.x, expected.x, 1e-4f);
    EXPECT_NEAR(moved.z, RenderInNearCameraSpace::c_depth, 1e-3f);
}

// Spreads the showing of 25 props over frames, so the counts after each step tell how many were
// switched on in it.
TEST(ActivateDeferredTest, ShowsTheFirstObjectThenTenPerFrame) {
    World w;
    auto* root = SceneObject::Create("Scenery");
    root->AddComponent<Platform::MeshRenderer>();  // its own renderer stays as it is
    std::vector<SceneObject*> props;
    for (int i = 0; i < 25; ++i) {
        props.push_back(SceneObject::Create("Prop " + std::to_string(i), root->GetTransform()));
        props.back()->AddComponent<Platform::MeshRenderer>();
    }
    // One prop is inactive before the component arrives. It is shown with the others in the end,
    // as the count of 25 proves.
    props[3]->SetActive(false);
    // A child without a renderer is not part of the deferral and must stay active throughout.
    auto* plain = SceneObject::Create("Empty", root->GetTransform());
    // Adding the component hides the props at once, with no step needed, as the count of 0 below
    // shows.
    auto* deferred = root->AddComponent<ActivateDeferred>();
    auto shown = [&] {
        int n = 0;
        for (auto* p : props) n += p->ActiveSelf() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(shown(), 0);
    EXPECT_TRUE(root->ActiveSelf());
    EXPECT_TRUE(plain->ActiveSelf());
    // Load shows one prop immediately. After that each frame adds ten: 1, 11, 21, and then only
    // the 4 that remain, which makes 25.
    deferred->Load(nullptr);
    EXPECT_EQ(shown(), 1);
    // The second 25 checks that a frame after the last prop changes nothing.
    for (int expected : {11, 21, 25, 25}) {
        w.Step();
        EXPECT_EQ(shown(), expected);
    }
    // These two calls act on all props at once, without spreading the work over frames.
    deferred->SetInactive();
    EXPECT_EQ(shown(), 0);
    deferred->SetActive();
    EXPECT_EQ(shown(), 25);
}

// Checks two kinds of billboard against one camera: the aligned one looks the same way as the
// camera, while the quad of the custom renderer looks back against it.
TEST(BillboardTest, BillboardsTurnWithTheMainCamera) {
    World w;
    auto* camera = w.CreateMainCamera();
    // Turning about two axes gives a view direction that no unrotated object could match by
    // chance.
    camera->GetTransform()->SetRotation(Platform::Euler(10, 40, 0));
    const Vector3 viewForward = camera->GetTransform()->Forward();

    auto* anchor = SceneObject::Create("Anchor");
    anchor->GetTransform()->SetPosition({3, 4, 5});
    auto* aligned = SceneObject::Create("Aligned")->AddComponent<Zephon::Graphics::BoundsAlignedBillboard>();
    // The aligned billboard takes its position from the anchor and its direction from the camera,
    // so it needs no position of its own.
    aligned->AlignTo(anchor->GetTransform());

    auto* rendererObject = SceneObject::Create("Quads");
    auto* custom = rendererObject->AddComponent<Zephon::Graphics::CustomBillboardRenderer>();
    auto* quad = SceneObject::Create("Quad", rendererObject->GetTransform());
    custom->Billboards().emplace_back(quad->GetTransform());
    w.Step();
    ExpectNear(aligned->GetTransform()->Position(), {3, 4, 5});
    ExpectNear(aligned->GetTransform()->Forward(), viewForward);
    ExpectNear(quad->GetTransform()->Forward(), -viewForward);
}

// Follows the spawner from its pool request through spawning and flight to the return of the
// effects. The effects in flight are its children, so the child count tells how many are out.
TEST(BackgroundActionTest, SpawnsPooledEffectsInARingFarAheadForThreeSeconds) {
    World w;
    auto* camera = w.CreateMainCamera();
    camera->GetTransform()->SetPosition({0, 0, 10});
    auto* pool = SceneObject::Create("Pool")->AddComponent<Thornquill::StageCore::ObjectPooling::ObjectPool>();
    auto* spawner = SceneObject::Create("Background")->AddComponent<BackgroundAction>();
    spawner->EffectName = "General/BackgroundComet";
    spawner->SpawnEvery = 0.4f;
    // With a full percentage no spawn is left to chance, which the exact counts below depend on.
    spawner->SpawnPercentage = 1.0f;
    spawner->MinScale = spawner->MaxScale = 2.0f;
    auto infos = spawner->GetPoolInfos();
    ASSERT_EQ(infos.size(), 1u);
    // An effect lives 3 seconds and one starts every 0.4 seconds, so 3 / 0.4 = 7.5 are out on
    // average and 8 instances are enough.
    EXPECT_EQ(infos[0].Count(), 8);
    // The pool is stocked from the spawner's own request before Load hands it over, so template
    // name and count cannot drift apart from what is spawned.
    pool->Require(infos[0].TemplateName(), infos[0].Count(), "Background");
    Zephon::Data::PresentationScriptContainer container(nullptr, pool, nullptr, nullptr, nullptr, nullptr, nullptr);
    spawner->Load(&container);

    auto spawned = [&] { return spawner->GetTransform()->ChildCount(); };
    w.Step();
    ASSERT_EQ(spawned(), 1);
    auto* effect = spawner->GetTransform()->GetChild(0);
    const Vector3 start = effect->Position();
    // The distance from the camera's axis, which runs through x = 0 and y = 0. It must lie in the
    // ring from 20 to 50.
    const float ring = std::hypot(start.x, start.y);
    // The camera stands at z = 10, so 210 means 200 units ahead of it.
    EXPECT_NEAR(start.z, 210.0f, 1e-3f);
    EXPECT_GE(ring, 20.0f - 1e-3f);
    EXPECT_LE(ring, 50.0f + 1e-3f);
    ExpectNear(effect->LocalScale(), {2, 2, 2});
    w.StepSeconds(1.0f);
    // It flies along its own forward at 20 units a second.
    EXPECT_NEAR(Platform::Distance(effect->Position(), start), 20.0f, 1.5f);
    // The first effect came with the first step, and the next two follow about 0.4 and 0.8 seconds
    // later.
    EXPECT_EQ(spawned(), 3);
    // Each effect goes back to the pool after 3 seconds, so the 8 instances always suffice.
    w.StepSeconds(5.0f);
    // By now old effects return as new ones start, so the count moves between 7 and 8 around the
    // average of 7.5.
    EXPECT_GE(spawned(), 7);
    EXPECT_LE(spawned(), 8);
    EXPECT_TRUE(w.Errors().empty()) << w.Errors().front();
    // Switched off, it spawns nothing more, and what flies returns.
    spawner->SetEnabled(false);
    // Slightly longer than the 3 seconds an effect lives, so even one spawned just before the
    // switch-off has returned.
    w.StepSeconds(3.1f);
    EXPECT_EQ(spawned(), 0);
    EXPECT_TRUE(pool->IsEmpty("General/BackgroundComet"));
}

// Tries a missing name first and then a name with a period of zero. Neither may ask for pool
// instances, and stepping without any pool loaded must log no error.
TEST(BackgroundActionTest, WithoutAPeriodOrANameItNeedsNothing) {
    World w;
    auto* spawner = SceneObject::Create("Background")->AddComponent<BackgroundAction>();
    EXPECT_TRUE(spawner->GetPoolInfos().empty());
    spawner->EffectName = "General/BackgroundComet";
    spawner->SpawnEvery = 0.0f;
    EXPECT_TRUE(spawner->GetPoolInfos().empty());
    w.Step(3);
    EXPECT_TRUE(w.Errors().empty());
}

// Shakes a target that nothing else moves and compares the pose afterwards with exact equality, so
// that repeated shakes cannot let it drift.
TEST(ShakerTest, ShakesForItsScaledDurationAndRestoresThePoseExactly) {
    // Among them rotations that normalising once more would move by a rounding step.
    for (const Vector3 euler : {Vector3(3, 5, 7), Vector3(0, 22, 0), Vector3(0, 0, 78), Vector3(0, 33, 65)}) {
        SCOPED_TRACE(::testing::Message() << euler.x << ", " << euler.y << ", " << euler.z);
        World w;
        auto* target = SceneObject::Create("Rig");
        target->GetTransform()->SetLocalPosition({0.1f, 0.2f, 0.3f});
        target->GetTransform()->SetLocalRotation(Platform::Euler(euler));
        // The pose is read back from the transform, not taken from the values set, because the
        // exact comparison needs the rotation as it is stored.
        const Vector3 position = target->GetTransform()->LocalPosition();
        const Platform::Quaternion rotation = target->GetTransform()->LocalRotation();
        auto* shaker = target->AddComponent<Zephon::Graphics::Shaker>();
        w.Step();
        shaker->Shake(0.2f, 0.5f);
        // If this call were accepted, its strength would break the 0.3 limit below and its 100
        // seconds would keep the shaker running past the end check.
        shaker->Shake(5.0f, 100.0f);  // ignored while the first runs
        w.Step();
        EXPECT_NE(target->GetTransform()->LocalPosition(), position);
        EXPECT_LT(Platform::Distance(target->GetTransform()->LocalPosition(), position), 0.3f);
        w.StepSeconds(0.55f);
        EXPECT_FALSE(shaker->IsShaking());
        EXPECT_EQ(target->GetTransform()->LocalPosition(), position);
        EXPECT_EQ(target->GetTransform()->LocalRotation(), rotation);
        // A finished shaker also switches itself off, so it costs no updates until the next shake.
        EXPECT_FALSE(shaker->Enabled());
    }
}

// First lets rail events start and stop a shaker on the camera's parent, then lets a shake effect
// take over from one on the camera itself.
TEST(ShakerTest, RailEventsAndTheShakeEffectStartAndStopTheCameraShake) {
    World w;
    auto* rig = SceneObject::Create("Rig");
    auto* shaker = rig->AddComponent<Zephon::Graphics::Shaker>();
    auto* camera = w.CreateMainCamera();
    camera->GetTransform()->SetParent(rig->GetTransform(), false);
    auto* enabler = SceneObject::Create("Enable")->AddComponent<ShakerEffectEnabler>();
    auto* disabler = SceneObject::Create("Disable")->AddComponent<ShakerEffectDisabler>();
    w.Step();
    enabler->OnInit();
    disabler->OnInit();
    // The camera has no shaker of its own yet, so the one on its parent is found.
    EXPECT_EQ(enabler->Shaker.Get(), shaker);
    enabler->OnEvent();
    // Far longer than the other shakes in these tests, to show that an event's shake has no end of
    // its own.
    w.StepSeconds(30.0f);
    EXPECT_TRUE(shaker->IsShaking());  // until stopped
    disabler->OnEvent();
    w.Step(2);
    EXPECT_FALSE(shaker->IsShaking());
    EXPECT_EQ(rig->GetTransform()->LocalPosition(), Vector3(0, 0, 0));

    // The shake effect below the camera interrupts a running shake from the original pose.
    auto* cameraShaker = camera->GetSceneObject()->AddComponent<Zephon::Graphics::Shaker>();
    w.Step();
    // Ten seconds are asked for, so the shake can only be over at the check below because the
    // effect ended it.
    cameraShaker->Shake(0.5f, 10.0f);
    w.Step(5);
    auto* effectObject = SceneObject::Create("Jolt");
    // The object stays inactive while the component is added, so the effect begins when the object
    // is switched on and not before.
    effectObject->SetActive(false);
    effectObject->AddComponent<CameraShakeEffect>();
    effectObject->SetActive(true);
    w.StepSeconds(0.2f);
    EXPECT_FALSE(cameraShaker->IsShaking());
    // The camera must be back at its place from before the first shake, not at the displaced spot
    // where the effect interrupted it.
    EXPECT_EQ(camera->GetTransform()->LocalPosition(), Vector3(0, 0, 0));
}

// Checks that both behaviours swing around the local position their object had at the start, not
// around the origin.
TEST(WobbleBehaviourTest, ObjectsFloatAroundWhereTheyStarted) {
    World w;
    auto* buoy = SceneObject::Create("Buoy");
    buoy->GetTransform()->SetLocalPosition({1, 2, 3});
    auto* directional = buoy->AddComponent<Zephon::Graphics::Behaviours::DirectionalWobbleBehaviour>();
    // Only the direction of this vector counts, not its length of 4: with a strength of 2 the buoy
    // rises from z = 3 to 5, not to 11.
    directional->Direction = {0, 0, 4};
    directional->Strenght = 2.0f;
    auto* rocker = SceneObject::Create("Rocker");
    rocker->GetTransform()->SetLocalPosition({5, 6, 7});
    // Runs with its default settings, which the limits below describe: one unit up and down around
    // y = 6, and at most 20 degrees of tilt.
    rocker->AddComponent<Zephon::Graphics::Behaviours::WobblingObjectBehaviour>();
    // The first swing goes up to the full amplitude in one second.
    w.StepSeconds(1.0f);
    ExpectNear(buoy->GetTransform()->LocalPosition(), {1, 2, 5}, 0.05f);
    float lowest = 100.0f, highest = -100.0f;
    for (int i = 0; i < 240; ++i) {
        w.Step();
        const Vector3 p = rocker->GetTransform()->LocalPosition();
        EXPECT_EQ(p.x, 5.0f);
        EXPECT_EQ(p.z, 7.0f);
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
        const Vector3 up = rocker->GetTransform()->Up();
        EXPECT_NEAR(up.z, 0.0f, 1e-4f);  // rocks about z only
        // The y part of the unit up vector is the cosine of the tilt, so a tilt below 20 degrees
        // keeps it above about 0.94.
        EXPECT_GE(up.y, std::cos(20.0f * Platform::Math::Deg2Rad) - 1e-4f);
    }
    EXPECT_GE(lowest, 5.0f - 1e-4f);
    EXPECT_LE(highest, 7.0f + 1e-4f);
    // The outer limits would also hold for an object that stands still. These two demand that it
    // really swings most of the way in both directions.
    EXPECT_LT(lowest, 5.5f);
    EXPECT_GT(highest, 6.5f);
}

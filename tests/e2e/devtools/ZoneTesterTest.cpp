/*
 * Places action zones with a tester into a level and checks that the tester replaces the level's
 * rail by a short straight run-up to the zone, in developer mode only. ZoneAt builds such a zone,
 * and RailPoints reads the rail that the MainFollower currently holds. The last test covers the
 * creators that set up complete zones.
 */
#include <gtest/gtest.h>

#include "devtools/zones/ActionZoneTester.h"
#include "level/rail/MainFollower.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/runtime/Application.h"
#include "platform/testing/World.h"
#include "spline/curves/CurveFollower.h"
#include "spline/curves/CustomFollower.h"
#include "spline/curves/FollowerController.h"
#include "spline/model/Node.h"
#include "spline/model/SplineBehaviour.h"

using Platform::SceneObject;
using Platform::Vector3;
using Zephon::Logic::ActionZones::ActionZoneTester;
using Zephon::RailRuntime::MainFollower;

namespace {

SceneObject* ZoneAt(Vector3 position, float yaw) {
    SceneObject* zone = SceneObject::Create("Zone");
    // The zone is placed and turned before the tester is added, so the tester never sees it at the
    // origin.
    zone->GetTransform()->SetPosition(position);
    zone->GetTransform()->SetRotation(Platform::Euler(0.0f, yaw, 0.0f));
    zone->AddComponent<Thornquill::CurveRuntime::CustomFollower>();
    zone->AddComponent<ActionZoneTester>();
    return zone;
}

std::vector<Vector3> RailPoints() {
    std::vector<Vector3> out;
    auto* rail = MainFollower::Instance()->Curve();
    // Node positions are local to the rail, so they are turned into world space to be comparable
    // with the zone's position.
    for (const auto& node : rail->Spline()->Nodes()) out.push_back(rail->GetTransform()->TransformPoint(node->Position()));
    return out;
}

}  // namespace

TEST(ZoneTesterTest, TheRunUpIsFiveSecondsOfFlightEndingAtTheTrigger) {
    Platform::Testing::World w;
    Platform::Application::SetDeveloperMode(true);
    w.LoadScene("TestLevel");
    w.Step(1);
    ASSERT_TRUE(MainFollower::Instance() && MainFollower::Instance()->Curve());
    // The distance expected below rests on this speed: 15 units per second for 5 seconds is 75
    // units.
    ASSERT_FLOAT_EQ(MainFollower::Instance()->Follower()->Speed(), 15.0f);
    ZoneAt(Vector3(10.0f, 2.0f, 400.0f), 90.0f);
    w.Step(2);
    const auto points = RailPoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(glm::distance(points[1], Vector3(10.0f, 2.0f, 400.0f)), 0.0f, 1e-3f);
    // A yaw of 90 degrees faces along positive x, so the run-up starts 75 units behind the zone,
    // at x = -65.
    EXPECT_NEAR(glm::distance(points[0], Vector3(10.0f - 75.0f, 2.0f, 400.0f)), 0.0f, 1e-3f);
    EXPECT_TRUE(MainFollower::Instance()->Curve()->Spline()->IsCompiled());
}

// Never sets developer mode and counts on it being off.
TEST(ZoneTesterTest, WithoutDeveloperModeTheLevelKeepsItsRail) {
    Platform::Testing::World w;
    w.LoadScene("TestLevel");
    w.Step(1);
    const auto before = RailPoints();
    ZoneAt(Vector3(0.0f, 0.0f, 400.0f), 0.0f);
    w.Step(2);
    EXPECT_EQ(RailPoints(), before);
    // More than two nodes shows that this is the level's own rail and not a two-point run-up.
    EXPECT_GT(before.size(), 2u);
}

TEST(ZoneTesterTest, WithoutAMainFollowerItSaysSoOnce) {
    Platform::Testing::World w;
    Platform::Application::SetDeveloperMode(true);
    ZoneAt(Vector3(0.0f), 0.0f);
    w.Step(3);
    // Three frames and one message: the tester reports the missing follower once, not in each
    // frame.
    EXPECT_EQ(w.CountLogs("MainFollower was required but not found!"), 1);
}

TEST(ZoneTesterTest, TheCreatorsBuildReadyZonesUnderTheLevelContainer) {
    Platform::Testing::World w;
    using Zephon::Logic::ActionZones::ZoneEditor::ActionZoneEditorCreator;
    SceneObject* defensive = ActionZoneEditorCreator::CreateDefensiveActionZoneEditor();
    SceneObject* offensive = ActionZoneEditorCreator::CreateOffsensiveActionZoneEditor();
    EXPECT_EQ(defensive->Name(), "Defensive Action Zone");
    EXPECT_EQ(offensive->Name(), "Offensive Action Zone");
    for (SceneObject* zone : {defensive, offensive}) {
        EXPECT_EQ(zone->GetComponents<ActionZoneTester>().size(), 1u);
        EXPECT_TRUE(zone->GetComponent<Thornquill::CurveRuntime::CustomFollower>());
        EXPECT_EQ(zone->GetTransform()->Parent()->GetSceneObject()->Name(), "MainContainer");
    }
    // Comparing the parents themselves shows that both zones share one container; equal names
    // could belong to two.
    EXPECT_EQ(defensive->GetTransform()->Parent(), offensive->GetTransform()->Parent());
}

/*
 * Lets a single action zone be tried out without playing the whole level, and builds such zones.
 * On Start in developer mode the tester replaces the main rail with a short straight run that ends
 * at its zone. The creators assemble an object with the zone, its trigger, a follower and this
 * tester, and hang it under the main container. Start depends on that follower, as it takes the
 * end point and direction of the run from it.
 */
#include "devtools/zones/ActionZoneTester.h"

#include <memory>

#include "devtools/timeline/ContainerCreators.h"
#include "encounters/zones/defensive/DefensiveActionZone.h"
#include "encounters/zones/offensive/OffensiveActionZone.h"
#include "foundation/stagecore/extensions/SceneObjectExtensions.h"
#include "level/rail/MainFollower.h"
#include "spline/curves/CurveFollower.h"
#include "spline/curves/FollowerController.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/runtime/Application.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "spline/curves/CustomFollower.h"
#include "spline/model/Node.h"
#include "spline/model/SplineBehaviour.h"

namespace Zephon::Logic::ActionZones {

using Thornquill::StageCore::SceneObjectExtensions;
using Zephon::RailRuntime::MainFollower;

void ActionZoneTester::Fields(Platform::FieldVisitor& v) { v("_testRangeInSeconds", _testRangeInSeconds); }

MainFollower* ActionZoneTester::FindMainFollower() const {
    if (auto* main = Platform::FindFirstOfType<MainFollower>()) return main;
    Platform::Debug::LogError("MainFollower was required but not found!");
    return nullptr;
}

void ActionZoneTester::Start() {
    // Outside developer mode the level's rail must stay as it is, since the nodes are replaced
    // below and not kept.
    if (!Platform::Application::DeveloperMode()) return;
    auto* follower = GetSceneObject()->GetComponent<::Thornquill::CurveRuntime::CustomFollower>();
    MainFollower* main = FindMainFollower();
    if (!follower || !main) return;
    auto* rail = main->Curve();
    auto* mainCurveFollower = main->Follower();
    // All checks come before the nodes are cleared, so a missing part leaves the rail untouched.
    if (!rail || !rail->Spline() || !mainCurveFollower) return;
    const Platform::Vector3 end = follower->GetTransform()->Position();
    // Steps back from the zone by the distance the main follower covers in the test time. At speed
    // 10 and a range of 3 seconds, the run starts 30 units before the zone.
    const Platform::Vector3 start = end - follower->GetTransform()->Forward() * mainCurveFollower->Speed() * _testRangeInSeconds;
    auto& spline = *rail->Spline();
    const Platform::Quaternion identity(1.0f, 0.0f, 0.0f, 0.0f);
    auto* railTransform = rail->GetTransform();
    spline.Nodes().Clear();
    using ::Orvane::Core::Data::Node::Node;
    // Nodes are kept in the rail's own space, so the world positions are converted. The start goes
    // in first, so that the rail runs towards the zone.
    spline.Nodes().Add(std::make_shared<Node>(railTransform->InverseTransformPoint(start), identity));
    spline.Nodes().Add(std::make_shared<Node>(railTransform->InverseTransformPoint(end), identity));
    // Comes last, so that the curve is built from both new nodes.
    spline.Compile();
}

namespace ZoneEditor {

namespace {
// Shared by both kinds of zone; only the types and the name differ. TZone and TTrigger must belong
// to the same kind, which nothing here checks.
template <class TZone, class TTrigger> Platform::SceneObject* CreateZone(const char* name) {
    Platform::SceneObject* zone = Platform::SceneObject::Create(name);
    SceneObjectExtensions::GetOrAddComponent<TZone>(zone);
    SceneObjectExtensions::GetOrAddComponent<ActionZoneTester>(zone);
    // The trigger is a rail event: it rides a follower of its own.
    SceneObjectExtensions::GetOrAddComponent<::Thornquill::CurveRuntime::CustomFollower>(zone);
    SceneObjectExtensions::GetOrAddComponent<TTrigger>(zone);
    // Uses the existing main container or creates one, so a zone can also be made in a scene that
    // has none.
    zone->GetTransform()->SetParent(
        ::Thornquill::CurveRuntime::CurveEditor::MainContainerCreator::GetOrCreateContainer(nullptr)->GetTransform(), true);
    return zone;
}
}  // namespace

Platform::SceneObject* ActionZoneEditorCreator::CreateDefensiveActionZoneEditor() {
    return CreateZone<DefensiveAction::DefensiveActionZone, DefensiveAction::DefensiveActionZoneTrigger>("Defensive Action Zone");
}

Platform::SceneObject* ActionZoneEditorCreator::CreateOffsensiveActionZoneEditor() {
    return CreateZone<OffensiveAction::OffensiveActionZone, OffensiveAction::OffensiveActionZoneTrigger>("Offensive Action Zone");
}

}  // namespace ZoneEditor

VELKORIA_COMPONENT(Zephon::Logic::ActionZones::ActionZoneTester);

}  // namespace Zephon::Logic::ActionZones

/*
 * Finds or makes the scene objects that hold a level's splines and followers, and equips them with
 * the components they need. The lookup goes by fixed persistent ids, and components are added when
 * absent, so repeated calls reuse what is there. The curve and follower containers ask for the
 * main container themselves, so callers need not create it first.
 */
#include "devtools/timeline/ContainerCreators.h"

#include "devtools/timeline/TimeLineSceneView.h"
#include "foundation/stagecore/extensions/SceneObjectExtensions.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "spline/curves/DefaultTimeController.h"
#include "spline/curves/FollowerController.h"
#include "spline/curves/MainContainer.h"
#include "spline/model/OrvaneSettings.h"

namespace Thornquill::CurveRuntime::CurveEditor {

using Thornquill::StageCore::SceneObjectExtensions;

Platform::SceneObject* MainContainerCreator::GetOrCreateContainer(Platform::Transform* parent) {
    Platform::SceneObject* container = SceneObjectExtensions::FindOrCreate(MainContainerId, "MainContainer", parent);
    SceneObjectExtensions::GetOrAddComponent<::Thornquill::CurveRuntime::MainContainer>(container);
    return container;
}

// Just a lookup, so asking never creates the container.
bool MainContainerCreator::DoesContainerExist() { return SceneObjectExtensions::Find(MainContainerId) != nullptr; }

Platform::SceneObject* CurveContainerCreator::GetOrCreateContainer(Platform::Transform* parent) {
    // This must be asked before FindOrCreate, since afterwards the container would exist in either
    // case. The answer decides about the new parent below.
    const bool existed = SceneObjectExtensions::Find(CurveContainerID, parent) != nullptr;
    Platform::SceneObject* container = SceneObjectExtensions::FindOrCreate(CurveContainerID, "CurvesContainer", parent);
    auto& settings = SceneObjectExtensions::GetOrAddComponent<::Orvane::Core::Settings::OrvaneSettingsBehaviour>(container)->Settings();
    // These values are written on every call, also for an existing container, so settings changed
    // in between return to 5, 100 and 2.
    settings.SetDefaultMappingStep(5.0f);
    settings.SetDistanceBetweenControlPoints(100.0f);
    settings.SetNumberOfControlPointsForNewSplines(2);
    settings.SetSplineContainerTransform(container->GetTransform());
    // A container found earlier keeps its place in the hierarchy; a new one moves below the main
    // container.
    if (!existed) container->GetTransform()->SetParent(MainContainerCreator::GetOrCreateContainer(parent)->GetTransform(), true);
    return container;
}

Platform::SceneObject* FollowerContainerCreator::GetOrCreateFollowerContainer(Platform::Transform* parent) {
    const bool existed = SceneObjectExtensions::Find(FollowerContainerID, parent) != nullptr;
    Platform::SceneObject* container = SceneObjectExtensions::FindOrCreate(FollowerContainerID, "FollowerContainer", parent);
    SceneObjectExtensions::GetOrAddComponent<::Thornquill::CurveRuntime::DefaultTimeController>(container);
    SceneObjectExtensions::GetOrAddComponent<::Thornquill::CurveRuntime::FollowerController>(container);
    // The view's Init looks for the FollowerController on its own object, so the two components
    // must share this container.
    SceneObjectExtensions::GetOrAddComponent<TimeLineSceneView>(container);
    if (!existed) container->GetTransform()->SetParent(MainContainerCreator::GetOrCreateContainer(parent)->GetTransform(), true);
    return container;
}

}  // namespace Thornquill::CurveRuntime::CurveEditor

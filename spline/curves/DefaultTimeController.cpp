/*
 * Runs a looping clock for the timeline: Awake finds or adds the controller, Start gives it a
 * usable time and Update adds the frame delta.
 */
#include "spline/curves/DefaultTimeController.h"

#include <cmath>

#include "platform/runtime/Application.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"

VELKORIA_COMPONENT(Thornquill::CurveRuntime::DefaultTimeController);

namespace Thornquill::CurveRuntime {

void DefaultTimeController::Awake() {
    FollowerController* controller = GetComponent<FollowerController>();
    if (!controller) controller = GetSceneObject()->AddComponent<FollowerController>();
    _followerController = controller;
}

void DefaultTimeController::Start() {
    if (!_followerController) return;
    if (Platform::Application::IsPlaying()) _followerController->SetGlobalTime(0.0f);
    // Outside play mode the present time is kept, unless it is NaN, which each later addition
    // would carry on.
    if (std::isnan(_followerController->GlobalTime())) _followerController->SetGlobalTime(0.0f);
}

void DefaultTimeController::Update() {
    if (!_followerController) return;
    float t = _followerController->GlobalTime() + Platform::Time::DeltaTime();
    if (t < 0.0f) t = 0.0f;
    // The overshoot is dropped at the loop: 9.9 plus 0.2 with an end of 10 gives 0, not 0.1.
    _followerController->SetGlobalTime(t < _followerController->GlobalEndTime() ? t : 0.0f);
}

}  // namespace Thornquill::CurveRuntime

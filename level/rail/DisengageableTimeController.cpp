/*
 * Drives the level timeline one frame at a time: Load collects the controllers, Start prepares the
 * timeline, and Update passes the frame time to Advance. Advance writes the new time back to the
 * follower controller, which holds the only copy of the current time. Follower, rail and
 * difficulty controllers are required for any progress, while the reload and transition
 * controllers are optional.
 */
#include "level/rail/DisengageableTimeController.h"

#include <cmath>

#include <fmt/format.h>

#include "level/controllers/ReloadController.h"
#include "level/controllers/TransitionController.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/controllers/RailController.h"
#include "spline/curves/DefaultTimeController.h"
#include "spline/curves/FollowerController.h"

namespace Zephon::Logic::Behaviours {

VELKORIA_COMPONENT(Zephon::Logic::Behaviours::DisengageableTimeController);

void DisengageableTimeController::Fields(Platform::FieldVisitor& v) { v("Restart", Restart); }

void DisengageableTimeController::Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) {
    if (!scriptContainer) return;
    scriptContainer->Take(_followerController, _reloadController, _railController, _transitionController,
                          _difficultyController);
}

void DisengageableTimeController::Start() {
    // The default clock on the same object is switched off so that two clocks do not drive one
    // timeline.
    if (auto* defaultClock = GetComponent<::Thornquill::CurveRuntime::DefaultTimeController>())
        defaultClock->SetEnabled(false);
    if (!_followerController) _followerController = GetComponent<::Thornquill::CurveRuntime::FollowerController>();
    if (!_followerController) return;
    // Outside play mode the time is kept unless it is NaN. A NaN would never go away, since adding
    // to it stays NaN and both range tests in Advance come out false.
    if (Platform::Application::IsPlaying() || std::isnan(_followerController->GlobalTime()))
        _followerController->SetGlobalTime(0.0f);
}

void DisengageableTimeController::Update() { Advance(Platform::Time::DeltaTime()); }

void DisengageableTimeController::Advance(float deltaTime) {
    auto* timeline = _followerController.Get();
    if (!timeline || !_railController || !_difficultyController) return;
    // The timeline stands still while a reload is running.
    if (_reloadController && _reloadController->IsReloading()) return;
    float end = timeline->GlobalEndTime();
    // An end time near zero means there is no rail to run; without this test the level would count
    // as finished at once.
    if (std::fabs(end) < 0.001f) return;
    float before = timeline->GlobalTime();
    // The factors multiply: 0.1 s at rail scale 0.5 and speed factor 1.2 moves the timeline by
    // 0.06.
    float t = before + deltaTime * _railController->RailTimeScale() * _difficultyController->SpeedFactor();
    if (t < 0.0f) t = 0.0f;
    if (t >= end - 0.001f) {
        std::string span = fmt::format("{} / {}", before, end);
        if (Restart) {
            Platform::Debug::Log("restart rail: " + span);
            // The callback may run after the timeline is gone, so it captures a Ref and tests it.
            Platform::Ref<::Thornquill::CurveRuntime::FollowerController> ref = timeline;
            if (_reloadController)
                _reloadController->ReloadLevel(false, false, [] {}, [ref] {
                    if (ref) ref->SetGlobalTime(0.0f);
                });
        } else {
            // The time is set to the exact end, and the clock is disabled so that later frames do
            // not ask for the transition again.
            t = end;
            SetEnabled(false);
            Platform::Debug::Log("End rail: " + span);
            if (_transitionController) _transitionController->TransitionToLevel(true);
        }
    }
    timeline->SetGlobalTime(t);
}

}  // namespace Zephon::Logic::Behaviours

/*
 * Measures frame rate in windows of about one second and turns the results into two offers to the
 * player. Update counts frames and passes each finished window to EvaluateWindow, which feeds the
 * slow-run counter and the running minimum, average and maximum. A long enough slow run pauses the
 * game and asks to lower graphics fidelity, while ShowHighFpsInfoWhenNecessary uses the
 * accumulated figures to offer full fidelity. Awake must come first, because it loads the two
 * stored settings that these checks read.
 */
#include "level/controllers/LevelPerformanceProfiler.h"

#include <algorithm>

#include "foundation/stagecore/persistence/Persistence.h"
#include "level/controllers/TimeController.h"
#include "level/controllers/ZephonLevel.h"
#include "platform/math/Math.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/services/Popups.h"
#include "presentation/performance/PerformanceManager.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/options/OptionsPersistence.h"
#include "progression/services/MessageQueue.h"

VELKORIA_COMPONENT(Zephon::Logic::Controllers::LevelPerformanceProfiler);

namespace Zephon::Logic::Controllers {

using ::Thornquill::StageCore::SaveSystem::Persistence;
using ::Zephon::Localization::LocalizationManager;
using ::Zephon::Localization::StaticResources;
using ::Zephon::MenuLogic::Options::OptionsPersistence;

namespace {
constexpr int c_minValidFps = 5;
constexpr int c_maxValidFps = 10000;
constexpr int c_slowFps = 24;
constexpr int c_slowWindowsBeforeWarning = 10;
}  // namespace

void LevelPerformanceProfiler::Awake() {
    _needsAutoGraphicsAdjustments = ::Zephon::Graphics::Performance::PerformanceManager::NeedsAutoGraphicsAdjusments();
    _userWantsAutoAdjustments = Persistence::Load<bool>(c_autoAdjustKey, true);
    _qualityWasReduced = Persistence::Load<bool>(c_qualityWasReducedKey, false);
}

void LevelPerformanceProfiler::Load(ZephonLevel* zephonLevel, std::shared_ptr<TimeController> timeController) {
    _zephonLevel = zephonLevel;
    _timeController = std::move(timeController);
}

void LevelPerformanceProfiler::Update() {
    _elapsedTime += Platform::Time::UnscaledDeltaTime();
    ++_frames;
    // A window ends on the first frame that reaches one second, and the excess is dropped: at 16
    // ms a frame it closes after 63 frames, 1.008 s, and counts as 63 fps.
    if (_elapsedTime < 1.0f) return;
    const int fps = _frames;
    _frames = 0;
    _elapsedTime = 0.0f;
    EvaluateWindow(fps);
}

void LevelPerformanceProfiler::EvaluateWindow(int fps) {
    // A window outside 5 to 10000 frames is dropped whole: it changes neither the statistics nor
    // the slow run.
    if (fps < c_minValidFps || fps > c_maxValidFps) return;
    CheckLowFpsAndWarn(fps);
    ++_measures;
    MinFps = std::min(MinFps, fps);
    // Running mean without stored samples; _measures is already raised, so the first window gives
    // its own value. After 60, a window of 30 gives 60 + (30 - 60) / 2 = 45.
    AvgFps += (static_cast<float>(fps) - AvgFps) / static_cast<float>(_measures);
    MaxFps = std::max(MaxFps, fps);
}

void LevelPerformanceProfiler::CheckLowFpsAndWarn(int fps) {
    if (!_needsAutoGraphicsAdjustments || !_userWantsAutoAdjustments->Value()) return;
    // One valid window of 25 or more ends the run; exactly 24 still counts as slow.
    if (fps > c_slowFps)
        _lowFpsMeasures = 0;
    else
        TrackLowFpsMeasure();
}

void LevelPerformanceProfiler::TrackLowFpsMeasure() {
    // Tested after the increment with a strict comparison, so the eleventh slow window of a run is
    // the first to ask.
    if (++_lowFpsMeasures > c_slowWindowsBeforeWarning) ShowLowFpsWarning();
}

void LevelPerformanceProfiler::ShowLowFpsWarning() {
    auto& options = OptionsPersistence::Options();
    const float fidelity = options.GraphicsFidelity();
    // Stops a second box while one is open, and skips the offer when fidelity has nothing left to
    // give up.
    if (_isLowFpsWarningShown || fidelity <= 0.0f) return;
    if (_timeController) _timeController->Pause();
    _isLowFpsWarningShown = true;
    // The answer may come after the level is gone: the flags and the options still take it.
    Platform::Ref<LevelPerformanceProfiler> self = this;
    auto timeController = _timeController;
    auto qualityWasReduced = _qualityWasReduced;
    auto autoAdjust = _userWantsAutoAdjustments;
    ShowMessageBox(
        LocalizationManager::GetStaticText(StaticResources::low_fps_warning_title),
        LocalizationManager::GetStaticText(StaticResources::low_fps_warning_message),
        [self, timeController, qualityWasReduced, fidelity] {
            // The average is read when the player answers, not when the box opens. A slower level
            // costs more: at 20 fps a fidelity of 0.8 drops by 5 / 20 to 0.55, at 10 fps to 0.3.
            // Without an average it goes to 0.
            const float average = self ? self->AvgFps : 0.0f;
            const float reduced = average > 0.0f ? fidelity - 5.0f / average : 0.0f;
            OptionsPersistence::Options().SetGraphicsFidelity(Platform::Math::Clamp01(reduced));
            qualityWasReduced->SetValue(true);
            if (self) {
                // Another offer now needs a full new run of slow windows.
                self->_lowFpsMeasures = 0;
                if (auto* level = self->_zephonLevel.Get()) level->AdjustQuality();
                self->_isLowFpsWarningShown = false;
            }
            if (timeController) timeController->Resume();
        },
        [self, timeController, autoAdjust] {
            // Declining turns off both offers, since ShowHighFpsInfoWhenNecessary reads the same
            // setting.
            autoAdjust->SetValue(false);
            if (self) self->_isLowFpsWarningShown = false;
            if (timeController) timeController->Resume();
        });
}

void LevelPerformanceProfiler::ShowHighFpsInfoWhenNecessary() {
    if (!_userWantsAutoAdjustments->Value() || _qualityWasReduced->Value()) return;
    // With no valid window yet AvgFps is 0, so nothing is offered. A single window under 55 blocks
    // the offer even at an average of 60.
    if (OptionsPersistence::Options().GraphicsFidelity() >= 1.0f || AvgFps < 58.0f || MinFps < 55) return;
    Platform::Ref<ZephonLevel> level = _zephonLevel;
    auto autoAdjust = _userWantsAutoAdjustments;
    ShowMessageBox(
        LocalizationManager::GetStaticText(StaticResources::high_fps_info_title),
        LocalizationManager::GetStaticText(StaticResources::high_fps_info_message),
        [level] {
            OptionsPersistence::Options().SetGraphicsFidelity(1.0f);
            if (level) level->AdjustQuality();
        },
        [autoAdjust] { autoAdjust->SetValue(false); });
}

void LevelPerformanceProfiler::ShowMessageBox(const std::string& title, const std::string& message,
                                              std::function<void()> yesAction, std::function<void()> noAction) {
    auto popup = Platform::Services::MessagePopup::Create(title, message);
    popup->AddButton(LocalizationManager::GetStaticText(StaticResources::yes_button), std::move(yesAction));
    popup->AddButton(LocalizationManager::GetStaticText(StaticResources::no_button), std::move(noAction));
    ::Zephon::MenuLogic::Alerts::MessageQueue::EnqueueShow(popup);
}

}  // namespace Zephon::Logic::Controllers

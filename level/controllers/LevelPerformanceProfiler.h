#pragma once
#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "foundation/stagecore/persistence/IPersistentObject.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Zephon::Logic::Controllers {

class TimeController;
class ZephonLevel;

// The level's frame rate in windows of one second of real time. Where the platform wants
// automatic adjustment it offers lower fidelity after a run of slow windows, and at the end of
// a level that ran well at reduced fidelity it offers full fidelity back.
class LevelPerformanceProfiler : public Platform::Behaviour {
public:
    static constexpr const char* c_autoAdjustKey = "LevelPerformanceProfiler.AutoAdjust";
    static constexpr const char* c_qualityWasReducedKey = "LevelPerformanceProfiler.QualityWasReduced";

    int MinFps = INT_MAX;
    float AvgFps = 0.0f;
    int MaxFps = INT_MIN;

    void Awake() override;
    void Update() override;
    void Load(ZephonLevel* zephonLevel, std::shared_ptr<TimeController> timeController);

    // One finished window of fps frames.
    void EvaluateWindow(int fps);
    void CheckLowFpsAndWarn(int fps);
    void TrackLowFpsMeasure();
    void ShowHighFpsInfoWhenNecessary();
    static void ShowMessageBox(const std::string& title, const std::string& message, std::function<void()> yesAction,
                               std::function<void()> noAction);

    int LowFpsMeasures() const { return _lowFpsMeasures; }
    bool IsLowFpsWarningShown() const { return _isLowFpsWarningShown; }

private:
    void ShowLowFpsWarning();

    int _measures = 0;
    int _lowFpsMeasures = 0;
    int _frames = 0;
    float _elapsedTime = 0.0f;
    bool _needsAutoGraphicsAdjustments = false;
    std::shared_ptr<::Thornquill::StageCore::SaveSystem::IPersistentObject<bool>> _userWantsAutoAdjustments;
    std::shared_ptr<::Thornquill::StageCore::SaveSystem::IPersistentObject<bool>> _qualityWasReduced;
    Platform::Ref<ZephonLevel> _zephonLevel;
    std::shared_ptr<TimeController> _timeController;
    bool _isLowFpsWarningShown = false;
};

}  // namespace Zephon::Logic::Controllers

#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/stagecore/timers/SchedulerTask.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "spline/model/OrvaneSettings.h"
#include "spline/model/SplinePoint.h"

namespace Orvane::Rendering::Behaviours {
class SplineRenderer;
}

namespace Orvane::Core::Utilities {

class IFrameByFrameEnumerable {
public:
    virtual ~IFrameByFrameEnumerable() = default;
    // True while more steps remain.
    virtual bool MoveNext() = 0;
};

// Steps an enumeration one element at a time and hands its last element to the action at the
// end. The enumeration is a producer that gives the next element, or none at its end. An
// enumeration without elements ends without calling the action.
template <class T>
class FrameByFrameEnumerableHolder : public IFrameByFrameEnumerable {
public:
    FrameByFrameEnumerableHolder(std::function<std::optional<T>()> enumerable, std::function<void(T)> resultAction)
        : _resultAction(std::move(resultAction)), _enumerator(std::move(enumerable)) {}

    bool MoveNext() override {
        if (auto next = _enumerator()) {
            _last = std::move(next);
            return true;
        }
        if (_last && _resultAction) _resultAction(*_last);
        return false;
    }

private:
    std::function<void(T)> _resultAction;
    std::function<std::optional<T>()> _enumerator;
    std::optional<T> _last;
};

// Runs one step of one queued enumeration per frame tick, in arrival order.
class FrameByFrameEnumerator : public Platform::Behaviour {
public:
    void Awake() override { EnsureTask(); }
    void OnDestroy() override;
    void EnumerateForResult(std::shared_ptr<IFrameByFrameEnumerable> frameByFrameEnumerable);

private:
    void EnsureTask();
    void Step();

    std::deque<std::shared_ptr<IFrameByFrameEnumerable>> _frameByFrameEnumerables;
    std::shared_ptr<Thornquill::StageCore::Timers::SchedulerTask> _task;
};

class OrvaneFactory {
public:
    OrvaneFactory() = delete;
    static ::Orvane::Core::Settings::OrvaneSettingsBehaviour* Settings() { return _settings.Get(); }
    static ::Orvane::Rendering::Behaviours::SplineRenderer* CreateCurve(const std::vector<Platform::Vector3>& points);
    static ::Orvane::Rendering::Behaviours::SplineRenderer* CreateCurve(
        const std::vector<::Orvane::Core::Spline::Data::SplinePoint>& points);
    static ::Orvane::Core::Settings::OrvaneSettingsBehaviour* AddOrGetOrvaneSetttings();

private:
    static Platform::Ref<::Orvane::Core::Settings::OrvaneSettingsBehaviour> _settings;
};

class MathfExtensions {
public:
    MathfExtensions() = delete;
    // p on the segment l1–l2, within 0.01.
    static bool IsPointOnLine(const Platform::Vector3& p, const Platform::Vector3& l1, const Platform::Vector3& l2);
};

// A stopwatch for timing pieces of code during development.
class PerformanceProfiling {
public:
    PerformanceProfiling() = delete;
    static void StartProfiling(const std::string& methodName);
    static void StopProfiling();
    // The results, the longest first.
    static void PrintProfling();
    static const std::vector<std::pair<float, std::string>>& Results() { return _results; }

private:
    static float _timeNow;
    static std::vector<std::pair<float, std::string>> _results;
    static std::string _currentMethodName;
};

template <class T>
class Enumerator {
public:
    virtual ~Enumerator() = default;
    virtual const std::vector<T>& Values() const = 0;
    const T& operator[](int index) const { return Values()[static_cast<size_t>(index)]; }
    int Count() const { return static_cast<int>(Values().size()); }
    auto begin() const { return Values().begin(); }
    auto end() const { return Values().end(); }
};

}  // namespace Orvane::Core::Utilities

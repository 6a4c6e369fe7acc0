/*
 * Gathers independent helpers: work spread over frame ticks, spline creation from code, a
 * point-on-segment test and a stopwatch. Queued enumerations wait in a list that one scheduler
 * task advances. CreateCurve obtains the settings before it builds a spline, because they name the
 * container under which the spline is placed.
 */
#include "spline/model/ToolkitUtilities.h"

#include <algorithm>

#include <fmt/format.h>

#include "foundation/stagecore/timers/Scheduler.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Exceptions.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "spline/model/SplineBehaviour.h"
#include "spline/rendering/AuthoringTools.h"
#include "spline/rendering/SplineRenderer.h"

VELKORIA_COMPONENT(Orvane::Core::Utilities::FrameByFrameEnumerator);

namespace Orvane::Core::Utilities {

using ::Orvane::Core::Settings::OrvaneSettingsBehaviour;

void FrameByFrameEnumerator::EnsureTask() {
    if (_task) return;
    // The callback tests this reference before it steps, so a tick that comes after the component
    // is gone does nothing.
    Platform::Ref<FrameByFrameEnumerator> self(this);
    _task = Thornquill::StageCore::Timers::Scheduler::Instance().StartEvery(
        0.0f, [self] { if (self) self->Step(); }, true, true);
}

void FrameByFrameEnumerator::OnDestroy() {
    if (_task) _task->Stop();
    _task.reset();
}

void FrameByFrameEnumerator::EnumerateForResult(std::shared_ptr<IFrameByFrameEnumerable> frameByFrameEnumerable) {
    // Work can be queued before Awake has run; the task is started here if needed, and a running
    // one is kept.
    EnsureTask();
    _frameByFrameEnumerables.push_back(std::move(frameByFrameEnumerable));
}

void FrameByFrameEnumerator::Step() {
    if (_frameByFrameEnumerables.empty()) return;
    // Held while it runs, so a result action that queues more cannot pull it away.
    auto head = _frameByFrameEnumerables.front();
    // New work is appended at the back, so the front is still the finished entry even if its
    // result action queued more.
    if (!head->MoveNext()) _frameByFrameEnumerables.pop_front();
}

Platform::Ref<OrvaneSettingsBehaviour> OrvaneFactory::_settings;

::Orvane::Rendering::Behaviours::SplineRenderer* OrvaneFactory::CreateCurve(const std::vector<Platform::Vector3>& points) {
    std::vector<::Orvane::Core::Spline::Data::SplinePoint> splinePoints;
    splinePoints.reserve(points.size());
    for (const auto& p : points) splinePoints.emplace_back(p, Platform::QuatIdentity());
    return CreateCurve(splinePoints);
}

::Orvane::Rendering::Behaviours::SplineRenderer* OrvaneFactory::CreateCurve(
    const std::vector<::Orvane::Core::Spline::Data::SplinePoint>& points) {
    _settings = AddOrGetOrvaneSetttings();
    // Counted before the new spline exists: with three spline behaviours found, the next is named
    // Spline_3.
    const auto count = Platform::FindAllOfType<::Orvane::Core::Spline::SplineBehaviour>(false).size();
    Platform::SceneObject* o = ::Orvane::Rendering::Utilities::SplineSceneObjectFactory::Create(
        "Spline_" + std::to_string(count), &_settings->Settings(), points);
    return o->GetComponent<::Orvane::Rendering::Behaviours::SplineRenderer>();
}

OrvaneSettingsBehaviour* OrvaneFactory::AddOrGetOrvaneSetttings() {
    auto existing = Platform::FindAllOfType<OrvaneSettingsBehaviour>(false);
    // Two settings objects would leave it open which one applies, so this is an error rather than
    // a choice.
    if (existing.size() > 1) throw Platform::InvalidOperationException("Sequence contains more than one element");
    if (existing.size() == 1) return existing[0];
    Platform::SceneObject* container = Platform::SceneObject::Find("SplinesContainer");
    if (!container) container = Platform::SceneObject::Create("SplinesContainer");
    auto* settings = container->AddComponent<OrvaneSettingsBehaviour>();
    // SplineSceneObjectFactory::Create parents new splines to this transform. Settings that
    // already existed are returned above with their own container unchanged.
    settings->Settings().SetSplineContainerTransform(container->GetTransform());
    return settings;
}

bool MathfExtensions::IsPointOnLine(const Platform::Vector3& p, const Platform::Vector3& l1, const Platform::Vector3& l2) {
    // The tolerance applies to the extra length of the detour through p, not to its distance from
    // the line: on a segment 10 long, a point 0.1 beside the middle adds about 0.002 and passes.
    return std::abs(Platform::Distance(l1, l2) - (Platform::Distance(l1, p) + Platform::Distance(p, l2))) < 0.01f;
}

float PerformanceProfiling::_timeNow = 0.0f;
std::vector<std::pair<float, std::string>> PerformanceProfiling::_results;
std::string PerformanceProfiling::_currentMethodName;

void PerformanceProfiling::StartProfiling(const std::string& methodName) {
    // There is one name and one start time, so measurements cannot be nested: a second start
    // replaces the first.
    _currentMethodName = methodName;
    _timeNow = Platform::Time::RealtimeSinceStartup();
}

void PerformanceProfiling::StopProfiling() {
    _results.emplace_back(Platform::Time::RealtimeSinceStartup() - _timeNow, _currentMethodName);
}

void PerformanceProfiling::PrintProfling() {
    Platform::Debug::Log("-------- Profiling Results --------");
    // Sorting a copy leaves Results in recording order.
    auto sorted = _results;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Times are kept in seconds, so 0.25 prints as 250ms.
    for (const auto& [elapsed, name] : sorted) Platform::Debug::Log(fmt::format("{0}: {1}ms", name, elapsed * 1000.0f));
}

}  // namespace Orvane::Core::Utilities

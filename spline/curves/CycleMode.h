#pragma once
#include "platform/core/EnumNames.h"

namespace Thornquill::CurveRuntime {

// How a follower's end time is found: stored (Custom), from one or two passes along its spline,
// or with the timeline's end (Max). A custom follower with Once raises its one-time event.
enum class CycleMode : int { Custom = 0, Once = 1, Twice = 2, Max = 3 };

}  // namespace Thornquill::CurveRuntime

VELKORIA_ENUM_NAMES(Thornquill::CurveRuntime::CycleMode, {Thornquill::CurveRuntime::CycleMode::Custom, "Custom"},
                    {Thornquill::CurveRuntime::CycleMode::Once, "Once"},
                    {Thornquill::CurveRuntime::CycleMode::Twice, "Twice"},
                    {Thornquill::CurveRuntime::CycleMode::Max, "Max"});

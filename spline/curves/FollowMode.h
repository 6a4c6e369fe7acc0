#pragma once
#include "platform/core/EnumNames.h"

namespace Thornquill::CurveRuntime {

// Direction of travel along the spline over the passes of a curve follower.
enum class FollowMode : int { Forward = 0, Backward = 1, PingPong = 2, PongPing = 3 };

}  // namespace Thornquill::CurveRuntime

VELKORIA_ENUM_NAMES(Thornquill::CurveRuntime::FollowMode, {Thornquill::CurveRuntime::FollowMode::Forward, "Forward"},
                    {Thornquill::CurveRuntime::FollowMode::Backward, "Backward"},
                    {Thornquill::CurveRuntime::FollowMode::PingPong, "PingPong"},
                    {Thornquill::CurveRuntime::FollowMode::PongPing, "PongPing"});

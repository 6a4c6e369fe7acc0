#pragma once

namespace Thornquill::CurveRuntime {

// A script beside a custom follower with cycle mode Once: receives one event when the timeline
// passes the middle of the follower's span.
class ICustomFollowerEvent {
public:
    virtual ~ICustomFollowerEvent() = default;
    // When the timeline is loaded or the level reloaded.
    virtual void OnInit() = 0;
    virtual void OnEvent() = 0;
};

// A script beside a custom follower with any other cycle mode: receives the local time 0..1
// whenever it changes.
class ICustomFollowerUpdate {
public:
    virtual ~ICustomFollowerUpdate() = default;
    virtual void OnInit() = 0;
    virtual void OnUpdate(float t) = 0;
};

// Marks update scripts that also run while a level is being edited.
class ICustomFollowerExecuteInEditMode {
public:
    virtual ~ICustomFollowerExecuteInEditMode() = default;
};

}  // namespace Thornquill::CurveRuntime

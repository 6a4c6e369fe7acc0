/*
 * Records input calls as closures in a queue with one list per coming frame, and plays them into
 * the state kept in _held. Each Fill takes the front list, runs it on _held and copies the result
 * into the engine's frame. Arguments such as button and key are checked when the call is made, but
 * whether a finger is down is only known when the closure runs, so that warning appears during
 * Fill. Queries about fingers read _held and therefore see the state after the latest Fill, not
 * what is still queued.
 */
#include "platform/input/ScriptedInputSource.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/Exceptions.h"

namespace Platform {

namespace {
ButtonState& MouseButton(std::array<ButtonState, 3>& buttons, int button) {
    if (button < 0 || button >= 3) throw ArgumentOutOfRangeException("button");
    return buttons[static_cast<size_t>(button)];
}
// None is refused along with values outside the enum, because the key later indexes the keys array
// directly.
void CheckKey(KeyCode key) {
    const int i = static_cast<int>(key);
    if (i <= static_cast<int>(KeyCode::None) || i >= KeyCodeCount) throw ArgumentOutOfRangeException("key");
}
void WarnNotDown(int fingerId) {
    Debug::LogWarning("ScriptedInputSource: finger " + std::to_string(fingerId) + " is not down");
}
}  // namespace

// Frame 0 is the front of the queue. Queueing for frame 2 on an empty queue adds three lists and
// uses the last, leaving two frames without actions.
void ScriptedInputSource::Queue(int frame, Action action) {
    if (frame < 0) throw ArgumentOutOfRangeException("frame");
    while (static_cast<int>(_frames.size()) <= frame) _frames.emplace_back();
    _frames[static_cast<size_t>(frame)].push_back(std::move(action));
}

// Fingers that ended or were canceled are skipped, so the same id can go down again in the frame
// that released it, as a second entry.
ScriptedInputSource::Finger* ScriptedInputSource::FindFinger(Held& held, int fingerId) {
    for (auto& f : held.fingers)
        if (f.id == fingerId && !f.ended && !f.canceled) return &f;
    return nullptr;
}

void ScriptedInputSource::TouchDown(Vector2 position, int fingerId, int frame) {
    Queue(frame, [position, fingerId](Held& h) {
        if (Finger* f = FindFinger(h, fingerId)) {
            f->position = position;  // already down: a move
            return;
        }
        // frameStart equals position and began is set, so Fill reports a new finger without
        // movement.
        h.fingers.push_back(Finger{fingerId, position, position, true, false, false});
    });
}

void ScriptedInputSource::TouchMove(Vector2 position, int fingerId, int frame) {
    Queue(frame, [position, fingerId](Held& h) {
        if (Finger* f = FindFinger(h, fingerId)) f->position = position;
        else WarnNotDown(fingerId);
    });
}

void ScriptedInputSource::TouchUp(int fingerId, int frame) {
    Queue(frame, [fingerId](Held& h) {
        if (Finger* f = FindFinger(h, fingerId)) f->ended = true;
        else WarnNotDown(fingerId);
    });
}

void ScriptedInputSource::TouchCancel(int fingerId, int frame) {
    Queue(frame, [fingerId](Held& h) {
        if (Finger* f = FindFinger(h, fingerId)) f->canceled = true;
        else WarnNotDown(fingerId);
    });
}

void ScriptedInputSource::MouseMove(Vector2 position, int frame) {
    Queue(frame, [position](Held& h) { h.mouse = position; });
}

void ScriptedInputSource::MouseDown(int button, int frame) {
    MouseButton(_held.mouseButtons, button);  // validate now, where the caller can see it
    Queue(frame, [button](Held& h) {
        auto& b = MouseButton(h.mouseButtons, button);
        b.held = true;
        b.down = true;
    });
}

void ScriptedInputSource::MouseUp(int button, int frame) {
    MouseButton(_held.mouseButtons, button);
    Queue(frame, [button](Held& h) {
        auto& b = MouseButton(h.mouseButtons, button);
        // Releasing a button that is not held gives no up edge. Pressed and released in one frame,
        // it has both down and up set and held false.
        if (b.held) b.up = true;
        b.held = false;
    });
}

void ScriptedInputSource::KeyDown(KeyCode key, int frame) {
    CheckKey(key);
    Queue(frame, [key](Held& h) {
        auto& k = h.keys[static_cast<size_t>(key)];
        k.held = true;
        k.down = true;
    });
}

void ScriptedInputSource::KeyUp(KeyCode key, int frame) {
    CheckKey(key);
    Queue(frame, [key](Held& h) {
        auto& k = h.keys[static_cast<size_t>(key)];
        if (k.held) k.up = true;
        k.held = false;
    });
}

// held is not touched, so a key that was up shows both edges in one frame without ever reading as
// held.
void ScriptedInputSource::KeyPress(KeyCode key, int frame) {
    CheckKey(key);
    Queue(frame, [key](Held& h) {
        auto& k = h.keys[static_cast<size_t>(key)];
        k.down = true;
        k.up = true;
    });
}

// A known axis is overwritten in place, so each name appears once in the list.
void ScriptedInputSource::SetAxis(std::string name, float value, int frame) {
    Queue(frame, [name = std::move(name), value](Held& h) {
        for (auto& [n, v] : h.axes)
            if (n == name) {
                v = value;
                return;
            }
        h.axes.emplace_back(name, value);
    });
}

bool ScriptedInputSource::IsFingerDown(int fingerId) const {
    return std::any_of(_held.fingers.begin(), _held.fingers.end(),
                       [&](const Finger& f) { return f.id == fingerId && !f.ended && !f.canceled; });
}

// With fingers 0 and 2 down this gives 1. A queued TouchDown does not count yet, so two calls
// before the next Fill return the same id.
int ScriptedInputSource::FreeFingerId() const {
    int id = 0;
    while (IsFingerDown(id)) ++id;
    return id;
}

void ScriptedInputSource::Clear() {
    _frames.clear();
    _held = Held{};
}

// The order matters: old edges are cleared before the actions run, because the actions set the
// edges this frame reports.
void ScriptedInputSource::Fill(InputFrame& frame) {
    auto& h = _held;
    // What ended in the previous frame is gone now; edges last one frame.
    std::erase_if(h.fingers, [](const Finger& f) { return f.ended || f.canceled; });
    for (auto& f : h.fingers) {
        // Movement is measured from here, so several moves in one frame add up to one delta.
        f.frameStart = f.position;
        f.began = false;
    }
    for (auto& b : h.mouseButtons) b.down = b.up = false;
    for (auto& k : h.keys) k.down = k.up = false;

    if (!_frames.empty()) {
        auto actions = std::move(_frames.front());
        _frames.pop_front();
        for (auto& a : actions) a(h);
    }

    for (auto& f : h.fingers) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        t.deltaPosition = f.began ? Vector2(0.0f) : f.position - f.frameStart;
        // The first match wins: a finger both ended and canceled reports Canceled, and one that
        // began and ended reports Ended.
        if (f.canceled) t.phase = TouchPhase::Canceled;
        else if (f.ended) t.phase = TouchPhase::Ended;
        else if (f.began) t.phase = TouchPhase::Began;
        else if (f.position != f.frameStart) t.phase = TouchPhase::Moved;
        else t.phase = TouchPhase::Stationary;
        // Touches and axes are appended to what the frame already holds, while mouse, buttons and
        // keys replace it.
        frame.touches.push_back(t);
    }
    frame.mousePosition = h.mouse;
    frame.mouseButtons = h.mouseButtons;
    frame.keys = h.keys;
    for (auto& a : h.axes) frame.axes.push_back(a);
}

}  // namespace Platform

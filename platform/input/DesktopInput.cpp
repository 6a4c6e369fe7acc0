/*
 * Turns window events into calls on a ScriptedInputSource, which then fills the game's input
 * frames. Feed passes keys, fingers and sticks on at once, while mouse button changes are
 * scheduled for a pending frame whose index is the length of _earlierFrames. Each Fill plays out
 * one pending frame, so mouse events that arrive together may take several calls. The lists of
 * held keys, buttons and fingers filter out repeated or unmatched events and tell ReleaseAll what
 * to let go.
 */
#include "platform/input/DesktopInput.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Screen.h"

namespace Platform {

DesktopEvent DesktopEvent::MouseMove(Vector2 position) {
    DesktopEvent e;
    e.kind = Kind::MouseMotion;
    e.position = position;
    return e;
}

DesktopEvent DesktopEvent::MouseDown(int button, Vector2 position) {
    DesktopEvent e = MouseMove(position);
    e.kind = Kind::MouseButtonDown;
    e.button = button;
    return e;
}

DesktopEvent DesktopEvent::MouseUp(int button, Vector2 position) {
    DesktopEvent e = MouseDown(button, position);
    e.kind = Kind::MouseButtonUp;
    return e;
}

DesktopEvent DesktopEvent::Wheel(Vector2 steps) {
    DesktopEvent e;
    e.kind = Kind::MouseWheel;
    e.wheel = steps;
    return e;
}

DesktopEvent DesktopEvent::Key(KeyCode key, bool down) {
    DesktopEvent e;
    e.kind = down ? Kind::KeyDown : Kind::KeyUp;
    e.key = key;
    return e;
}

DesktopEvent DesktopEvent::Finger(Kind kind, int64_t finger, Vector2 normalized) {
    DesktopEvent e;
    e.kind = kind;
    e.finger = finger;
    e.position = normalized;
    return e;
}

DesktopEvent DesktopEvent::Axis(Stick stick, float value) {
    DesktopEvent e;
    e.kind = Kind::GamepadAxis;
    e.stick = stick;
    e.value = value;
    return e;
}

DesktopEvent DesktopEvent::GamepadButton(int button, bool down) {
    DesktopEvent e;
    e.kind = down ? Kind::GamepadButtonDown : Kind::GamepadButtonUp;
    e.button = button;
    return e;
}

// Both sizes are kept at 1 or more, because ToPixels divides by the window size.
void DesktopInput::SetWindowSize(Vector2 windowSize, Vector2 pixelSize) {
    _windowSize = glm::max(windowSize, Vector2(1.0f));
    _pixelSize = glm::max(pixelSize, Vector2(1.0f));
}

// A size with either side below 1 becomes zero as a whole, which is why ScreenSize need only test
// x.
void DesktopInput::SetScreenSize(Vector2 screenSize) {
    _screenSize = screenSize.x >= 1.0f && screenSize.y >= 1.0f ? screenSize : Vector2(0.0f);
}

Vector2 DesktopInput::ScreenSize() const { return _screenSize.x > 0.0f ? _screenSize : _pixelSize; }

// Scales to drawable pixels, flips y, then undoes the letterbox. With an 800x600 window and
// 1600x1200 pixels, (100, 50) scales to (200, 100) and flips to (200, 1100). A point in a bar
// comes out negative or beyond the screen size.
Vector2 DesktopInput::ToPixels(Vector2 window) const {
    const Vector2 p = window * (_pixelSize / _windowSize);
    const Vector2 fromBottom(p.x, _pixelSize.y - p.y);
    const Vector2 screen = ScreenSize();
    if (screen == _pixelSize) return fromBottom;
    const Rect shown = Screen::FitInto(static_cast<int>(screen.x), static_cast<int>(screen.y),
                                       static_cast<int>(_pixelSize.x), static_cast<int>(_pixelSize.y));
    return (fromBottom - shown.Position()) * screen / shown.Size();
}

int DesktopInput::FingerId(int64_t finger) const {
    for (const Finger& f : _fingers)
        if (f.device == finger) return f.id;
    return -1;
}

// Closes the latest pending frame at the present mouse position. The flags restart because they
// describe only the new latest frame, while the held buttons carry over.
void DesktopInput::OpenFrame() {
    _earlierFrames.push_back(_mouse);
    _buttonChanged = {};
    _pressed = _movedHeld = false;
}

void DesktopInput::MouseMotion(Vector2 position) {
    if (_heldButtons.empty()) {
        _mouse = position;
        return;
    }
    // The press frame keeps the position of the press. For a press at x 10 and motions to 20 and
    // 30, the first frame shows 10 and the second 30: OpenFrame clears _pressed, so the second
    // motion opens no further frame.
    if (_pressed) OpenFrame();
    _mouse = position;
    _movedHeld = true;
}

void DesktopInput::MouseEdge(int button, bool down, Vector2 position) {
    const bool held = std::find(_heldButtons.begin(), _heldButtons.end(), button) != _heldButtons.end();
    if (down == held) return;
    const size_t b = static_cast<size_t>(button);
    // With nothing pending, a press and release without motion between them get frames 0 and 1.
    // With held motion between them they get 0 and 2, as the motion has frame 1 to itself.
    if (_buttonChanged[b] || (!down && _movedHeld)) OpenFrame();
    _buttonChanged[b] = true;
    _pressed = _pressed || down;
    _mouse = position;
    const int frame = static_cast<int>(_earlierFrames.size());
    const Vector2 at = ToPixels(_mouse);
    _script.MouseMove(at, frame);
    if (down) {
        _heldButtons.push_back(button);
        _script.MouseDown(button, frame);
    } else {
        std::erase(_heldButtons, button);
        _script.MouseUp(button, frame);
    }
}

void DesktopInput::Feed(const DesktopEvent& e) {
    using Kind = DesktopEvent::Kind;
    switch (e.kind) {
        case Kind::MouseMotion: MouseMotion(e.position); break;
        case Kind::MouseButtonDown:
        case Kind::MouseButtonUp:
            if (e.button >= 0 && e.button <= 2) MouseEdge(e.button, e.kind == Kind::MouseButtonDown, e.position);
            break;
        case Kind::MouseWheel: _wheel += e.wheel; break;
        case Kind::KeyDown:
        case Kind::KeyUp: {
            const int i = static_cast<int>(e.key);
            if (i <= 0 || i >= KeyCodeCount) break;
            const bool held = std::find(_heldKeys.begin(), _heldKeys.end(), e.key) != _heldKeys.end();
            // Held keys repeat their key-down events; only the first one is a press.
            if (e.kind == Kind::KeyDown && !held) {
                _heldKeys.push_back(e.key);
                _script.KeyDown(e.key);
            } else if (e.kind == Kind::KeyUp && held) {
                std::erase(_heldKeys, e.key);
                _script.KeyUp(e.key);
            }
            break;
        }
        case Kind::FingerDown: {
            const Vector2 at = ToPixels(e.position * _windowSize);
            if (int id = FingerId(e.finger); id >= 0) {
                _script.TouchMove(at, id);
                break;
            }
            // The lowest id neither down now nor still reported as down until the next frame.
            int id = 0;
            auto taken = [&](int candidate) {
                return _script.IsFingerDown(candidate) ||
                       std::any_of(_fingers.begin(), _fingers.end(),
                                   [&](const Finger& f) { return f.id == candidate; });
            };
            while (taken(id)) ++id;
            _fingers.push_back(Finger{e.finger, id});
            _script.TouchDown(at, id);
            break;
        }
        case Kind::FingerMotion:
        case Kind::FingerUp: {
            const int id = FingerId(e.finger);
            // Fingers cancelled by ReleaseAll may still send events; these are ignored until the
            // finger's next FingerDown.
            if (id < 0) break;
            const Vector2 at = ToPixels(e.position * _windowSize);
            _script.TouchMove(at, id);
            if (e.kind == Kind::FingerUp) {
                _script.TouchUp(id);
                std::erase_if(_fingers, [&](const Finger& f) { return f.device == e.finger; });
            }
            break;
        }
        case Kind::GamepadAxis: {
            // Values outside the dead zone are not rescaled: 0.14 reads as 0, while 0.2 stays 0.2.
            // The y axis is negated below, so 0.5 downward becomes -0.5.
            const float v = std::abs(e.value) < DeadZone ? 0.0f : std::clamp(e.value, -1.0f, 1.0f);
            if (e.stick == DesktopEvent::Stick::LeftX) _script.SetAxis("MoveJoyX", v);
            else
                _script.SetAxis("MoveJoyY", -v);
            break;
        }
        case Kind::GamepadButtonDown:
        case Kind::GamepadButtonUp:
            // Going through Feed as a key puts the button in _heldKeys, so repeats are dropped and
            // ReleaseAll lets it go.
            if (e.button == DesktopEvent::GamepadA)
                Feed(DesktopEvent::Key(KeyCode::JoystickButton0, e.kind == Kind::GamepadButtonDown));
            break;
    }
}

void DesktopInput::ReleaseAll() {
    for (KeyCode k : _heldKeys) _script.KeyUp(k);
    const int frame = static_cast<int>(_earlierFrames.size());
    for (int b : _heldButtons) _script.MouseUp(b, frame);
    for (const Finger& f : _fingers) _script.TouchCancel(f.id);
    // With the lists empty, a release that arrives later finds nothing held and is dropped.
    _heldKeys.clear();
    _heldButtons.clear();
    _fingers.clear();
    _script.SetAxis("MoveJoyX", 0.0f);
    _script.SetAxis("MoveJoyY", 0.0f);
}

void DesktopInput::Fill(InputFrame& frame) {
    // Again: the window or the resolution may have changed.
    if (_earlierFrames.empty()) {
        _script.MouseMove(ToPixels(_mouse));
        // This frame is being played now, so the next mouse event starts a fresh frame 0 with
        // nothing changed yet.
        _buttonChanged = {};
        _pressed = _movedHeld = false;
    } else {
        _script.MouseMove(ToPixels(_earlierFrames.front()));
        // The flags stay as they are, since they belong to the latest pending frame, which is
        // still to be played.
        _earlierFrames.erase(_earlierFrames.begin());
    }
    _script.Fill(frame);
    frame.mouseScrollDelta = _wheel;
    _wheel = Vector2(0.0f);
}

}  // namespace Platform

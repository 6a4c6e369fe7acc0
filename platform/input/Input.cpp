#include "platform/input/Input.h"

#include <cmath>
#include <set>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ProjectSettings.h"
#include "platform/input/NativeMessages.h"
#include "platform/math/ProcessState.h"

namespace Platform {

namespace {
struct InputState {
    std::shared_ptr<InputSource> source;
    InputFrame current, previous;
    PrimaryPointer pointer;
    std::set<std::string, std::less<>> reportedMissing;  // "Axis x" and "Button x" said once
};
InputState& S() {
    static InputState s;
    return s;
}

const ButtonState& Mouse(int button) {
    static const ButtonState none;
    return button >= 0 && button < 3 ? S().current.mouseButtons[static_cast<size_t>(button)] : none;
}

const ButtonState& KeyState(KeyCode key) {
    static const ButtonState none;
    int i = static_cast<int>(key);
    if (key >= KeyCode::Mouse0 && key <= KeyCode::Mouse2) return Mouse(i - static_cast<int>(KeyCode::Mouse0));
    return i > 0 && i < KeyCodeCount ? S().current.keys[static_cast<size_t>(i)] : none;
}

KeyCode NamedKey(std::string_view name) {
    auto key = KeyFromName(name);
    if (!key) throw ArgumentException("Input Key named: " + std::string(name) + " is unknown");
    return *key;
}

// Key names in the project settings that name no key simply never read as pressed.
const ButtonState& SettingsKey(const std::string& name) {
    static const ButtonState none;
    auto key = KeyFromName(name);
    return key ? KeyState(*key) : none;
}

// The first read of an axis or button the settings lack raises; a game that polls it every
// frame would otherwise log the same error every frame. Later reads find it idle.
void ReportMissing(const char* kind, std::string_view name) {
    std::string what = std::string(kind) + " " + std::string(name);
    if (S().reportedMissing.insert(what).second) throw ArgumentException("Input " + what + " is not setup.");
}

// The key value of every entry of the axis, the largest in magnitude; throws when none is named so.
float AxisKeys(std::string_view name) {
    bool found = false;
    float value = 0.0f;
    for (auto& a : ProjectSettings::Axes()) {
        if (a.name != name) continue;
        found = true;
        float v = (SettingsKey(a.positiveKey).held ? 1.0f : 0.0f) - (SettingsKey(a.negativeKey).held ? 1.0f : 0.0f);
        if (std::abs(v) > std::abs(value)) value = v;
    }
    if (!found) ReportMissing("Axis", name);
    return value;
}

// Any entry of the button in the state the reader asks for; throws when none is named so.
template <class Test> bool AnyButton(std::string_view name, Test test) {
    bool found = false;
    for (auto& b : ProjectSettings::Buttons()) {
        if (b.name != name) continue;
        found = true;
        if (test(SettingsKey(b.key))) return true;
    }
    if (!found) ReportMissing("Button", name);
    return false;
}

void DeriveEdges(ButtonState& now, const ButtonState& before) {
    if (now.held && !before.held) now.down = true;
    if (!now.held && before.held) now.up = true;
}

bool Lifted(const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }

bool HeldIn(const InputFrame& frame, int fingerId) {
    for (const Touch& t : frame.touches)
        if (t.fingerId == fingerId && !Lifted(t)) return true;
    return false;
}

void FromTouch(PrimaryPointer& p, const Touch& t) {
    p.present = true;
    p.fingerId = t.fingerId;
    p.position = t.position;
    p.wentUp = Lifted(t);
    p.held = !p.wentUp;
}

// The pointer follows one finger (or the mouse) from its press until it lifts, so a second
// finger never moves it; a finger that vanishes without lifting (the source dropped it) leaves
// no pointer. A touch pressed and lifted inside one frame reports Ended at once: it is a press
// when its finger was not held in the frame before.
PrimaryPointer WorkOutPointer(const PrimaryPointer& before, const InputFrame& now, const InputFrame& previous) {
    PrimaryPointer p;
    if (before.held) {
        p.takenBy = before.takenBy;
        if (!before.IsMouse()) {
            for (const Touch& t : now.touches)
                if (t.fingerId == before.fingerId) {
                    FromTouch(p, t);
                    return p;
                }
            return PrimaryPointer{};
        }
        const ButtonState& b = now.mouseButtons[0];
        p.present = true;
        p.position = now.mousePosition;
        p.held = b.held;
        p.wentUp = !b.held;
        return p;
    }
    for (const Touch& t : now.touches)
        if (t.phase == TouchPhase::Began || (Lifted(t) && !HeldIn(previous, t.fingerId))) {
            FromTouch(p, t);
            p.wentDown = true;
            return p;
        }
    // A finger already down that no press was seen for (a source that began it held).
    for (const Touch& t : now.touches)
        if (!Lifted(t)) {
            FromTouch(p, t);
            return p;
        }
    const ButtonState& b = now.mouseButtons[0];
    if (!b.down && !b.held) return p;
    p.present = true;
    p.position = now.mousePosition;
    p.wentDown = b.down;
    p.held = b.held;
    p.wentUp = !b.held;
    return p;
}
}  // namespace

void InputFrame::Clear() {
    touches.clear();
    mouseButtons = {};
    mouseScrollDelta = Vector2(0.0f);
    keys = {};
    axes.clear();
}

int Input::TouchCount() { return static_cast<int>(S().current.touches.size()); }

Touch Input::GetTouch(int index) {
    auto& t = S().current.touches;
    if (index < 0 || index >= static_cast<int>(t.size())) throw ArgumentOutOfRangeException("Index out of bounds.");
    return t[static_cast<size_t>(index)];
}

const PrimaryPointer& Input::Pointer() { return S().pointer; }

void Input::TakePointer(PointerTaker by) {
    if (S().pointer.present) S().pointer.takenBy = by;
}

Vector3 Input::MousePosition() {
    const Vector2& p = S().current.mousePosition;
    return Vector3(p.x, p.y, 0.0f);
}

bool Input::GetMouseButton(int button) { return Mouse(button).held; }
bool Input::GetMouseButtonDown(int button) { return Mouse(button).down; }
bool Input::GetMouseButtonUp(int button) { return Mouse(button).up; }
Vector2 Input::MouseScrollDelta() { return S().current.mouseScrollDelta; }

bool Input::GetKey(KeyCode key) { return KeyState(key).held; }
bool Input::GetKeyDown(KeyCode key) { return KeyState(key).down; }
bool Input::GetKeyUp(KeyCode key) { return KeyState(key).up; }
bool Input::GetKey(std::string_view name) { return GetKey(NamedKey(name)); }
bool Input::GetKeyDown(std::string_view name) { return GetKeyDown(NamedKey(name)); }
bool Input::GetKeyUp(std::string_view name) { return GetKeyUp(NamedKey(name)); }

float Input::GetAxisRaw(std::string_view name) {
    float value = AxisKeys(name);
    if (value != 0.0f) return value;
    for (auto& [axisName, analog] : S().current.axes)
        if (axisName == name) return analog;
    return 0.0f;
}

float Input::GetAxis(std::string_view name) { return GetAxisRaw(name); }

bool Input::GetButton(std::string_view name) {
    return AnyButton(name, [](const ButtonState& b) { return b.held; });
}
bool Input::GetButtonDown(std::string_view name) {
    return AnyButton(name, [](const ButtonState& b) { return b.down; });
}
bool Input::GetButtonUp(std::string_view name) {
    return AnyButton(name, [](const ButtonState& b) { return b.up; });
}

void Input::SetSource(std::shared_ptr<InputSource> source) { S().source = std::move(source); }
InputSource* Input::Source() { return S().source.get(); }

void Input::Install(Engine& engine) {
    engine.AddPhaseHook(EnginePhase::Input, [] {
        BeginFrame();
        NativeMessages::Deliver();
    });
}

void Input::BeginFrame() {
    auto& s = S();
    std::swap(s.previous, s.current);
    s.current.mousePosition = s.previous.mousePosition;
    s.current.Clear();
    if (s.source) {
        // Keep the shared pointer alive in case the source replaces itself while filling.
        auto source = s.source;
        Guard([&] { source->Fill(s.current); });
    }
    for (size_t i = 0; i < s.current.keys.size(); ++i) DeriveEdges(s.current.keys[i], s.previous.keys[i]);
    for (size_t i = 0; i < s.current.mouseButtons.size(); ++i)
        DeriveEdges(s.current.mouseButtons[i], s.previous.mouseButtons[i]);
    s.pointer = WorkOutPointer(s.pointer, s.current, s.previous);
}

const InputFrame& Input::CurrentFrame() { return S().current; }

void Input::Reset() {
    auto& s = S();
    s.source.reset();
    s.current = InputFrame{};
    s.previous = InputFrame{};
    s.pointer = PrimaryPointer{};
    s.reportedMissing.clear();
    NativeMessages::Clear();
}
VELKORIA_PROCESS_STATE("Platform.Input", &Input::Reset);

}  // namespace Platform

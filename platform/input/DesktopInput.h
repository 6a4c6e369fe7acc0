#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"

namespace Platform {

// One event of a desktop window in plain terms; the window host converts its toolkit's events
// into these. Window positions are in window units with the origin at the top left; finger
// positions run 0..1 across the window.
struct DesktopEvent {
    enum class Kind {
        MouseMotion,
        MouseButtonDown,
        MouseButtonUp,
        MouseWheel,
        KeyDown,
        KeyUp,
        FingerDown,
        FingerMotion,
        FingerUp,
        GamepadAxis,
        GamepadButtonDown,
        GamepadButtonUp,
    };
    enum class Stick { LeftX, LeftY };
    static constexpr int GamepadA = 0;

    Kind kind = Kind::MouseMotion;
    Vector2 position{0.0f};  // mouse and fingers
    Vector2 wheel{0.0f};     // steps; y > 0 away from the player
    int button = 0;          // mouse: 0 left, 1 right, 2 middle; gamepad: GamepadA, ...
    KeyCode key = KeyCode::None;
    int64_t finger = 0;
    Stick stick = Stick::LeftX;
    float value = 0.0f;  // a stick: -1..1, y positive downward as controllers report it

    static DesktopEvent MouseMove(Vector2 position);
    static DesktopEvent MouseDown(int button, Vector2 position);
    static DesktopEvent MouseUp(int button, Vector2 position);
    static DesktopEvent Wheel(Vector2 steps);
    static DesktopEvent Key(KeyCode key, bool down);
    static DesktopEvent Finger(Kind kind, int64_t finger, Vector2 normalized);
    static DesktopEvent Axis(Stick stick, float value);
    static DesktopEvent GamepadButton(int button, bool down);
};

// Turns a desktop window's events into the game's input. The left mouse button is the primary
// pointer (the touch sampler, the canvas and the immediate-mode gui read it through
// Input::Pointer); real fingers are touches; a game controller's left stick feeds the
// analog axes "MoveJoyX" and "MoveJoyY" (up positive), its A button the key "joystick button
// 0". Events between two frames are applied in order in the next frame, except that the
// mouse is played out over as many frames as a pointer read once a frame needs to see it: a
// button changes at most once a frame, so a click quicker than a frame (a touchpad's tap, a
// slow frame) is held for one frame and released in the next; a press shows where it went
// down before the motions after it, and a release comes after the frame of the held motions,
// so a swipe inside one slow frame stays a swipe.
class DesktopInput final : public InputSource {
public:
    // The window's size in window units and its drawable size in pixels (they differ on
    // high-density displays); input positions are reported in pixels, origin bottom left.
    void SetWindowSize(Vector2 windowSize, Vector2 pixelSize);
    // The screen's resolution when the game set one other than the drawable size (zero: the
    // drawable size). The window shows the screen letterboxed, and positions are then
    // reported in the screen's pixels; the bars lie outside it.
    void SetScreenSize(Vector2 screenSize);
    void Feed(const DesktopEvent& event);
    // The window lost focus: everything held is released.
    void ReleaseAll();

    void Fill(InputFrame& frame) override;

    // Stick values inside it read as 0 (sticks rarely rest at exactly 0).
    static constexpr float DeadZone = 0.15f;

private:
    Vector2 ToPixels(Vector2 window) const;
    Vector2 ScreenSize() const;
    int FingerId(int64_t finger) const;  // -1 when not down

    void MouseEdge(int button, bool down, Vector2 position);
    void MouseMotion(Vector2 position);
    void OpenFrame();  // the next mouse event goes into a new pending frame

    ScriptedInputSource _script;
    Vector2 _windowSize{1.0f}, _pixelSize{1.0f}, _screenSize{0.0f};
    Vector2 _mouse{0.0f};  // window units, origin top left; of the latest pending frame
    // The mouse positions of the pending frames before the latest one, the next frame's first.
    std::vector<Vector2> _earlierFrames;
    // In the latest pending frame: which buttons changed, whether one went down, whether the
    // mouse moved with a button held.
    std::array<bool, 3> _buttonChanged{};
    bool _pressed = false, _movedHeld = false;
    Vector2 _wheel{0.0f};
    struct Finger {
        int64_t device;
        int id;
    };
    std::vector<Finger> _fingers;
    std::vector<KeyCode> _heldKeys;
    std::vector<int> _heldButtons;
};

}  // namespace Platform

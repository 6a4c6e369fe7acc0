#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/math/Math.h"
#include "platform/runtime/Engine.h"

namespace Platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen in this frame; positions in pixels, origin bottom left.
struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};
    Vector2 deltaPosition{0.0f};  // since the previous frame; zero when the touch began
    TouchPhase phase = TouchPhase::Began;
};

struct ButtonState {
    bool held = false;
    bool down = false;  // went down in this frame
    bool up = false;    // went up in this frame
};

// Everything the game can read about input in one frame, as a source reports it. A source sets
// `held`; `down`/`up` are derived from the previous frame, and a source sets them itself only
// for a press and release that both happen inside one frame.
struct InputFrame {
    std::vector<Touch> touches;  // in the order the fingers went down
    Vector2 mousePosition{0.0f};
    std::array<ButtonState, 3> mouseButtons{};  // 0 primary, 1 secondary, 2 middle
    Vector2 mouseScrollDelta{0.0f};             // wheel steps in this frame; y > 0 scrolls up
    std::array<ButtonState, KeyCodeCount> keys{};
    std::vector<std::pair<std::string, float>> axes;  // analog values (game controllers) by axis name

    void Clear();  // keeps the mouse position and the lists' capacity
    ButtonState& Key(KeyCode key) { return keys[static_cast<size_t>(key)]; }
    const ButtonState& Key(KeyCode key) const { return keys[static_cast<size_t>(key)]; }
};

// Who took the primary pointer's press: a canvas widget or a control of the immediate-mode gui.
enum class PointerTaker { None, Canvas, Gui };

// The primary pointer of one frame: the finger it follows until that finger lifts, else a new
// touch, else the left mouse button. Worked out once a frame; every reader of presses reads it.
struct PrimaryPointer {
    bool present = false;    // held, or lifted in this frame
    int fingerId = -1;       // the finger, or -1 for the mouse
    Vector2 position{0.0f};  // pixels, origin bottom left
    bool wentDown = false;   // pressed in this frame (a press and lift inside one frame sets both)
    bool wentUp = false;     // lifted or cancelled in this frame
    bool held = false;
    // Set by the ui in the press's input phase and kept until the pointer lifts, so that a press
    // a widget took is not also a tap on what lies behind it.
    PointerTaker takenBy = PointerTaker::None;
    bool Taken() const { return takenBy != PointerTaker::None; }
    bool IsMouse() const { return fingerId < 0; }
};

// Fills one frame of input; asked once per frame in the engine's input phase.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Fill(InputFrame& frame) = 0;
};

// The game's view of touches, mouse, keys and the project's named axes and buttons.
// Touches do not stand in for the mouse: each is reported only as itself.
class Input {
public:
    Input() = delete;

    static int TouchCount();
    // Raises ArgumentOutOfRangeException outside 0..TouchCount()-1.
    static Touch GetTouch(int index);

    static const PrimaryPointer& Pointer();
    // The ui claims the pointer's press for the rest of the press; ignored while it is not down.
    static void TakePointer(PointerTaker by);

    static Vector3 MousePosition();
    // Buttons other than 0..2 read as not pressed.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 MouseScrollDelta();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // By key name; an unknown name raises ArgumentException.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);

    // Axes and buttons of the project settings; an unknown name raises ArgumentException.
    // A keyboard axis reads -1, 0 or 1 at once (no smoothing); when its keys give 0, the
    // source's analog value for the axis is used. A name may be listed several times (arrows
    // and WASD, a key and a mouse button): an axis reads its entry of the largest magnitude,
    // a button is held, down or up when any of its entries is.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    // Host side. The source is asked by the input phase hook that Install adds to an engine;
    // the same hook delivers the queued native messages.
    static void SetSource(std::shared_ptr<InputSource> source);
    static InputSource* Source();
    static void Install(Engine& engine);
    static void BeginFrame();
    static const InputFrame& CurrentFrame();
    // Drops the source, the frame state and queued native messages.
    static void Reset();
};

}  // namespace Platform

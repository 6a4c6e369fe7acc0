#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace Platform {

// Input that tests script frame by frame. Every call acts on the next frame the engine runs,
// or `frame` frames after it; calls for one frame apply in the order they were made. Fingers,
// buttons and keys stay down until released.
class ScriptedInputSource final : public InputSource {
public:
    // Touches, positions in pixels. A finger released in a frame reports Ended there and is gone
    // in the frame after; pressed and released in one frame, it reports Ended at once.
    void TouchDown(Vector2 position, int fingerId = 0, int frame = 0);
    void TouchMove(Vector2 position, int fingerId = 0, int frame = 0);
    void TouchUp(int fingerId = 0, int frame = 0);
    void TouchCancel(int fingerId = 0, int frame = 0);

    void MouseMove(Vector2 position, int frame = 0);
    void MouseDown(int button = 0, int frame = 0);
    void MouseUp(int button = 0, int frame = 0);

    void KeyDown(KeyCode key, int frame = 0);
    void KeyUp(KeyCode key, int frame = 0);
    void KeyPress(KeyCode key, int frame = 0);  // down and up inside one frame

    // An analog axis value (a game controller's stick), kept until changed.
    void SetAxis(std::string name, float value, int frame = 0);

    bool IsFingerDown(int fingerId) const;
    int FreeFingerId() const;  // the lowest finger id not down
    int QueuedFrames() const { return static_cast<int>(_frames.size()); }
    // Drops the queue and releases everything at once, without reporting releases.
    void Clear();

    void Fill(InputFrame& frame) override;

private:
    struct Finger {
        int id;
        Vector2 position, frameStart;
        bool began, ended, canceled;
    };
    struct Held {
        std::vector<Finger> fingers;
        Vector2 mouse{0.0f};
        std::array<ButtonState, 3> mouseButtons{};
        std::array<ButtonState, KeyCodeCount> keys{};
        std::vector<std::pair<std::string, float>> axes;
    };
    using Action = std::function<void(Held&)>;
    void Queue(int frame, Action action);
    static Finger* FindFinger(Held& held, int fingerId);

    std::deque<std::vector<Action>> _frames;
    Held _held;
};

}  // namespace Platform

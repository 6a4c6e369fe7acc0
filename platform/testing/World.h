#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/math/Math.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Engine.h"
#include "platform/host/Host.h"
#include "platform/scene/SceneManager.h"

namespace Platform {
class Camera;
}

namespace Platform::Testing {

// A fresh engine for one test: a temporary data folder, the fixed-step clock, a seeded random
// source, log capture, and a main camera when asked.
class World {
public:
    struct Options {
        bool mainCamera = false;
        float dt = 1.0f / 60.0f;
        uint32_t seed = 1;
        std::string contentPath;  // default: the source tree's content/
        std::string dataPath;     // default: a new temporary folder, removed afterwards
    };
    World();
    explicit World(Options options);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& GetEngine() { return _host->GetEngine(); }
    Host& GetHost() { return *_host; }
    FixedStepClock& Clock() { return *_clock; }
    void Step(int frames = 1);
    void StepSeconds(float seconds);  // whole frames covering the span
    // Loads a scene now (single mode unless told otherwise), as the app does at start.
    Scene* LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    Camera* CreateMainCamera(std::string_view name = "Main Camera");

    // Input. The scripted source is installed on boot; Tap and Stroke take viewport points of
    // the main camera (of the whole screen when there is none) and run the frames they need.
    ScriptedInputSource& Input() { return *_input; }
    // A touch pressed and released within one frame, then that frame is run.
    void Tap(Vector2 viewportPoint);
    // A touch pressed at the first point, one point per frame, released at the last; runs one
    // frame per point.
    void Stroke(const std::vector<Vector2>& viewportPoints);
    static Vector2 ViewportToScreen(Vector2 viewportPoint);
    // A tap at a point in screen pixels.
    void TapScreen(Vector2 screenPoint);
    // Taps the middle of the canvas widget at the path ("Canvas/Menu/Options"), as a player
    // would: whatever lies on top there takes the tap. True when the widget took the click.
    bool Press(std::string_view path);
    // Drags from the middle of the widget at the path to a screen point, one move per frame.
    bool Drag(std::string_view path, Vector2 toScreenPoint, int frames = 4);

    const std::vector<LogEntry>& Logs() const { return Debug::Captured(); }
    bool HasLog(std::string_view text) const { return Debug::HasLog(text); }
    bool HasLogContaining(std::string_view text) const { return Debug::HasLogContaining(text); }
    int CountLogs(std::string_view text) const { return Debug::CountLogs(text); }
    std::vector<std::string> Errors() const;  // errors and exceptions, for quick asserts
    const std::string& DataPath() const { return _dataPath; }

    // Ends this engine and starts a new one on the same data folder (a restart of the game:
    // nothing unsaved survives, every registered process-wide state starts afresh).
    void Restart();

private:
    void Boot();
    Options _options;
    std::string _dataPath;
    bool _ownsData = false;
    FixedStepClock* _clock = nullptr;
    std::shared_ptr<ScriptedInputSource> _input = std::make_shared<ScriptedInputSource>();
    std::unique_ptr<Host> _host;
};

}  // namespace Platform::Testing

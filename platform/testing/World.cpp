/*
 * Runs a whole engine under a test's control, on a clock that moves by a fixed step and with
 * scripted touches. The constructor settles the data folder and boots the host; after that, time
 * passes only through the stepping calls. The touch helpers queue a gesture by frame offset and
 * then step just enough frames to play it, so its effects can be checked as soon as they return.
 * Restart boots the same host again on the same folder.
 */
#include "platform/testing/World.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/render/Camera.h"
#include "platform/runtime/Screen.h"
#include "platform/ui/EventSystem.h"

namespace fs = std::filesystem;

namespace Platform::Testing {

World::World() : World(Options{}) {}

World::World(Options options) : _options(std::move(options)) {
    if (_options.dataPath.empty()) {
        std::string tmpl = (fs::temp_directory_path() / "velkoria-test-XXXXXX").string();
        // mkdtemp fills in the X characters in place, so it needs a writable buffer with a
        // terminating zero.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (char* d = mkdtemp(buf.data())) _dataPath = d;
        _ownsData = true;
    } else {
        _dataPath = _options.dataPath;
    }
    Debug::ClearCaptured();
    Boot();
    // Restart goes through Boot alone and does not create this camera again.
    if (_options.mainCamera) CreateMainCamera();
}

void World::Boot() {
    if (!_host) {
        Host::Options o;
        o.contentPath = _options.contentPath;
        o.dataPath = _dataPath;
        o.seed = _options.seed;
        // The host owns the clock; _clock only points at it and is set anew each time the host
        // asks for one.
        o.clock = [this] {
            auto clock = std::make_unique<FixedStepClock>(_options.dt);
            _clock = clock.get();
            return clock;
        };
        o.input = _input;
        _host = std::make_unique<Host>(std::move(o));
    }
    Debug::SetConsoleLevel(LogType::Warning);
    Debug::StartCapture();
    // Touches still queued from before a restart must not reach the new run.
    _input->Clear();
    _host->Start();
}

World::~World() {
    // The engine goes first, so that nothing is using the folder when it is removed.
    _host.reset();
    if (_ownsData) {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        fs::remove_all(_dataPath, ec);
    }
}

void World::Restart() { Boot(); }

void World::Step(int frames) {
    for (int i = 0; i < frames; ++i) _host->Step();
}

void World::StepSeconds(float seconds) {
    // Rounds up to whole frames: at 60 a second, 0.11 s is 6.6 steps and runs 7. The small
    // subtraction keeps a quotient just above 6 through rounding, as 0.1 s may give, from costing
    // a seventh frame.
    int frames = static_cast<int>(std::ceil(seconds / _clock->Step() - 1e-4f));
    Step(std::max(frames, 0));
}

Scene* World::LoadScene(std::string_view name, LoadSceneMode mode) { return SceneManager::LoadSceneNow(name, mode); }

Camera* World::CreateMainCamera(std::string_view name) {
    SceneObject* o = SceneObject::Create(std::string(name));
    o->SetTag("MainCamera");
    return o->AddComponent<Camera>();
}

Vector2 World::ViewportToScreen(Vector2 viewportPoint) {
    if (Camera* cam = Camera::Main()) {
        Vector3 s = cam->ViewportToScreenPoint(Vector3(viewportPoint.x, viewportPoint.y, 0.0f));
        return Vector2(s.x, s.y);
    }
    return Vector2(viewportPoint.x * static_cast<float>(Screen::Width()), viewportPoint.y * static_cast<float>(Screen::Height()));
}

void World::Tap(Vector2 viewportPoint) { Stroke({viewportPoint}); }

// Three points press in frame 0, move in frames 1 and 2 and release in frame 2, so three frames
// are run. A single point is pressed and released in the same frame, which makes it a tap.
void World::Stroke(const std::vector<Vector2>& viewportPoints) {
    if (viewportPoints.empty()) return;
    int finger = _input->FreeFingerId();
    int last = static_cast<int>(viewportPoints.size()) - 1;
    // Queued after whatever the test has already scripted for these frames.
    _input->TouchDown(ViewportToScreen(viewportPoints[0]), finger, 0);
    for (int i = 1; i <= last; ++i) _input->TouchMove(ViewportToScreen(viewportPoints[static_cast<size_t>(i)]), finger, i);
    _input->TouchUp(finger, last);
    Step(last + 1);
}

void World::TapScreen(Vector2 screenPoint) {
    int finger = _input->FreeFingerId();
    _input->TouchDown(screenPoint, finger, 0);
    _input->TouchUp(finger, 0);
    Step(1);
}

bool World::Press(std::string_view path) {
    SceneObject* o = SceneObject::Find(path);
    auto center = o ? UI::EventSystem::ScreenCenterOf(*o) : std::nullopt;
    if (!center) {
        Debug::LogWarning("World.Press: no canvas element at '" + std::string(path) + "'");
        return false;
    }
    // Read before the tap, since the click may destroy the object.
    const int id = o->GetInstanceID();
    const uint64_t clicks = UI::EventSystem::ClickCount();
    TapScreen(*center);
    // The count must have changed too, or an earlier click on the same widget would pass for this
    // one.
    return UI::EventSystem::ClickCount() != clicks && UI::EventSystem::LastClickedId() == id;
}

bool World::Drag(std::string_view path, Vector2 to, int frames) {
    SceneObject* o = SceneObject::Find(path);
    auto center = o ? UI::EventSystem::ScreenCenterOf(*o) : std::nullopt;
    if (!center) {
        Debug::LogWarning("World.Drag: no canvas element at '" + std::string(path) + "'");
        return false;
    }
    // At least one move is needed to reach the target. With 4 frames the moves cover 1/4, 2/4, 3/4
    // and all of the way, the release shares the last one's frame, and 5 frames are run. True
    // means that the drag was played, not that the widget responded.
    frames = std::max(frames, 1);
    int finger = _input->FreeFingerId();
    _input->TouchDown(*center, finger, 0);
    for (int i = 1; i <= frames; ++i)
        _input->TouchMove(*center + (to - *center) * (static_cast<float>(i) / static_cast<float>(frames)), finger, i);
    _input->TouchUp(finger, frames);
    Step(frames + 1);
    return true;
}

std::vector<std::string> World::Errors() const {
    std::vector<std::string> out;
    for (auto& e : Debug::Captured())
        if (e.type == LogType::Error || e.type == LogType::Exception) out.push_back(e.message);
    return out;
}

}  // namespace Platform::Testing

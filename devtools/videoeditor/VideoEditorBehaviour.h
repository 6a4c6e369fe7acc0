#pragma once
#include <memory>

#include "devtools/videoeditor/VideoEditorCamera.h"
#include "devtools/videoeditor/VideoEditorPlayback.h"
#include "devtools/videoeditor/VideoEditorSceneControl.h"
#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "level/controllers/IZephonBehavior.h"

namespace Thornquill::CurveRuntime {
class MainContainer;
}

namespace Zephon::VideoEditor {

// A keyboard-driven tool for filming a level: records the player's strokes on a first run and
// replays them on every restart, with free cameras, immersive mode, rail pause and time steps.
// Acts only in developer mode; it goes with the level it was made for.
class VideoEditorBehaviour : public Platform::Behaviour, public ::Thornquill::StageCore::IResetableBehaviour {
public:
    static constexpr const char* c_helpText =
        "Video Editor Help (V)\n\n1 Free Flight Mode\n2 Orbital Mode\n3 Attached Mode\n\nC Collectible+Collisions\nH "
        "HUD\nR Rail Pause\nP Player\n\nENTER Restart (Replay Mode)\nN New Recording (overwrite)\n+ \nPgDn Slow "
        "Time\nPgUp Speedup Time\nEnd Reset Time";

    void Awake() override;
    void Update() override;
    void OnImmediateGui() override;
    // The player's camera is left switched on.
    void OnDestroy() override;

    void Prepare(::Thornquill::CurveRuntime::MainContainer* mainContainer);
    void Load(std::shared_ptr<const ::Zephon::Data::ZephonScriptContainer> container);
    void OnReset() override;

    bool IsHelpShown() const { return _isVideoEditorHudEnabled; }
    Scene::VideoEditorSceneControl& SceneControl() { return *_videoEditorSceneControl; }
    Camera::VideoEditorCameraControl& CameraControl() { return *_videoEditorCameraControl; }
    Playback::VideoEditorPlaybackControl& PlaybackControl() { return *_videoEditorPlaybackControl; }

private:
    void HideHelp() { _isVideoEditorHudEnabled = false; }

    bool _isVideoEditorHudEnabled = false;
    std::unique_ptr<Scene::VideoEditorSceneControl> _videoEditorSceneControl;
    std::unique_ptr<Camera::VideoEditorCameraControl> _videoEditorCameraControl;
    std::unique_ptr<Playback::VideoEditorPlaybackControl> _videoEditorPlaybackControl;
    bool _recordOnRestart = false;
    Platform::Ref<::Thornquill::CurveRuntime::MainContainer> _levelRoot;
    bool _loaded = false;
};

// Placed in a level scene: in developer mode it has the level build the video editor once the
// level's controllers are handed out.
class VideoEditorBootstrap : public Platform::Behaviour, public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    void Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) override;
};

}  // namespace Zephon::VideoEditor

/*
 * Gives developers keys for camera, scene and playback while a level runs. The bootstrap finds the
 * level, has it make the editor, and then calls Prepare and Load in that order. From then on
 * Update turns key presses into calls on three control objects made in Awake, and OnReset picks
 * recording or playback after a restart. The editor destroys its own object once the level it was
 * prepared for is gone.
 */
#include "devtools/videoeditor/VideoEditorBehaviour.h"

#include "encounters/zones/enemies/EnemyFormations.h"
#include "level/controllers/ZephonLevel.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/imgui/Gui.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "spline/curves/MainContainer.h"

namespace Zephon::VideoEditor {

using Platform::Input;
using Platform::KeyCode;

void VideoEditorBehaviour::Awake() {
    // Load, OnReset and OnImmediateGui use these controls without a null check, so Awake has to
    // run before them.
    _videoEditorSceneControl = std::make_unique<Scene::VideoEditorSceneControl>();
    _videoEditorCameraControl = std::make_unique<Camera::VideoEditorCameraControl>(GetSceneObject());
    _videoEditorPlaybackControl = std::make_unique<Playback::VideoEditorPlaybackControl>();
}

void VideoEditorBehaviour::OnDestroy() {
    // The check covers an object destroyed before Awake made the controls.
    if (_videoEditorCameraControl) _videoEditorCameraControl->LockFreeMode();
}

void VideoEditorBehaviour::Prepare(::Thornquill::CurveRuntime::MainContainer* mainContainer) {
    // Stored even when null. Update watches this reference to learn that the level has gone.
    _levelRoot = mainContainer;
    if (!mainContainer) return;
    auto* root = mainContainer->GetSceneObject();
    using namespace ::Zephon::Logic::ActionZones::Enemies;
    // Randomising is switched off so that enemy formations do not change between restarts and a
    // take can be repeated.
    for (auto* area : root->GetComponentsInChildren<EnemyAreaFormationBehaviour>(true)) area->SetRandomizeOnRestart(false);
    for (auto* grid : root->GetComponentsInChildren<EnemyGridFormationBehaviour>(true)) grid->SetRandomizeOnRestart(false);
}

void VideoEditorBehaviour::Load(std::shared_ptr<const ::Zephon::Data::ZephonScriptContainer> container) {
    if (!container) return;
    // Playback must be served first: the move on the next line leaves the pointer empty, and
    // dereferencing it afterwards would crash.
    _videoEditorPlaybackControl->Load(*container);
    _videoEditorSceneControl->Load(std::move(container));
    // The same switch that the H key uses, so the editor starts with it already applied once.
    _videoEditorSceneControl->SwitchImmersiveMode();
    _loaded = true;
}

void VideoEditorBehaviour::OnReset() {
    // The request holds for one reset: N sets it, this branch clears it, and the following restart
    // goes back to playback.
    if (_recordOnRestart) {
        _videoEditorPlaybackControl->RecordingMode();
        _recordOnRestart = false;
    } else {
        _videoEditorPlaybackControl->PlaybackMode();
    }
}

void VideoEditorBehaviour::Update() {
    // The rig hangs below the follower that outlives every level: it goes with its own level.
    if (_loaded && !_levelRoot) {
        Platform::Destroy(GetSceneObject());
        return;
    }
    if (!_loaded || !Platform::Application::DeveloperMode()) return;
    auto& scene = *_videoEditorSceneControl;
    auto& camera = *_videoEditorCameraControl;
    auto& playback = *_videoEditorPlaybackControl;
    // Toggles the whole overlay and, unlike the mode keys below, leaves the help state alone.
    if (Input::GetKeyDown(KeyCode::V)) _isVideoEditorHudEnabled = !_isVideoEditorHudEnabled;
    if (Input::GetKeyDown(KeyCode::Alpha1)) {
        HideHelp();
        scene.FreeFlightMode();
        camera.FreeFlightMode();
        // Free flight also pauses playback; the orbital and locked modes leave it as it is.
        playback.Pause();
    }
    if (Input::GetKeyDown(KeyCode::Alpha2)) {
        HideHelp();
        scene.OrbitalMode();
        camera.OrbitalMode();
    }
    if (Input::GetKeyDown(KeyCode::Alpha3)) {
        HideHelp();
        camera.LockFreeMode();
    }
    if (Input::GetKeyDown(KeyCode::C)) {
        HideHelp();
        scene.SwitchCollisionsAndCollectibles();
    }
    if (Input::GetKeyDown(KeyCode::H)) {
        HideHelp();
        scene.SwitchImmersiveMode();
    }
    if (Input::GetKeyDown(KeyCode::R)) {
        HideHelp();
        if (playback.IsPaused()) playback.Resume();
        else playback.Pause();
    }
    if (Input::GetKeyDown(KeyCode::P)) {
        HideHelp();
        scene.SwitchPlayer();
    }
    if (Input::GetKeyDown(KeyCode::Return)) {
        HideHelp();
        scene.Restart();
    }
    if (Input::GetKeyDown(KeyCode::N)) {
        HideHelp();
        // Set before Restart, so that the request is already there if the reset arrives during
        // that call.
        _recordOnRestart = true;
        scene.Restart();
    }
    // The three time keys work while paused too, and they do not hide the help.
    if (Input::GetKeyDown(KeyCode::PageDown)) playback.SlowTime();
    if (Input::GetKeyDown(KeyCode::PageUp)) playback.SpeedupTime();
    if (Input::GetKeyDown(KeyCode::End)) playback.ResetTimescale();
}

void VideoEditorBehaviour::OnImmediateGui() {
    if (!_isVideoEditorHudEnabled || !Platform::Application::DeveloperMode()) return;
    const float w = static_cast<float>(Platform::Screen::Width()), h = static_cast<float>(Platform::Screen::Height());
    Platform::Gui::Label(Platform::Rect(w - 300.0f, 10.0f, 300.0f, 500.0f), Platform::GuiContent(c_helpText));
    Platform::Gui::Label(Platform::Rect(w - 300.0f, h - 100.0f, 300.0f, 30.0f),
                         Platform::GuiContent(_videoEditorPlaybackControl->GetModeDescription()));
}

void VideoEditorBootstrap::Load(const ::Zephon::Data::ZephonScriptContainer*) {
    if (!Platform::Application::DeveloperMode()) return;
    auto* level = Platform::FindFirstOfType<::Zephon::Logic::Controllers::ZephonLevel>();
    // The script container is dereferenced below, so a level without one gets no editor.
    if (!level || !level->ScriptContainer()) return;
    // A reload hands the controllers out again; the editor of this level is built once.
    if (level->VideoEditor()) return;
    // The cast yields null both for no editor and for one of another type, and either case ends
    // the set-up.
    auto* editor = dynamic_cast<VideoEditorBehaviour*>(level->InitVideoEditor());
    if (!editor) return;
    // Prepare comes first because it sets the level root; a loaded editor without a root destroys
    // itself in Update.
    editor->Prepare(level->ScriptContainer()->MainContainer());
    editor->Load(level->ScriptContainer());
}

VELKORIA_COMPONENT(Zephon::VideoEditor::VideoEditorBehaviour);
VELKORIA_COMPONENT(Zephon::VideoEditor::VideoEditorBootstrap);

}  // namespace Zephon::VideoEditor

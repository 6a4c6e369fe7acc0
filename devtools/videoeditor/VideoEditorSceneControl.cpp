/*
 * Shows, hides and silences parts of a running level for filming. Objects are looked up afresh on
 * each call, through the main follower for the ship and its particles and through the script
 * container for the rest, and whatever is not found is skipped. Load must come first for the
 * container's part to have any effect. The player and collectible switches read the current state
 * from the scene, while immersive mode is remembered in a flag of its own.
 */
#include "devtools/videoeditor/VideoEditorSceneControl.h"

#include "devtools/timeline/TimeLineSceneView.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "level/collectibles/Shardlets.h"
#include "level/controllers/Checkpoint.h"
#include "level/controllers/CollectibleController.h"
#include "level/controllers/LogicController.h"
#include "level/rail/MainFollower.h"
#include "level/screens/PauseMenu.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Effects.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "presentation/audio/AudioController.h"
#include "presentation/effects/BorderParticles.h"
#include "presentation/graphics/GraphicsController.h"
#include "presentation/onscreen/UIRendererBehaviour.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "progression/options/AudioMixerSettingsManager.h"
#include "progression/options/OptionsPersistence.h"
#include "spline/curves/MainContainer.h"

namespace Zephon::VideoEditor::Scene {

using Zephon::RailRuntime::MainFollower;

Platform::SceneObject* VideoEditorSceneControl::Ship() const {
    auto* follower = MainFollower::Instance();
    auto* ship = follower ? follower->ShipTransform() : nullptr;
    return ship ? ship->GetSceneObject() : nullptr;
}

Platform::SceneObject* VideoEditorSceneControl::LevelRoot() const {
    auto* root = _scriptContainer ? _scriptContainer->MainContainer() : nullptr;
    return root ? root->GetSceneObject() : nullptr;
}

// Free flight turns these particles off and orbital mode turns them on; both go through here.
void VideoEditorSceneControl::EnableBorderParticles(bool enable) {
    if (auto* follower = MainFollower::Instance())
        if (auto* particles = follower->GetBorderParticles()) particles->GetSceneObject()->SetActive(enable);
}

// The first renderer found stands for the whole ship. With no ship or renderer the answer is
// false, so SwitchPlayer then asks for the player to be enabled.
bool VideoEditorSceneControl::IsPlayerEnabled() const {
    auto* ship = Ship();
    auto* renderer = ship ? ship->GetComponentInChildren<Platform::Renderer>(true) : nullptr;
    return renderer && renderer->Enabled();
}

// Only what is seen of the ship changes. Its object stays active and its colliders are left to
// EnableCollisions, so a hidden ship can still collide.
void VideoEditorSceneControl::EnablePlayer(bool enable) {
    auto* ship = Ship();
    if (!ship) return;
    for (auto* renderer : ship->GetComponentsInChildren<Platform::Renderer>(false)) renderer->SetEnabled(enable);
    if (auto* flare = ship->GetComponentInChildren<Platform::LensFlare>(true)) flare->SetEnabled(enable);
    if (auto* light = ship->GetComponentInChildren<Platform::Light>(true)) light->SetEnabled(enable);
}

bool VideoEditorSceneControl::AreCollectiblesEnabled() const {
    auto* collectibles = _scriptContainer ? _scriptContainer->CollectibleController() : nullptr;
    return collectibles && collectibles->Enabled();
}

// The controller and the shardlets are handled independently, so one is switched even if the other
// is missing. AreCollectiblesEnabled reads the controller alone.
void VideoEditorSceneControl::EnableCollectibles(bool enable) {
    if (auto* collectibles = _scriptContainer ? _scriptContainer->CollectibleController() : nullptr)
        collectibles->SetEnabled(enable);
    using ::Zephon::Logic::Behaviours::LevelHelpers::ShardletDistributionBehaviour;
    if (auto* distribution = Platform::FindFirstOfType<ShardletDistributionBehaviour>(true)) {
        auto* t = distribution->GetTransform();
        // Switches the direct children and leaves the distribution object itself active.
        for (int i = 0; i < t->ChildCount(); ++i) t->GetChild(i)->GetSceneObject()->SetActive(enable);
    }
}

void VideoEditorSceneControl::EnableCollisions(bool enable) {
    if (auto* ship = Ship())
        for (auto* collider : ship->GetComponentsInChildren<Platform::Collider>(true)) collider->SetEnabled(enable);
}

// The collectibles' state decides for both, so the two always end up equal. If collisions had been
// turned off separately while collectibles were on, this call turns both off, and the next turns
// both on.
void VideoEditorSceneControl::SwitchCollisionsAndCollectibles() {
    const bool enable = !AreCollectiblesEnabled();
    EnableCollectibles(enable);
    EnableCollisions(enable);
}

void VideoEditorSceneControl::SwitchImmersiveMode() {
    // True means that the interface, texts and sounds are on. The flag starts as true, so the
    // first call hides and silences them and the second brings them back.
    _immersiveMode = !_immersiveMode;
    const bool m = _immersiveMode;
    Platform::SceneObject* root = LevelRoot();
    if (root)
        if (auto* view = root->GetComponentInChildren<::Thornquill::CurveRuntime::CurveEditor::TimeLineSceneView>(true))
            view->SetEnabled(m);
    if (auto* graphics = _scriptContainer ? _scriptContainer->GraphicsController() : nullptr) {
        // From here to the pause menu, everything hangs on the graphics controller; without one,
        // these steps are skipped while checkpoints, music and sounds are still switched.
        graphics->Enable3DText = m;
        Platform::SceneObject* g = graphics->GetSceneObject();
        if (auto* onScreen = g->GetComponentInChildren<::Zephon::Graphics::UIRendererBehaviour>(true))
            onScreen->GetSceneObject()->SetActive(m);
        if (auto* mapping = graphics->Mapping())
            if (auto* hud = mapping->GetTransform()->Find("LevelHUD")) hud->GetSceneObject()->SetActive(m);
        // The object switched is two levels above the PauseMenu component, so this depends on the
        // menu's place in the hierarchy. With fewer than two parents nothing happens.
        if (auto* pause = g->GetComponentInChildren<::Zephon::MenuLogic::Pause::PauseMenu>(true))
            if (auto* parent = pause->GetTransform()->Parent())
                if (auto* grandparent = parent->Parent()) grandparent->GetSceneObject()->SetActive(m);
    }
    if (root)
        for (auto* checkpoint : root->GetComponentsInChildren<::Zephon::Logic::Behaviours::Checkpoints::Checkpoint>(true))
            checkpoint->GetSceneObject()->SetActive(m);
    // Back on, the music returns to the player's own volume.
    if (auto* mixer = Platform::FindFirstOfType<::Zephon::MenuLogic::AudioMixerSettingsManager>(true)) {
        // The options are read at this moment, so a volume changed while the mode was off is
        // picked up here.
        if (m) mixer->SetVolumeBasedOnOptions(::Zephon::MenuLogic::Options::OptionsPersistence::Options());
        else mixer->SetVolume("MusicVolume", 0.0f);
    }
    // These are flags on the controller, set apart from the mixer: the mixer call above deals with
    // the music, these with the sound effects.
    if (auto* audio = _scriptContainer ? _scriptContainer->AudioController() : nullptr) {
        audio->EnableCollectibleSound = m;
        audio->EnableSwipeSound = m;
        audio->EnableOffenisveLoopSound = m;
        audio->EnableLevelProgressSound = m;
    }
}

// Resets the level only. Choosing between replay and a new recording is up to the playback
// control, which has to be called separately.
void VideoEditorSceneControl::Restart() {
    if (auto* logic = _scriptContainer ? _scriptContainer->LogicController() : nullptr) logic->ResetToStart(false);
}

}  // namespace Zephon::VideoEditor::Scene

/*
 * Drives timed effects during story parts: a counting text, a beam attack on the ship, and a scene
 * object that is switched on. PlayCinematic starts an effect and hands its later steps to
 * Scheduler tasks, whose callbacks hold a Ref and test it before use. Stop takes back the counter
 * text, the camera settings, the beams and the shield. In the beam attack, the superweapon flag
 * read in Awake picks one of two courses, and Stop reads the same flag to decide whether the story
 * goes on or the level is left, so Awake and Load have to run before PlayCinematic.
 */
#include "menus/story/StoryCinematics.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <fmt/format.h>

#include "encounters/enemy/AntiPlayerBeamWeaponExecutor.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/controllers/LogicController.h"
#include "level/controllers/ReloadController.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Effects.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Graphic.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/progress/ProgressionCoordinator.h"
#include "progression/services/Achievement.h"
#include "progression/services/AchievementManager.h"

VELKORIA_COMPONENT(Zephon::Story::Cinematics::DownloadInfoTextCinematic);
VELKORIA_COMPONENT(Zephon::Story::Cinematics::WololoCinematic);
VELKORIA_COMPONENT(Zephon::Story::Intro::EnableSceneObjectCinematic);

namespace Zephon::Story::Cinematics {

using ::Thornquill::StageCore::Timers::Scheduler;
using ::Zephon::RailRuntime::MainFollower;

namespace {

// Empties the field before calling Stop, so code reached from within Stop finds no task and a
// second call does nothing. The local pointer keeps the task alive until Stop returns.
void StopTask(TaskPtr& task) {
    TaskPtr running = std::move(task);
    task = nullptr;
    if (running) running->Stop();
}

}  // namespace

void DownloadInfoTextCinematic::Fields(Platform::FieldVisitor& v) { v("DownloadText", DownloadText); }

void DownloadInfoTextCinematic::Awake() {
    if (auto* text = DownloadText.Get()) text->GetSceneObject()->SetActive(false);
}

std::string DownloadInfoTextCinematic::CounterText(float t) {
    // Two decimals, ties to even, as the counter has always rounded.
    double value = std::nearbyint(static_cast<double>(t) * 140.0 * 100.0) / 100.0;
    // The factor 140 makes the count run ahead of the part: t = 0.5 gives 70.00, and t = 0.75
    // gives 105, which is shown as 100. The jump from 99 also keeps values above 100 off the
    // screen.
    if (value > 99.0) value = 100.0;
    return ::Zephon::Localization::LocalizationManager::GetStaticText(
               ::Zephon::Localization::StaticResources::cinematic_downloading) +
           fmt::format("{:05.2f}", value) + "%";
}

// Both ramps are five times the distance to the nearer end, so t = 0.1 and t = 0.9 each give about
// 0.5. Between 0.2 and 0.8 the text keeps the alpha that the last step of the fade-in left.
float DownloadInfoTextCinematic::Alpha(float t, float current) {
    if (t < 0.2f) return t * 5.0f;
    if (t > 0.8f) return (1.0f - t) * 5.0f;
    return current;
}

void DownloadInfoTextCinematic::PlayCinematic(float duration) {
    // A repeated play ends the earlier task first, or two tasks would write different progress
    // into the same text.
    StopTask(_task);
    auto* text = DownloadText.Get();
    if (!text) return;
    text->GetSceneObject()->SetActive(true);
    Platform::Ref<DownloadInfoTextCinematic> self = this;
    _task = Scheduler::Instance().StartContinous(
        duration,
        [self](float t) {
            if (self) self->Show(t);
        },
        true);
}

void DownloadInfoTextCinematic::Show(float t) {
    auto* text = DownloadText.Get();
    if (!text) return;
    text->SetText(CounterText(t));
    text->color.a = Alpha(t, text->color.a);
}

// Also runs from OnDestroy and may come without a play before it, so both the task and the text
// are tested.
void DownloadInfoTextCinematic::Stop() {
    StopTask(_task);
    if (auto* text = DownloadText.Get()) text->GetSceneObject()->SetActive(false);
}

void WololoCinematic::Fields(Platform::FieldVisitor& v) {
    v("_beamWeapon", _beamWeapon);
    v("_background", _background);
    v("_playerShield", _playerShield);
}

// Read once here and kept, so that IsSkippable, PlayCinematic and Stop agree on the outcome even
// if the saved progress changes in between.
void WololoCinematic::Awake() { _hasSuperweapon = ::Zephon::Logic::SaveSystem::ProgressionCoordinator::HasSuperweapon(); }

void WololoCinematic::Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) {
    if (!scriptContainer) return;
    _logicController = scriptContainer->LogicController();
    _reloadController = scriptContainer->ReloadController();
}

void WololoCinematic::PlayCinematic(float duration) {
    // A short part is only warned about and still plays. The converting course needs 5 s before
    // the fade and 2 s for it, so it is black after 7 s, and the shielded beam alone is given 8 s.
    if (duration < c_minimumDuration)
        Platform::Debug::LogWarning("WololoCinematic requires story duration of at least 8s");
    auto* follower = MainFollower::Instance();
    auto* ship = follower ? follower->Player() : nullptr;
    Platform::Transform* rail = follower ? follower->FollowerTransform() : nullptr;
    // Leaves before _isPlaying is set, so a Stop after such a first call does nothing: no
    // achievement and no exit to the credits.
    if (!ship || !rail) return;
    StopTasks();
    _isPlaying = true;

    auto& data = ship->GetPlayerData();
    // Moves the camera offset five units against the rail's right and aims at the ship. Stop sets
    // both back to zero and null.
    data.CameraOffset = rail->Right() * -5.0f;
    data.CameraTarget = ship->GetTransform();
    const Platform::Vector3 shipPosition = ship->GetTransform()->Position();
    Platform::Vector3 target;
    float beamDuration;
    if (_hasSuperweapon) {
        if (auto* shield = _playerShield.Get()) {
            // The shield is moved to the ship before it is shown, so it does not appear at its old
            // place.
            shield->GetTransform()->SetPosition(shipPosition);
            shield->SetActive(true);
        }
        // The beams end two units ahead of the ship, in front of the shield's centre; without the
        // superweapon they aim at only half a unit ahead.
        target = shipPosition + rail->Forward() * 2.0f;
        beamDuration = c_shieldedBeamDuration;
    } else {
        target = shipPosition + rail->Forward() * 0.5f;
        beamDuration = c_convertingBeamDuration;
    }
    if (auto* beams = _beamWeapon.Get()) beams->ShootBeams(target, c_beamAnimationDuration, beamDuration);
    if (_hasSuperweapon) return;

    // Only the converting course turns reloading off, since it ends by leaving the level.
    if (_reloadController) _reloadController->SetIsReloadingAllowed(false);
    Platform::Ref<Platform::SceneObject> shipObject = ship->GetSceneObject();
    // The callback needs only the ship's object, because ChangeShipColour is static; it therefore
    // does not depend on this component still being there.
    _colourTask = Scheduler::Instance().StartAfter(
        c_colourChangeAfter,
        [shipObject] {
            if (shipObject) ChangeShipColour(shipObject.Get(), c_convertedColour);
        },
        true);
    Platform::Ref<WololoCinematic> self = this;
    _fadeTask = Scheduler::Instance().StartAfter(
        c_fadeAfter,
        [self] {
            if (self) self->FadeToBlack();
        },
        true);
}

void WololoCinematic::ChangeShipColour(Platform::SceneObject* ship, const Platform::Color& c) {
    if (!ship) return;
    if (auto* flare = ship->GetComponentInChildren<Platform::LensFlare>(true)) flare->color = c;
    if (auto* beam = ship->GetComponentInChildren<Platform::VolumetricLightBeam>(true)) {
        // The beam gets the hue at full brightness while the flare and the emission take the
        // colour as given. With c_convertedColour the strongest channel is 2, so blue is scaled
        // from 2 to 1 for the beam.
        const float strongest = std::max({c.r, c.g, c.b});
        // A colour without any light in it has no brightest channel to scale to.
        const Platform::Color normalized = strongest > 0.0f ? c * (1.0f / strongest) : c;
        beam->colorFromLight = false;
        beam->color = normalized;
        if (auto* mesh = beam->GetSceneObject()->GetComponentInChildren<Platform::MeshRenderer>(true))
            if (auto material = mesh->GetMaterial()) material->SetColor("_Color", normalized);
    }
    for (auto* renderer : ship->GetComponentsInChildren<Platform::Renderer>(true))
        for (auto& material : renderer->Materials())
            if (material) material->SetColor("_EmissionColor", c);
}

void WololoCinematic::FadeToBlack() {
    auto* background = _background.Get();
    if (!background) return;
    Platform::Ref<Platform::UI::Image> image = background->GetComponentInChildren<Platform::UI::Image>(true);
    // Made transparent before the object is shown, or the background would cover the screen at
    // once instead of fading in.
    if (image) image->color.a = 0.0f;
    background->SetActive(true);
    StopTask(_fadeProgressTask);
    _fadeProgressTask = Scheduler::Instance().StartContinous(
        c_fadeDuration,
        [image](float t) {
            if (image) image->color.a = t;
        },
        true);
}

// Called before a new play schedules its steps, so that delayed steps of an earlier one cannot mix
// with them.
void WololoCinematic::StopTasks() {
    StopTask(_colourTask);
    StopTask(_fadeTask);
    StopTask(_fadeProgressTask);
}

void WololoCinematic::Stop() {
    if (!_isPlaying) return;
    // Cleared before the calls below, so a further Stop, even one made from within them, cannot
    // unlock the achievement or leave the level twice.
    _isPlaying = false;
    if (auto* follower = MainFollower::Instance())
        if (auto* ship = follower->Player()) {
            ship->GetPlayerData().CameraOffset = Platform::Vector3(0.0f);
            ship->GetPlayerData().CameraTarget = nullptr;
        }
    if (auto* beams = _beamWeapon.Get()) beams->StopBeamWeapon();
    if (auto* shield = _playerShield.Get()) shield->SetActive(false);
    // With the superweapon the player has survived and the story simply goes on; the rest is for
    // the lost ship.
    if (_hasSuperweapon) return;
    ::Zephon::MenuLogic::Achievements::AchievementManager::UnlockAchievement(
        ::Zephon::MenuLogic::Achievements::Achievement::ABattleLost());
    if (auto* logic = _logicController.Get()) logic->ExitToMainMenu(::Zephon::MenuLogic::TargetScene::CreditsForFail);
}

}  // namespace Zephon::Story::Cinematics

namespace Zephon::Story::Intro {

void EnableSceneObjectCinematic::Fields(Platform::FieldVisitor& v) { v("_sceneObject", _sceneObject); }

// The duration plays no part, as the object is switched on at once.
void EnableSceneObjectCinematic::PlayCinematic(float) {
    if (auto* o = _sceneObject.Get()) o->SetActive(true);
}

}  // namespace Zephon::Story::Intro

#pragma once
#include <memory>
#include <string>

#include "foundation/stagecore/timers/SchedulerTask.h"
#include "level/story/AbstractStoryCinematic.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "level/controllers/IZephonBehavior.h"

namespace Platform {
class SceneObject;
class TextMesh;
}  // namespace Platform

namespace Zephon::Logic::Controllers {
class LogicController;
class ReloadController;
}  // namespace Zephon::Logic::Controllers

namespace Zephon::Logic::Weapons::AntiPlayer {
class BeamWeaponCinematicExecutor;
}

namespace Zephon::Story::Cinematics {

using TaskPtr = std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask>;

// A fake download counter over a story part: it runs to 99 at about 71 % of the part and then
// reads 100, fading in over the first fifth and out over the last.
class DownloadInfoTextCinematic : public AbstractStoryCinematic {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override { Stop(); }

    void PlayCinematic(float duration) override;
    void Stop() override;
    bool IsSkippable() const override { return true; }

    // The counter's text at progress t: "00.00" with a point in every locale.
    static std::string CounterText(float t);
    // The text's alpha at progress t, given the alpha it has.
    static float Alpha(float t, float current);

    Platform::Ref<Platform::TextMesh> DownloadText;

private:
    void Show(float t);
    TaskPtr _task;
};

// The conversion of the ship by enemy beams. With the superweapon a shield holds for 8 s and the
// part may be skipped; without it the ship turns, the screen goes black, and the part's end
// takes the player to the failure credits.
class WololoCinematic : public AbstractStoryCinematic, public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    static constexpr float c_minimumDuration = 8.0f;
    static constexpr float c_beamAnimationDuration = 1.0f;
    static constexpr float c_shieldedBeamDuration = 8.0f;
    static constexpr float c_convertingBeamDuration = 4.0f;
    static constexpr float c_colourChangeAfter = 3.0f;
    static constexpr float c_fadeAfter = 5.0f;
    static constexpr float c_fadeDuration = 2.0f;
    static constexpr Platform::Color c_convertedColour{0.0f, 0.0f, 2.0f, 1.0f};

    void Fields(Platform::FieldVisitor& v) override;
    void Awake() override;
    void Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) override;

    void PlayCinematic(float duration) override;
    // The canvas may call it several times for one play; only the first acts.
    void Stop() override;
    bool IsSkippable() const override { return _hasSuperweapon; }

    bool HasSuperweapon() const { return _hasSuperweapon; }
    // Gives the ship and everything below it the colour (lens flare, light beam, emission).
    static void ChangeShipColour(Platform::SceneObject* ship, const Platform::Color& c);

    Platform::Ref<::Zephon::Logic::Weapons::AntiPlayer::BeamWeaponCinematicExecutor> _beamWeapon;
    Platform::Ref<Platform::SceneObject> _background;
    Platform::Ref<Platform::SceneObject> _playerShield;

private:
    void FadeToBlack();
    void StopTasks();

    Platform::Ref<::Zephon::Logic::Controllers::LogicController> _logicController;
    std::shared_ptr<::Zephon::Logic::Controllers::ReloadController> _reloadController;
    bool _hasSuperweapon = false;
    bool _isPlaying = false;
    TaskPtr _colourTask, _fadeTask, _fadeProgressTask;
};

}  // namespace Zephon::Story::Cinematics

namespace Zephon::Story::Intro {

// Shows a scene object for the story part it belongs to (it stays shown).
class EnableSceneObjectCinematic : public AbstractStoryCinematic {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void PlayCinematic(float duration) override;
    void Stop() override {}
    bool IsSkippable() const override { return true; }

    Platform::Ref<Platform::SceneObject> _sceneObject;
};

}  // namespace Zephon::Story::Intro

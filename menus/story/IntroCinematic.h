#pragma once
#include <memory>
#include <vector>

#include "foundation/stagecore/timers/SchedulerTask.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "spline/curves/CustomFollowerInterfaces.h"

namespace Platform {
class AudioSource;
class Transform;
namespace UI {
class Image;
}
}  // namespace Platform

namespace Thornquill::CurveRuntime {
class FollowerController;
class MainContainer;
}  // namespace Thornquill::CurveRuntime

namespace Zephon::Data {
class ZephonScriptContainer;
}

namespace Zephon::Logic::Weapons::AntiPlayer {
class BeamWeaponCinematicExecutor;
}

namespace Zephon::MenuLogic {
class MenuStoryHandler;
namespace LoadingScreen {
class LoadingScreenMenu;
}
}  // namespace Zephon::MenuLogic

namespace Zephon::Story {
class StorySegment;
}

namespace Zephon::Story::Intro {

using TaskPtr = std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask>;

// Loads the game's first level in normal mode; false when the loading screen refuses.
bool LoadFirstLevel(::Zephon::MenuLogic::LoadingScreen::LoadingScreenMenu* loadingScreen);

// Drives the intro scene: the opening story over a fading background, then the scene's own
// timeline. The timeline starts when the opening story has ended and runs once to its end on the
// scaled clock; it does not loop, so nothing on it happens twice.
class IntroCinematicBehaviour : public Platform::Behaviour {
public:
    static constexpr float c_backgroundFadeDuration = 5.0f;

    void Fields(Platform::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    // The skip control: straight to the first level.
    void OnSkipIntro();

    // From the end of the opening story until the timeline has passed its end.
    bool IsTimelineRunning() const { return _timelineRunning; }
    const std::shared_ptr<::Zephon::Data::ZephonScriptContainer>& ScriptContainer() const { return _scriptContainer; }

    Platform::Ref<::Zephon::MenuLogic::MenuStoryHandler> _storyHandler;
    Platform::Ref<::Zephon::Story::StorySegment> _story;
    Platform::Ref<::Zephon::MenuLogic::LoadingScreen::LoadingScreenMenu> _loadingScreenMenu;
    Platform::Ref<Platform::UI::Image> _backgroundImage;

private:
    void LoadCinematic();

    Platform::Ref<::Thornquill::CurveRuntime::MainContainer> _mainContainer;
    Platform::Ref<::Thornquill::CurveRuntime::FollowerController> _timeline;
    std::shared_ptr<::Zephon::Data::ZephonScriptContainer> _scriptContainer;
    TaskPtr _backgroundFade;
    bool _timelineRunning = false;
};

// The closing event on the intro's timeline: the background comes back, the closing story is
// told, the music fades out and the first level loads.
class IntroCinematicPart2 : public Platform::Behaviour, public ::Thornquill::CurveRuntime::ICustomFollowerEvent {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void OnInit() override {}
    void OnEvent() override;

    Platform::Ref<::Zephon::Story::StorySegment> _storySegment;
    Platform::Ref<::Zephon::MenuLogic::MenuStoryHandler> _storyHandler;
    Platform::Ref<::Zephon::MenuLogic::LoadingScreen::LoadingScreenMenu> _loadingScreenMenu;
    Platform::Ref<Platform::UI::Image> _backgroundImage;
    Platform::Ref<Platform::AudioSource> _music;
    float _fadeDuration = 2.0f;

private:
    void FadeOutAndLoad();

    TaskPtr _backgroundFade;
};

// Beams from each weapon to its target while its follower is inside its span.
class BeamWeaponCinematicTrigger : public Platform::Behaviour, public ::Thornquill::CurveRuntime::ICustomFollowerUpdate {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void OnInit() override;
    void OnUpdate(float t) override;

    bool BeamsStarted() const { return _beamsStarted; }

    std::vector<Platform::Ref<::Zephon::Logic::Weapons::AntiPlayer::BeamWeaponCinematicExecutor>> _beamWeapons;
    std::vector<Platform::Ref<Platform::Transform>> _beamTargets;
    float _beamAnimationDuration = 1.0f;

private:
    bool CountsMatch() const { return _beamWeapons.size() == _beamTargets.size(); }
    void StartBeams();
    void StopBeams();

    std::vector<TaskPtr> _targetTasks;
    bool _beamsStarted = false;
};

// Keeps its object turned towards a target, after everything else has moved this frame.
class CameraLookAt : public Platform::Behaviour {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void LateUpdate() override;

    Platform::Ref<Platform::Transform> _target;
};

// Slows (or speeds) every particle system on and below its object.
class ParticleSystemTimer : public Platform::Behaviour {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void Awake() override;

    float _simulationSpeed = 0.5f;
};

}  // namespace Zephon::Story::Intro

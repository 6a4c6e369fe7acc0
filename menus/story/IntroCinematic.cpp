/*
 * Runs the intro from its opening story to the loading of the first level. Start fades the
 * background out and plays the story; when that ends, LoadCinematic prepares the scene and lets
 * Update advance its timeline. The follower scripts are driven by callbacks: the beam trigger
 * reacts to its position within its span, and part two brings the background back, plays the
 * closing story, fades the music and loads the level. Delayed work goes through the shared
 * Scheduler, so its callbacks hold checked references to objects that may be gone by then.
 */
#include "menus/story/IntroCinematic.h"

#include <algorithm>
#include <cfloat>

#include "encounters/enemy/AntiPlayerBeamWeaponExecutor.h"
#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/controllers/ScriptUtility.h"
#include "level/story/StorySegment.h"
#include "menus/screens/LoadingScreenMenu.h"
#include "menus/story/MenuStoryHandler.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleSystem.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/Graphic.h"
#include "presentation/audio/AudioController.h"
#include "presentation/performance/PerformanceManager.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/neighbours/MenuServices.h"
#include "progression/saves/WorldLevelManager.h"
#include "spline/curves/FollowerController.h"
#include "spline/curves/MainContainer.h"

VELKORIA_COMPONENT(Zephon::Story::Intro::IntroCinematicBehaviour);
VELKORIA_METHOD(Zephon::Story::Intro::IntroCinematicBehaviour, OnSkipIntro);
VELKORIA_COMPONENT(Zephon::Story::Intro::IntroCinematicPart2);
VELKORIA_COMPONENT(Zephon::Story::Intro::BeamWeaponCinematicTrigger);
VELKORIA_COMPONENT(Zephon::Story::Intro::CameraLookAt);
VELKORIA_COMPONENT(Zephon::Story::Intro::ParticleSystemTimer);

namespace Zephon::Story::Intro {

using ::Thornquill::CurveRuntime::FollowerController;
using ::Thornquill::CurveRuntime::MainContainer;
using ::Thornquill::StageCore::ObjectPooling::ObjectPool;
using ::Thornquill::StageCore::Timers::Scheduler;
using ::Zephon::Logic::SaveSystem::WorldLevelManager;

namespace {

// Fades an image's alpha over a span of game time; the fade lets go of an image once destroyed.
TaskPtr FadeImage(Platform::UI::Image* image, float duration, float from, float to) {
    // No image gives a null task, so callers must test the result before stopping it.
    if (!image) return nullptr;
    Platform::Ref<Platform::UI::Image> ref = image;
    // Set at once, so the image does not keep its old alpha until the first step of the fade.
    image->color.a = from;
    return Scheduler::Instance().StartContinous(
        duration,
        [ref, from, to](float t) {
            // Straight interpolation: a fade from 1 to 0 has alpha 0.75 at t = 0.25.
            if (ref) ref->color.a = from + (to - from) * t;
        },
        true);
}

}  // namespace

bool LoadFirstLevel(::Zephon::MenuLogic::LoadingScreen::LoadingScreenMenu* loadingScreen) {
    auto first = WorldLevelManager::GetFirstLevel();
    // A missing loading screen and a missing level share one error and result; past this point the
    // answer is the loading screen's own.
    if (!loadingScreen || !first) {
        Platform::Debug::LogError("Could not continue game, as no level was available");
        return false;
    }
    return loadingScreen->ShowAndLoad(first->LevelName(), false);
}

void IntroCinematicBehaviour::Fields(Platform::FieldVisitor& v) {
    v("_storyHandler", _storyHandler);
    v("_story", _story);
    v("_loadingScreenMenu", _loadingScreenMenu);
    v("_backgroundImage", _backgroundImage);
}

void IntroCinematicBehaviour::Start() {
    ::Zephon::Graphics::Performance::PerformanceManager::SetMenuMode();
    // Kept for LoadCinematic, which runs only after the story and cannot work without it.
    _mainContainer = Platform::FindFirstOfType<MainContainer>();
    ::Zephon::Localization::LocalizationManager::RefreshLocalizationTextsFor(GetSceneObject());
    // The call above covers this object only, so the container's object needs its own.
    if (auto* container = _mainContainer.Get())
        ::Zephon::Localization::LocalizationManager::RefreshLocalizationTextsFor(container->GetSceneObject());
    _backgroundFade = FadeImage(_backgroundImage.Get(), c_backgroundFadeDuration, 1.0f, 0.0f);
    if (auto* loading = ::Zephon::Neighbours::MenuServices::CurrentLoadingScreen()) loading->Hide();
    Platform::Ref<IntroCinematicBehaviour> self = this;
    auto loadCinematic = [self] {
        if (self) self->LoadCinematic();
    };
    // Without a story handler the cinematic loads at once, so a missing story does not stall the
    // intro.
    if (auto* handler = _storyHandler.Get()) handler->PlayStory(_story.Get(), loadCinematic);
    else loadCinematic();
}

// Sets up in dependency order: the timeline is loaded, then the pool and audio are created, then
// the script container that points to them, and the scripts are initialised last. Without a main
// container it logs and leaves the timeline stopped.
void IntroCinematicBehaviour::LoadCinematic() {
    auto* container = _mainContainer.Get();
    if (!container) {
        Platform::Debug::LogError("Did not find a main container!");
        return;
    }
    Platform::SceneObject* root = container->GetSceneObject();
    auto* timeline = root->GetComponentInChildren<FollowerController>(false);
    if (timeline) timeline->Load({root});
    _timeline = timeline;
    auto* pool = Platform::SceneObject::Create("Object Pool", root->GetTransform())->AddComponent<ObjectPool>();
    auto* audio = Platform::SceneObject::Create("Audio Controller", root->GetTransform())
                      ->AddComponent<::Zephon::Audio::AudioController>();
    // The arguments are matched by position, and nullptr fills the places this scene has nothing
    // for. The member keeps ownership, while the scripts are initialised through a raw pointer.
    _scriptContainer = std::make_shared<::Zephon::Data::ZephonScriptContainer>(
        container, pool, audio, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, timeline, nullptr, nullptr,
        nullptr, nullptr);
    audio->Load(pool);
    pool->RequireAllPoolUsers({root->GetTransform(), GetTransform()});
    ::Zephon::Logic::Controllers::ScriptUtility().InitializeAllScripts(_scriptContainer.get(),
                                                                       {root, GetSceneObject()});
    // Set at the very end, so Update moves the timeline only once the scripts are ready. A scene
    // without a timeline is still set up but stays still.
    _timelineRunning = timeline != nullptr;
}

void IntroCinematicBehaviour::Update() {
    auto* timeline = _timeline.Get();
    if (!_timelineRunning || !timeline) return;
    // The time is not clamped. With an end of 10 and a frame of 0.02, 9.99 becomes 10.01, which is
    // applied before the run stops; landing exactly on 10 allows one more frame.
    const float t = timeline->GlobalTime() + Platform::Time::DeltaTime();
    timeline->SetGlobalTime(t);
    // It stops one step past its end, so that an event at the very end is raised too.
    if (t > timeline->GlobalEndTime()) _timelineRunning = false;
}

// The result is not used, and nothing of the intro is stopped first, so it simply goes on when no
// level can be loaded.
void IntroCinematicBehaviour::OnSkipIntro() { LoadFirstLevel(_loadingScreenMenu.Get()); }

void IntroCinematicPart2::Fields(Platform::FieldVisitor& v) {
    v("_storySegment", _storySegment);
    v("_storyHandler", _storyHandler);
    v("_loadingScreenMenu", _loadingScreenMenu);
    v("_backgroundImage", _backgroundImage);
    v("_music", _music);
    v("_fadeDuration", _fadeDuration);
}

void IntroCinematicPart2::OnEvent() {
    // The task is kept because FadeOutAndLoad may have to stop it before its five seconds are
    // over.
    _backgroundFade = FadeImage(_backgroundImage.Get(), IntroCinematicBehaviour::c_backgroundFadeDuration, 0.0f, 1.0f);
    Platform::Ref<IntroCinematicPart2> self = this;
    auto finished = [self] {
        if (self) self->FadeOutAndLoad();
    };
    if (auto* handler = _storyHandler.Get()) handler->PlayStory(_storySegment.Get(), finished);
    else finished();
}

// Starts two tasks of equal length side by side, one for the music and one for the load, so the
// level loads when the music should be silent. The load does not depend on there being any music.
void IntroCinematicPart2::FadeOutAndLoad() {
    auto& scheduler = Scheduler::Instance();
    if (auto* music = _music.Get()) {
        Platform::Ref<Platform::AudioSource> ref = music;
        // Fading starts from the current volume rather than from full: 0.8 becomes 0.4 halfway.
        const float start = music->Volume();
        scheduler.StartContinous(
            _fadeDuration,
            [ref, start](float t) {
                if (ref) ref->SetVolume(start * (1.0f - t));
            },
            true);
    }
    Platform::Ref<IntroCinematicPart2> self = this;
    scheduler.StartAfter(
        _fadeDuration,
        [self] {
            if (!self) return;
            // The background fade can still be running here. Without a story handler the load
            // comes after the default 2 seconds of a 5 second fade. Moving the pointer out also
            // leaves the member null.
            if (auto task = std::move(self->_backgroundFade)) task->Stop();
            LoadFirstLevel(self->_loadingScreenMenu.Get());
        },
        true);
}

void BeamWeaponCinematicTrigger::Fields(Platform::FieldVisitor& v) {
    v("_beamWeapons", _beamWeapons);
    v("_beamTargets", _beamTargets);
    v("_beamAnimationDuration", _beamAnimationDuration);
}

// Puts the targets in their hidden starting state. With unequal lists it only logs and leaves them
// as they are.
void BeamWeaponCinematicTrigger::OnInit() {
    if (!CountsMatch()) {
        Platform::Debug::LogError("You need to specify the same amount of beam weapons and targets " +
                                  ::Thornquill::StageCore::ComponentExtensions::GetFullName(this));
        return;
    }
    StopBeams();
}

void BeamWeaponCinematicTrigger::OnUpdate(float t) {
    // The span is open at both ends, so t = 0 and t = 1 both stop the beams. StopBeams can
    // therefore run many times in a row and has to tolerate it.
    if (t > 0.0f && t < 1.0f) StartBeams();
    else StopBeams();
}

void BeamWeaponCinematicTrigger::StartBeams() {
    // A set-up with unequal lists fires nothing, rather than aim past the shorter one.
    if (_beamsStarted || !CountsMatch()) return;
    _beamsStarted = true;
    for (size_t i = 0; i < _beamWeapons.size(); ++i) {
        auto* weapon = _beamWeapons[i].Get();
        auto* target = _beamTargets[i].Get();
        // An incomplete pair is skipped while the others still fire.
        if (!weapon || !target) continue;
        weapon->ShootBeams(target->Position(), _beamAnimationDuration, FLT_MAX);
        Platform::Ref<Platform::Transform> ref = target;
        // The target appears only after the beam's animation time. The task is kept so that
        // StopBeams can cancel it.
        _targetTasks.push_back(Scheduler::Instance().StartAfter(
            _beamAnimationDuration,
            [ref] {
                if (ref) ref->GetSceneObject()->SetActive(true);
            },
            true));
    }
}

void BeamWeaponCinematicTrigger::StopBeams() {
    // Pending activations are cancelled before the targets are hidden. Otherwise, leaving the span
    // 0.4 seconds into a 1 second delay would show a target again 0.6 seconds later.
    auto tasks = std::move(_targetTasks);
    _targetTasks.clear();
    for (auto& task : tasks)
        if (task) task->Stop();
    if (!CountsMatch()) return;
    for (auto& weapon : _beamWeapons)
        if (weapon) weapon->StopBeamWeapon();
    for (auto& target : _beamTargets)
        if (target) target->GetSceneObject()->SetActive(false);
}

void CameraLookAt::Fields(Platform::FieldVisitor& v) { v("_target", _target); }

void CameraLookAt::LateUpdate() {
    // Without a target the rotation stays as it is.
    if (auto* target = _target.Get()) GetTransform()->LookAt(*target);
}

void ParticleSystemTimer::Fields(Platform::FieldVisitor& v) { v("_simulationSpeed", _simulationSpeed); }

// Applied once, so particle systems added later keep their own speed, and later changes to
// _simulationSpeed have no effect.
void ParticleSystemTimer::Awake() {
    for (auto* particles : GetSceneObject()->GetComponentsInChildren<Platform::ParticleSystem>(true))
        particles->Main().simulationSpeed = _simulationSpeed;
}

}  // namespace Zephon::Story::Intro

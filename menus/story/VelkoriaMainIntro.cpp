/*
 * Runs a level opening as a coroutine that waits for two story segments and a background fade,
 * then hands over to callbacks. From StartBattle on, either the battle's callback or the death
 * check in Update ends the fight, and _phase lets only the first of them act. Both ways collect
 * the level's lights and finish in EndLighting, which allows reloading. Load must have supplied
 * the controllers before Intro is run.
 */
#include "menus/story/VelkoriaMainIntro.h"

#include <algorithm>

#include "encounters/zones/offensive/OffensiveActionZone.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/controllers/CallbackAwaiter.h"
#include "level/controllers/ReloadController.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "level/story/StoryController.h"
#include "level/story/StorySegment.h"
#include "menus/story/StoryShip.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Graphic.h"
#include "presentation/controllers/RailController.h"
#include "presentation/effects/AmbientEffects.h"
#include "level/controllers/ZephonScriptContainer.h"

VELKORIA_COMPONENT(Zephon::Story::Custom::VelkoriaMainIntro);

namespace Zephon::Story::Custom {

using ::Thornquill::StageCore::Timers::Scheduler;
using ::Zephon::RailRuntime::MainFollower;
using ::Zephon::Utilities::CallbackAwaiter;

void VelkoriaMainIntro::Fields(Platform::FieldVisitor& v) {
    v("_background", _background);
    v("_firstStorySegment", _firstStorySegment);
    v("_secondStorySegment", _secondStorySegment);
    v("_actionStorySegment", _actionStorySegment);
    v("_introBattle", _introBattle);
    v("_levelLightContainer", _levelLightContainer);
    v("_storyLight", _storyLight);
}

void VelkoriaMainIntro::Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) {
    if (!scriptContainer) return;
    _railController = scriptContainer->RailController();
    _storyController = scriptContainer->StoryController();
    _reloadController = scriptContainer->ReloadController();
}

Platform::Routine VelkoriaMainIntro::Intro() { return Run(this); }

// Static with the Ref passed by value, so the coroutine's frame holds its own Ref instead of a
// bare this. The component may go away during a wait, which is why self is tested again after each
// one.
Platform::Routine VelkoriaMainIntro::Run(Platform::Ref<VelkoriaMainIntro> self) {
    if (!self) co_return;
    self->Prepare();
    {
        Platform::Routine first = CallbackAwaiter::YieldForCallback([self](std::function<void()> done) {
            if (self) self->PlayStory(self->_firstStorySegment.Get(), true, std::move(done));
        });
        co_await std::move(first);
    }
    if (!self) co_return;
    self->StartBackgroundFade();
    // Taken as the fade starts, because the second segment is told over the fade and its length
    // counts towards the wait below.
    const float fadeStart = Platform::Time::TimeSinceLevelLoad();
    {
        Platform::Routine second = CallbackAwaiter::YieldForCallback([self](std::function<void()> done) {
            if (self) self->PlayStory(self->_secondStorySegment.Get(), true, std::move(done));
        });
        co_await std::move(second);
    }
    if (!self) co_return;
    // Waits only for what is left of the fade: a second segment of 0.5 s leaves 1.5 s, one of 3 s
    // gives -1 and no wait. The battle thus never starts behind a background that is still fading.
    const float rest = c_backgroundFadeDuration - (Platform::Time::TimeSinceLevelLoad() - fadeStart);
    if (rest > 0.0f) co_await Platform::Wait::Seconds(rest);
    if (!self) co_return;
    self->StartBattle();
}

// Sets the dark starting state before the first segment. The background covers the scene, both
// light groups are off, and the ship and the space dust are held back until StartBattle.
void VelkoriaMainIntro::Prepare() {
    _phase = Phase::Dark;
    if (auto* battle = _introBattle.Get()) {
        battle->EnableTutorial();
        battle->PrepareActionForTime(0.0f);
    }
    if (auto* background = _background.Get()) background->SetActive(true);
    if (auto* lights = _levelLightContainer.Get()) lights->SetActive(false);
    if (auto* light = _storyLight.Get()) light->SetActive(false);
    SetShipMovementEnabled(false);
    SetSpaceDustActive(false);
}

void VelkoriaMainIntro::PlayStory(StorySegment* segment, bool isSkippable, std::function<void()> completed) {
    auto* story = _storyController.Get();
    if (!story) {
        // Nothing can tell it: the intro must go on.
        if (completed) completed();
        return;
    }
    story->Play(segment, isSkippable, std::move(completed));
}

void VelkoriaMainIntro::StartBackgroundFade() {
    _phase = Phase::FadingIn;
    if (auto* light = _storyLight.Get()) light->SetActive(true);
    auto* background = _background.Get();
    Platform::Ref<Platform::UI::Image> image =
        background ? background->GetComponentInChildren<Platform::UI::Image>(true) : nullptr;
    // Without an image there is nothing to fade, but Run still waits out the same two seconds.
    // With one, the background object stays active and only its image turns transparent.
    if (!image) return;
    image->color.a = 1.0f;
    _tasks.push_back(Scheduler::Instance().StartContinous(
        c_backgroundFadeDuration,
        [image](float t) {
            if (image) image->color.a = 1.0f - t;
        },
        true));
}

void VelkoriaMainIntro::StartBattle() {
    // Set before the battle starts, because OnIntroBattleFinished ignores calls in other phases
    // and would drop a battle that finishes at once.
    _phase = Phase::Battle;
    SetSpaceDustActive(true);
    SetShipMovementEnabled(true);
    // This segment cannot be skipped and its end triggers nothing; the battle alone decides when
    // the intro moves on.
    PlayStory(_actionStorySegment.Get(), false, [] {});
    Platform::Ref<VelkoriaMainIntro> self = this;
    if (auto* battle = _introBattle.Get()) {
        battle->StartAction([self] {
            if (self) self->OnIntroBattleFinished();
        });
    } else {
        // With no battle to fight, the lights and the rail would otherwise never start.
        OnIntroBattleFinished();
    }
}

void VelkoriaMainIntro::OnIntroBattleFinished() {
    // Drops a late or repeated report, for instance when Update has already dealt with a lost
    // ship.
    if (_phase != Phase::Battle) return;
    _phase = Phase::Lighting;
    // The order matters: the full intensities are recorded first, then set to zero, and only then
    // is the container shown. Otherwise zeros would be recorded, or the level would flash at full
    // light.
    CollectLights();
    SetLightProgress(0.0f);
    if (auto* container = _levelLightContainer.Get()) container->SetActive(true);
    Platform::Ref<VelkoriaMainIntro> self = this;
    auto& scheduler = Scheduler::Instance();
    _tasks.push_back(scheduler.StartContinous(
        c_lightFadeDuration,
        [self](float t) {
            if (self) self->SetLightProgress(t);
        },
        true));
    // Runs for the same time as the fade, and EndLighting sets the final values itself, so the
    // result does not hang on the fade's last step.
    _tasks.push_back(scheduler.StartAfter(
        c_lightFadeDuration,
        [self] {
            if (self) self->EndLighting();
        },
        true));
    if (_railController) _railController->Accelerate(c_railAccelerationDuration);
}

// Has to run while the lights still have their full intensity, since these values are what
// SetLightProgress scales. Clearing the list first keeps a light from being entered twice.
void VelkoriaMainIntro::CollectLights() {
    _levelLights.clear();
    if (auto* container = _levelLightContainer.Get())
        for (auto* light : container->GetComponentsInChildren<Platform::Light>(true))
            _levelLights.emplace_back(light, light->intensity);
    _storyLightSource = _storyLight ? _storyLight->GetComponentInChildren<Platform::Light>(true) : nullptr;
}

// Crosses from the story light to the level's lights: at t = 0.5 a light recorded at 1.2 shines at
// 0.6 and the story light at 0.5. The story light is taken to have a full intensity of 1.
void VelkoriaMainIntro::SetLightProgress(float t) {
    for (auto& [light, intensity] : _levelLights)
        if (light) light->intensity = t * intensity;
    if (auto* story = _storyLightSource.Get()) story->intensity = 1.0f - t;
}

void VelkoriaMainIntro::EndLighting() {
    SetLightProgress(1.0f);
    if (auto* light = _storyLight.Get()) light->SetActive(false);
    // The line above it all left the story light at zero; once its object is off, it gets 1 back
    // so that it shines if shown again.
    if (auto* story = _storyLightSource.Get()) story->intensity = 1.0f;
    if (_reloadController) _reloadController->SetIsReloadingAllowed(true);
    _phase = Phase::Playing;
}

void VelkoriaMainIntro::Update() {
    if (_phase != Phase::Battle) return;
    auto* ship = LevelShip();
    if (!ship || !ship->GetPlayerData().IsDead) return;
    // A lost intro battle never finishes: light the level and let the reload that follows the
    // ship's loss go ahead, or the player would be stuck for good.
    _phase = Phase::Lighting;
    // There is no fade here, but EndLighting works from the collected list, so it must be filled
    // first. The rail is not accelerated on this path.
    CollectLights();
    if (auto* container = _levelLightContainer.Get()) container->SetActive(true);
    EndLighting();
}

// The dust is looked up below the main camera on each call, and without a follower or camera the
// call does nothing.
void VelkoriaMainIntro::SetSpaceDustActive(bool active) {
    auto* follower = MainFollower::Instance();
    auto* camera = follower ? follower->MainCamera() : nullptr;
    if (!camera) return;
    if (auto* dust = camera->GetSceneObject()->GetComponentInChildren<::Zephon::Graphics::Behaviours::SpaceDust>(true))
        dust->GetSceneObject()->SetActive(active);
}

}  // namespace Zephon::Story::Custom

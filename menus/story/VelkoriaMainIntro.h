/*
 * Declares a level intro whose course is held in a single phase value, with the scene parts it
 * switches as public Refs and the controllers it calls as private ones. Intro starts the static
 * coroutine Run, which goes through the private steps as far as StartBattle; callbacks and Update
 * take it from there.
 */
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "foundation/stagecore/timers/SchedulerTask.h"
#include "level/controllers/CustomLevelIntro.h"
#include "platform/core/Ref.h"
#include "level/controllers/IZephonBehavior.h"

namespace Platform {
class Light;
class SceneObject;
}  // namespace Platform

namespace Zephon::Logic::Controllers {
class RailController;
class ReloadController;
class StoryController;
}  // namespace Zephon::Logic::Controllers

namespace Zephon::Logic::ActionZones::OffensiveAction {
class OffensiveActionZone;
}

namespace Zephon::Story {
class StorySegment;
}

namespace Zephon::Story::Custom {

// The first level's own opening: darkness and two story segments over a background, a fade into
// the scene, a tutorial battle under a third segment, then the level's lights and the rail.
class VelkoriaMainIntro : public ::Zephon::Logic::Behaviours::CustomLevelIntro,
                          public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    // Passed through in this order. Idle lasts until the intro runs, and the end of the battle is
    // acted on only in Battle. After a lost ship, Lighting gives way to Playing within the same
    // Update.
    enum class Phase { Idle, Dark, FadingIn, Battle, Lighting, Playing };

    // Sets both the length of the fade and the least time between its start and the battle.
    static constexpr float c_backgroundFadeDuration = 2.0f;
    // Used for the fade and for the timer that calls EndLighting, so the two end together.
    static constexpr float c_lightFadeDuration = 2.5f;
    static constexpr float c_railAccelerationDuration = 2.0f;

    void Fields(Platform::FieldVisitor& v) override;
    void Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) override;
    Platform::Routine Intro() override;
    // Watches the intro battle for a lost ship, which the battle never reports as finished.
    void Update() override;

    Phase CurrentPhase() const { return _phase; }

    Platform::Ref<Platform::SceneObject> _background;
    Platform::Ref<StorySegment> _firstStorySegment;
    Platform::Ref<StorySegment> _secondStorySegment;
    Platform::Ref<StorySegment> _actionStorySegment;
    Platform::Ref<::Zephon::Logic::ActionZones::OffensiveAction::OffensiveActionZone> _introBattle;
    Platform::Ref<Platform::SceneObject> _levelLightContainer;
    Platform::Ref<Platform::SceneObject> _storyLight;

private:
    using TaskPtr = std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask>;

    static Platform::Routine Run(Platform::Ref<VelkoriaMainIntro> self);
    void Prepare();
    void PlayStory(StorySegment* segment, bool isSkippable, std::function<void()> completed);
    void StartBackgroundFade();
    void StartBattle();
    void OnIntroBattleFinished();
    void CollectLights();
    void SetLightProgress(float t);
    void EndLighting();
    void SetSpaceDustActive(bool active);

    Platform::Ref<::Zephon::Logic::Controllers::StoryController> _storyController;
    std::shared_ptr<::Zephon::Logic::Controllers::RailController> _railController;
    std::shared_ptr<::Zephon::Logic::Controllers::ReloadController> _reloadController;
    // Each level light with the intensity it had when collected, which is the value it reaches at
    // progress 1.
    std::vector<std::pair<Platform::Ref<Platform::Light>, float>> _levelLights;
    // The light found in or below _storyLight; empty until CollectLights has run.
    Platform::Ref<Platform::Light> _storyLightSource;
    // Keeps the handles of the fades and timers that were started; entries are added and not
    // removed.
    std::vector<TaskPtr> _tasks;
    Phase _phase = Phase::Idle;
};

}  // namespace Zephon::Story::Custom

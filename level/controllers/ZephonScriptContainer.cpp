/*
 * Builds the container by splitting its fourteen arguments in two: seven go on to the presentation
 * base class and the other seven fill this class's own members. No controller is created or called
 * here, so what the accessors and Take later give out is exactly what the caller passed in, null
 * pointers included.
 */
#include "level/controllers/ZephonScriptContainer.h"

#include "level/controllers/CollectibleController.h"
#include "level/controllers/LevelControllers.h"
#include "level/controllers/LogicController.h"
#include "level/story/StoryController.h"

namespace Zephon::Data {

// The shared pointers come by value and are moved on, which saves a second reference count change.
// The base is initialised first, so railController and difficultyController are already moved from
// when the members below are set and must not be read there.
ZephonScriptContainer::ZephonScriptContainer(
    MainContainerType* mainContainer, ObjectPoolType* objectPool, AudioControllerType* audioController,
    GraphicsControllerType* graphicsController, LogicControllerType* logicController,
    std::shared_ptr<ReloadControllerType> reloadController,
    std::shared_ptr<TransitionControllerType> transitionController, std::shared_ptr<TimeControllerType> timeController,
    std::shared_ptr<RailControllerType> railController, FollowerControllerType* followerController,
    CollectibleControllerType* collectibleController, StoryControllerType* storyController,
    std::shared_ptr<DifficultyControllerType> difficultyController, ProfilerType* levelPerformanceProfiler)
    : PresentationScriptContainer(mainContainer, objectPool, audioController, graphicsController,
                                  std::move(railController), followerController, std::move(difficultyController)),
      _logicController(logicController),
      _reloadController(std::move(reloadController)),
      _transitionController(std::move(transitionController)),
      _timeController(std::move(timeController)),
      _collectibleController(collectibleController),
      _storyController(storyController),
      _levelPerformanceProfiler(levelPerformanceProfiler) {}

}  // namespace Zephon::Data

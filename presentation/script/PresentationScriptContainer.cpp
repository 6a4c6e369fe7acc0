/*
 * Stores the controllers it is handed and does nothing else: no lookup, no loading and no test for
 * null. A controller that is absent at construction therefore stays absent for whoever reads the
 * container.
 */
#include "presentation/script/PresentationScriptContainer.h"

#include "foundation/stagecore/pooling/ObjectPool.h"
#include "presentation/audio/AudioController.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/controllers/RailController.h"
#include "presentation/graphics/GraphicsController.h"
#include "spline/curves/FollowerController.h"
#include "spline/curves/MainContainer.h"

namespace Zephon::Data {

// The two shared pointers come by value and are moved on, so the caller chooses between giving up
// its share and keeping one; the other five go into Refs. The initializers stand in the order of
// the fields, which is the order they run in.
PresentationScriptContainer::PresentationScriptContainer(MainContainerType* mainContainer, ObjectPoolType* objectPool,
                                                         AudioControllerType* audioController,
                                                         GraphicsControllerType* graphicsController,
                                                         std::shared_ptr<RailControllerType> railController,
                                                         FollowerControllerType* followerController,
                                                         std::shared_ptr<DifficultyControllerType> difficultyController)
    : _mainContainer(mainContainer),
      _objectPool(objectPool),
      _audioController(audioController),
      _graphicsController(graphicsController),
      _railController(std::move(railController)),
      _followerController(followerController),
      _difficultyController(std::move(difficultyController)) {}

}  // namespace Zephon::Data

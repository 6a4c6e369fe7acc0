// Hands the level's logic controller the enemies' warp-in, which it cannot include itself.
#include <memory>

#include "encounters/zones/enemies/WarpUtility.h"
#include "level/controllers/LogicController.h"

namespace {
using ::Zephon::Logic::ActionZones::WarpUtility;
using ::Zephon::Logic::Controllers::LogicController;

const bool s_warpRegistered = [] {
    LogicController::SetWarpFactory([](::Thornquill::StageCore::ObjectPooling::ObjectPool* objectPool) {
        auto warp = std::make_shared<WarpUtility>(objectPool);
        return LogicController::WarpStarter(
            [warp](const std::vector<Platform::SceneObject*>& transforms) { return warp->InitiateWarp(transforms); });
    });
    return true;
}();
}  // namespace

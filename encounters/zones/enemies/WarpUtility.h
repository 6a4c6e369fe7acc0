#pragma once
#include <memory>
#include <vector>

#include "foundation/stagecore/timers/SchedulerTask.h"
#include "level/controllers/ControllerDeclarations.h"
#include "platform/core/Ref.h"

namespace Platform {
class SceneObject;
}

namespace Zephon::Logic::ActionZones {

// Brings hidden enemies in one after another out of a warp jump.
class WarpUtility {
public:
    using TaskPtr = std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask>;
    static constexpr const char* c_warpJumpName = "WarpJumpIn_blue_linear";
    static constexpr int c_maxWarpJumps = 20;
    static constexpr float c_maxShakeDistance = 30.0f;
    static constexpr float TimeBetweenWarps = 0.1f;
    static constexpr float WarpTime = 0.3f;
    static constexpr float c_warpDistance = 100.0f;
    static constexpr float c_effectTime = 2.0f;

    explicit WarpUtility(::Thornquill::StageCore::ObjectPooling::ObjectPool* objectPool);

    // One start task per object, in the given order; stopping one before it runs keeps its
    // object hidden.
    std::vector<TaskPtr> InitiateWarp(const std::vector<Platform::SceneObject*>& transforms);

private:
    static void Warp(::Thornquill::StageCore::ObjectPooling::ObjectPool* objectPool, Platform::SceneObject* sceneObject);

    Platform::Ref<::Thornquill::StageCore::ObjectPooling::ObjectPool> _objectPool;
};

}  // namespace Zephon::Logic::ActionZones

#pragma once
#include <vector>

#include "foundation/stagecore/pooling/IPoolUser.h"
#include "platform/math/Math.h"

namespace Platform {
class Transform;
}

namespace Zephon::Logic::Weapons::Executors {

// Fires one shot per call at one target.
class ISingleShotExecutor : public ::Thornquill::StageCore::ObjectPooling::IPoolUser {
public:
    // Seconds until the shot arrives at the world position.
    virtual float GetDurationOfShotTo(const Platform::Vector3& target) = 0;
    virtual void FireSingleShot(Platform::Transform* target) = 0;
};

// Fires one shot per target at several targets at once.
class ISingleShotMultiTargetExecutor : public ISingleShotExecutor {
public:
    using ISingleShotExecutor::FireSingleShot;
    using ISingleShotExecutor::GetDurationOfShotTo;

    // Most targets one call may take.
    virtual int TargetsPerShot() const = 0;
    // Seconds until the last shot arrives.
    virtual float GetDurationOfShotTo(const std::vector<Platform::Vector3>& targets) = 0;
    virtual void FireSingleShot(const std::vector<Platform::Transform*>& targets) = 0;
};

}  // namespace Zephon::Logic::Weapons::Executors

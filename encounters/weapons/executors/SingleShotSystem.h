/*
 * Declares a multi-target weapon built from single-shot executors, where the place in the list
 * decides which executor takes which target. The target limit is a number of its own, taken from
 * the list in Start, and does not follow later changes to the list.
 */
#pragma once
#include <vector>

#include "encounters/weapons/executors/ISingleShotExecutor.h"
#include "encounters/weapons/executors/SingleShotExecutor.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Zephon::Logic::Weapons::Executors {

// Several single-shot executors fired together, one per target.
class SingleShotSystem : public Platform::Behaviour, public ISingleShotMultiTargetExecutor {
public:
    using Platform::Component::GetComponent;
    using SpecificPoolUserInfo = ::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo;
    // Factor on each pool count the executors declare: a weapon asking for 4 objects gets 12
    // declared.
    static constexpr int c_poolMultiplier = 3;

    void Start() override;
    void Fields(Platform::FieldVisitor& v) override;

    // Zero until Start has run.
    int TargetsPerShot() const override { return _targetsPerShot; }
    float GetDurationOfShotTo(const Platform::Vector3& target) override;
    float GetDurationOfShotTo(const std::vector<Platform::Vector3>& targets) override;
    void FireSingleShot(Platform::Transform* target) override;
    void FireSingleShot(const std::vector<Platform::Transform*>& targets) override;
    std::vector<SpecificPoolUserInfo> GetPoolInfos() override;

    // Gives access to the list itself; fill it before Start so that the limit matches.
    std::vector<Platform::Ref<SingleShotExecutor>>& WeaponExecutors() { return _weaponExecutors; }

private:
    SingleShotExecutor* First() const;

    std::vector<Platform::Ref<SingleShotExecutor>> _weaponExecutors;
    int _targetsPerShot = 0;
};

}  // namespace Zephon::Logic::Weapons::Executors

/*
 * Pairs targets with executors by index, so the first target goes to the first executor and so on.
 * Single-target shots and all duration estimates use the first executor alone. Start has to run
 * before a multi-target shot, because it sets the target limit; until then the limit is 0 and only
 * an empty target list passes.
 */
#include "encounters/weapons/executors/SingleShotSystem.h"

#include <algorithm>

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/pooling/PoolUserUtility.h"
#include "platform/core/Debug.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_COMPONENT(Zephon::Logic::Weapons::Executors::SingleShotSystem);

namespace Zephon::Logic::Weapons::Executors {

using ::Thornquill::StageCore::ComponentExtensions;
using Platform::Debug;

void SingleShotSystem::Fields(Platform::FieldVisitor& v) { v("_weaponExecutors", _weaponExecutors); }

void SingleShotSystem::Start() {
    // Counts the slots, including empty references. The list must not get shorter afterwards, as
    // FireSingleShot indexes it up to this limit.
    _targetsPerShot = static_cast<int>(_weaponExecutors.size());
    if (_weaponExecutors.empty())
        Debug::LogError("Weapon system " + ComponentExtensions::GetFullName(this) +
                        " needs weapon executors, but has no executors assigned");
}

// Null for an empty list and for an empty first reference alike, so callers need only one check.
SingleShotExecutor* SingleShotSystem::First() const {
    return _weaponExecutors.empty() ? nullptr : _weaponExecutors.front().Get();
}

float SingleShotSystem::GetDurationOfShotTo(const Platform::Vector3& target) {
    SingleShotExecutor* first = First();
    return first ? first->GetDurationOfShotTo(target) : 0.0f;
}

float SingleShotSystem::GetDurationOfShotTo(const std::vector<Platform::Vector3>& targets) {
    SingleShotExecutor* first = First();
    float longest = 0.0f;
    if (!first) return longest;
    // Arrival times of 0.4, 0.9 and 0.6 s give 0.9; without targets the result stays 0.
    for (const Platform::Vector3& target : targets) longest = std::max(longest, first->GetDurationOfShotTo(target));
    return longest;
}

void SingleShotSystem::FireSingleShot(Platform::Transform* target) {
    if (SingleShotExecutor* first = First()) first->FireSingleShot(target);
}

void SingleShotSystem::FireSingleShot(const std::vector<Platform::Transform*>& targets) {
    // Too many targets refuse the whole volley instead of firing at the first few. Fewer targets
    // are fine and leave the later executors idle.
    if (static_cast<int>(targets.size()) > _targetsPerShot) {
        Debug::LogError("You may only execute the weapon system " + ComponentExtensions::GetFullName(this) + " with " +
                        std::to_string(_targetsPerShot) + ". But was executed with: " + std::to_string(targets.size()));
        return;
    }
    // An empty slot still uses up its target: with three targets and the second slot empty, the
    // first and third are fired at.
    for (size_t i = 0; i < targets.size(); ++i)
        if (SingleShotExecutor* executor = _weaponExecutors[i].Get()) executor->FireSingleShot(targets[i]);
}

std::vector<SingleShotSystem::SpecificPoolUserInfo> SingleShotSystem::GetPoolInfos() {
    std::vector<SpecificPoolUserInfo> all;
    for (const auto& executor : _weaponExecutors) {
        if (!executor) continue;
        // Taken by value, so that the count can be changed and the entry moved on.
        for (SpecificPoolUserInfo info : executor->GetPoolInfos()) {
            info.SetCount(info.Count() * c_poolMultiplier);
            all.push_back(std::move(info));
        }
    }
    return ::Thornquill::StageCore::ObjectPooling::PoolUserUtility::CombineParallel(all, 0);
}

}  // namespace Zephon::Logic::Weapons::Executors

#pragma once
// Stand-ins the offensive tests put on enemies: an explosion that counts its hand-overs and a
// shield whose expiry the test decides.
#include <optional>

#include "encounters/zones/offensive/EnemyHooks.h"
#include "platform/core/Component.h"
#include "presentation/graphics/Destruction.h"

namespace OffensiveTests {

class DestructionProbe : public Zephon::Graphics::AbstractDestructionRenderer {
public:
    int renders = 0;
    void Render() override { ++renders; }
    std::vector<Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo> GetPoolInfos() override { return {}; }
};

class TestShield : public Platform::Behaviour, public Zephon::Logic::ActionZones::Enemies::IShieldedEnemy {
public:
    bool active = false;
    int breaks = 0;
    std::optional<ShootingTargetStatus> status;
    bool IsShieldActive() const override { return active; }
    void ActivateShield(bool, float) override { active = true; }
    void DeactivateShield() override {
        active = false;
        ++breaks;
    }
    void OnUpdate() override {}
    std::optional<ShootingTargetStatus> GetStatusAndReset() override {
        auto s = status;
        status.reset();
        return s;
    }
};

}  // namespace OffensiveTests

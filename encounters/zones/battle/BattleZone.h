#pragma once
#include <memory>
#include <vector>

#include "encounters/zones/offensive/AbstractBattleAction.h"
#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "platform/core/Ref.h"
#include "spline/curves/CustomFollowerInterfaces.h"

namespace Zephon::Logic::Behaviours::Followers {

// A scripted encounter on the rail: its steps play one after another, as a rule with the rail
// stopped, and the rail ramps back to full speed after the last. Its start is a checkpoint.
class BattleZone : public Platform::Behaviour,
                   public ::Thornquill::CurveRuntime::ICustomFollowerEvent,
                   public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    using BattleAction = ::Zephon::Logic::ActionZones::BattleActions::AbstractBattleAction;

    void Fields(Platform::FieldVisitor& v) override;
    void Load(const ::Zephon::Data::ZephonScriptContainer* container) override;
    void Start() override;
    void OnInit() override;
    void OnEvent() override;

    void PrepareBattle();
    void StartNextActionZone();
    void FinishBattle();

    const std::vector<Platform::Ref<BattleAction>>& BattleActions() const { return _battleActions; }
    bool StopRail() const { return _stopRail; }
    // The step now running (its index among the non-empty steps), or -1 before the first.
    int CurrentActionZoneIndex() const { return static_cast<int>(_currentActionZoneIndex) - 1; }
    bool IsFinished() const { return _finished; }

    std::vector<Platform::Ref<BattleAction>> _battleActions;
    bool _stopRail = true;

private:
    void FilterActions();

    std::vector<Platform::Ref<BattleAction>> _filteredBattleActions;
    bool _prepared = false;
    bool _finished = false;
    size_t _currentActionZoneIndex = 0;
    float _railTime = 0.0f;
    std::shared_ptr<::Zephon::Logic::Controllers::RailController> _railController;
    std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController> _difficultyController;
    Platform::Ref<::Zephon::Logic::Controllers::LogicController> _logicController;
};

}  // namespace Zephon::Logic::Behaviours::Followers

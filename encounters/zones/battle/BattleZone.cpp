/*
 * Plays a list of battle steps one after another once the rail passes the zone. Preparation drops
 * the empty entries and gives each remaining step the zone's start time; the rail event then sets
 * the checkpoint, may halt the rail and starts the first step. From there each step's finish
 * callback starts the next, and the end of the list sets the rail moving again. Steps must be
 * prepared before the first one runs, so both the first frame and the event prepare them if that
 * has not happened yet.
 */
#include "encounters/zones/battle/BattleZone.h"

#include <memory>

#include "level/controllers/LogicController.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/events/RailFollowers.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/controllers/RailController.h"
#include "spline/curves/CustomFollower.h"
#include "spline/curves/FollowerController.h"

VELKORIA_COMPONENT(Zephon::Logic::Behaviours::Followers::BattleZone);

namespace Zephon::Logic::Behaviours::Followers {


void BattleZone::Fields(Platform::FieldVisitor& v) {
    v("_battleActions", _battleActions);
    v("_stopRail", _stopRail);
}

void BattleZone::Load(const ::Zephon::Data::ZephonScriptContainer* container) {
    if (!container) return;
    container->Take(_railController, _difficultyController, _logicController);
}

void BattleZone::Start() {
    if (!_prepared) PrepareBattle();
}

void BattleZone::FilterActions() {
    _filteredBattleActions.clear();
    for (const auto& action : _battleActions)
        if (action) _filteredBattleActions.push_back(action);
}

void BattleZone::PrepareBattle() {
    FilterActions();
    _prepared = true;
    const float startTime = StartTimeOf(*this);
    for (const auto& action : _filteredBattleActions)
        if (action) action->PrepareActionForTime(startTime);
}

void BattleZone::OnInit() { _railTime = StartTimeOf(*this); }

void BattleZone::OnEvent() {
    // The timeline may pass the item in the frame the zone was made, before its first frame.
    if (!_prepared) PrepareBattle();
    const bool ultraHard = _difficultyController && _difficultyController->IsUltraHard();
    // A missing difficulty controller counts as not ultra hard, so the checkpoint is still
    // reported. The time passed on is the one stored by OnInit.
    if (!ultraHard && _logicController) _logicController->CheckpointPassed(_railTime);
    if (_stopRail && _railController) _railController->StopImmediatly();
    _finished = false;
    _currentActionZoneIndex = 0;
    StartNextActionZone();
}

void BattleZone::StartNextActionZone() {
    if (_currentActionZoneIndex >= _filteredBattleActions.size()) {
        FinishBattle();
        return;
    }
    // The index moves on before the step starts, because a step may report from inside StartAction
    // and must then find its successor. With three steps it stands at 3 while the last one runs,
    // and that step's report ends the battle.
    Platform::Ref<BattleAction> action = _filteredBattleActions[_currentActionZoneIndex++];
    if (!action) {
        // Destroyed since the battle was prepared: nothing to wait for.
        StartNextActionZone();
        return;
    }
    Platform::Ref<BattleZone> self = this;
    // A step that reported twice would skip the next one.
    auto reported = std::make_shared<bool>(false);
    action->StartAction([self, reported] {
        if (*reported) return;
        *reported = true;
        if (self) self->StartNextActionZone();
    });
}

void BattleZone::FinishBattle() {
    _finished = true;
    if (_railController) _railController->Accelerate(1.0f);
}

}  // namespace Zephon::Logic::Behaviours::Followers

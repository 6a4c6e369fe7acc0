/*
 * Starts story segments from two places in a level, a point on the rail and a step of a battle,
 * and limits the ship while they are told. Both take the StoryController in Load, change the
 * ship's state, and pass Play a callback that undoes the change. If there is no controller they
 * run that callback themselves, so neither the ship nor the battle is left waiting.
 */
#include "menus/story/StorySegmentTrigger.h"

#include "level/ship/MovementComponent.h"
#include "level/story/StoryController.h"
#include "level/story/StorySegment.h"
#include "menus/story/StoryShip.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/controllers/RailController.h"
#include "level/controllers/ZephonScriptContainer.h"

namespace Zephon::Story {

VELKORIA_COMPONENT(Zephon::Story::StorySegmentTrigger);
VELKORIA_COMPONENT(Zephon::Story::StorySegmentBattleAction);

using ::Zephon::Logic::Controllers::RailController;
using ::Zephon::Logic::Controllers::StoryController;

void StorySegmentTrigger::Fields(Platform::FieldVisitor& v) {
    v("_railTimeScale", _railTimeScale);
    v("_allowMovement", _allowMovement);
    v("_playOnlyOneTime", _playOnlyOneTime);
}

void StorySegmentTrigger::Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) {
    if (!scriptContainer) return;
    _storyController = scriptContainer->StoryController();
    _railController = scriptContainer->RailController();
}

void StorySegmentTrigger::OnEvent() {
    // The flag is set on the first event even when no story can be told, so a one-time trigger is
    // used up by it.
    if (_playOnlyOneTime && _wasPlayed) return;
    _wasPlayed = true;
    if (_railController) _railController->SetRailTimeScale(_railTimeScale);
    SetShipMovementEnabled(_allowMovement);
    // The callback may be held until the segment ends, and a weak pointer keeps it from prolonging
    // the rail controller's life.
    std::weak_ptr<RailController> rail = _railController;
    // Goes back to fixed values, not to those found before: a segment at scale 0.5 ends with scale
    // 1 and movement on.
    auto restore = [rail] {
        SetShipMovementEnabled(true);
        if (auto r = rail.lock()) r->SetRailTimeScale(1.0f);
    };
    auto* story = _storyController.Get();
    if (!story) {
        // Without a story player the rail must not stay where the segment put it.
        restore();
        return;
    }
    // The second argument makes the segment skippable. That is so only while the ship is held, so
    // taps that steer it do not skip the story.
    story->Play(GetComponent<StorySegment>(), !_allowMovement, restore);
}

void StorySegmentBattleAction::Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) {
    if (scriptContainer) _storyController = scriptContainer->StoryController();
}

void StorySegmentBattleAction::StartAction(std::function<void()> actionFinishedAction) {
    if (auto* ship = LevelShip()) {
        ship->GetPlayerData().IsMovementEnabled = false;
        if (auto* movement = ship->GetComponent<::Zephon::Logic::Behaviours::ShipComponents::MovementComponent>())
            movement->MoveToCenter();
    }
    // Movement is given back before the battle goes on, so a next step that holds the ship again
    // is not overruled.
    auto finish = [actionFinishedAction] {
        SetShipMovementEnabled(true);
        if (actionFinishedAction) actionFinishedAction();
    };
    auto* story = _storyController.Get();
    if (!story) {
        finish();
        return;
    }
    story->Play(GetComponent<StorySegment>(), true, finish);
}

}  // namespace Zephon::Story

#pragma once
#include <functional>
#include <memory>

#include "encounters/zones/offensive/AbstractBattleAction.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "level/controllers/IZephonBehavior.h"
#include "spline/curves/CustomFollowerInterfaces.h"

namespace Zephon::Logic::Controllers {
class RailController;
class StoryController;
}  // namespace Zephon::Logic::Controllers

namespace Zephon::Story {

// Plays the story segment beside it when the rail reaches its follower, at its own rail pace and
// with the ship held in its cell unless movement is allowed; the segment's end restores both.
class StorySegmentTrigger : public Platform::Behaviour,
                            public ::Zephon::Logic::Controllers::IZephonBehavior,
                            public ::Thornquill::CurveRuntime::ICustomFollowerEvent {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) override;
    void OnInit() override {}
    void OnEvent() override;

    bool WasPlayed() const { return _wasPlayed; }

    float _railTimeScale = 1.0f;
    bool _allowMovement = false;
    bool _playOnlyOneTime = false;

private:
    bool _wasPlayed = false;
    Platform::Ref<::Zephon::Logic::Controllers::StoryController> _storyController;
    std::shared_ptr<::Zephon::Logic::Controllers::RailController> _railController;
};

// A battle step that tells the segment beside it with the ship held in the centre cell, then
// hands on to the battle's next step.
class StorySegmentBattleAction : public ::Zephon::Logic::ActionZones::BattleActions::AbstractBattleAction,
                                 public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    void Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) override;
    void PrepareActionForTime(float) override {}
    void StartAction(std::function<void()> actionFinishedAction) override;

private:
    Platform::Ref<::Zephon::Logic::Controllers::StoryController> _storyController;
};

}  // namespace Zephon::Story

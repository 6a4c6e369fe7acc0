#pragma once
#include <memory>

#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Zephon::Logic::Behaviours {

// The rail clock: advances the level's timeline by the frame's scaled time, the rail time scale
// and the difficulty's speed factor, and at the rail's end leaves (or restarts) the level.
class DisengageableTimeController : public Platform::Behaviour, public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    bool Restart = false;

    void Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) override;
    void Start() override;
    void Update() override;
    // One frame's advance by deltaTime (the frame tick passes the scaled frame delta).
    void Advance(float deltaTime);
    void Fields(Platform::FieldVisitor& v) override;

private:
    Platform::Ref<::Thornquill::CurveRuntime::FollowerController> _followerController;
    std::shared_ptr<::Zephon::Logic::Controllers::ReloadController> _reloadController;
    std::shared_ptr<::Zephon::Logic::Controllers::RailController> _railController;
    std::shared_ptr<::Zephon::Logic::Controllers::TransitionController> _transitionController;
    std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController> _difficultyController;
};

}  // namespace Zephon::Logic::Behaviours

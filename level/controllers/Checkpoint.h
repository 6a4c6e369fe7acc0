#pragma once
#include <memory>

#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "spline/curves/CustomFollowerInterfaces.h"

namespace Zephon::Logic::Behaviours::Checkpoints {

// The rail event of a checkpoint: reports its rail time once per load of the dynamic level.
class Checkpoint : public Platform::Behaviour,
                   public ::Thornquill::CurveRuntime::ICustomFollowerEvent,
                   public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    void Load(const ::Zephon::Data::ZephonScriptContainer* container) override;
    void OnInit() override;
    void OnEvent() override;
    float RailTime() const { return _railTime; }

private:
    bool _notified = false;
    float _railTime = 0.0f;
    Platform::Ref<::Zephon::Logic::Controllers::LogicController> _logicController;
    std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController> _difficultyController;
};

// Orders checkpoints by the start times of their rail items.
struct CheckPointComparer {
    bool operator()(const Checkpoint* a, const Checkpoint* b) const;
};

}  // namespace Zephon::Logic::Behaviours::Checkpoints

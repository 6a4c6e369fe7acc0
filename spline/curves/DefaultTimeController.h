#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "spline/curves/FollowerController.h"

namespace Thornquill::CurveRuntime {

// A stand-alone clock for a timeline outside a level: advances by the scaled frame delta and
// loops to 0 at the end. Needs a follower controller on its scene object and adds one if missing.
class DefaultTimeController : public Platform::Behaviour {
public:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Platform::Ref<FollowerController> _followerController;
};

}  // namespace Thornquill::CurveRuntime

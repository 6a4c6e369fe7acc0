#pragma once
#include <vector>

#include "platform/core/Ref.h"
#include "spline/curves/BasicFollower.h"
#include "spline/curves/CustomFollowerInterfaces.h"

namespace Thornquill::CurveRuntime {

// Puts the scripts on its scene object on the timeline: with cycle mode Once they receive a
// one-time event, otherwise their progress. Moves nothing itself.
class CustomFollower : public BasicFollower {
public:
    CustomFollower();

    void OnInit() override;
    void UpdateFollower(float time) override;
    float CycleDuration() const override { return 0.0f; }

    void RaiseUpdates(float time);
    // At most once per initialisation.
    void RaiseEvents();

private:
    std::vector<Platform::Ref<ICustomFollowerEvent>> _events;
    std::vector<Platform::Ref<ICustomFollowerUpdate>> _updates;
    bool _raisedEvents = false;
};

}  // namespace Thornquill::CurveRuntime

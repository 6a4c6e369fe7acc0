#pragma once
#include <functional>
#include <vector>

#include "platform/math/Math.h"

namespace Thornquill::StageCore::Input {

// Carries one finished stroke.
using TouchSamplesReceived = std::function<void(const std::vector<Platform::Vector2>& touchSamples)>;

// A stroke sampler driven by the input component once per frame tick.
class IStageTouchPointSampler {
public:
    virtual ~IStageTouchPointSampler() = default;
    virtual void SetListener(TouchSamplesReceived listener) = 0;
    virtual void Update() = 0;
};

}  // namespace Thornquill::StageCore::Input

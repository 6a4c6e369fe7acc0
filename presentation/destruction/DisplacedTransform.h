#pragma once
// The aiming point of a target: markers and explosions sit on it rather than on the object's
// pivot. Components that move the aiming point (the shooting target's position displacement)
// implement IPositionDisplacement.
namespace Platform {
class Transform;
}

namespace Zephon::Graphics {

class IPositionDisplacement {
public:
    virtual ~IPositionDisplacement() = default;
    // The transform that stands for the object's position; nothing when none is set.
    virtual Platform::Transform* DisplacedTarget() const = 0;
};

// The target of a position displacement on the transform's object, else the transform itself.
Platform::Transform* GetDisplacedTransform(Platform::Transform* transform);

}  // namespace Zephon::Graphics

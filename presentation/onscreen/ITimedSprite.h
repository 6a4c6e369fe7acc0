#pragma once
// The countdown label that markers and shape stacks carry; the heads-up display's timed sprite
// implements it.
namespace Zephon::Graphics {

class ITimedSprite {
public:
    virtual ~ITimedSprite() = default;
    // Shows the seconds left (never below 0).
    virtual void SetTime(float time) = 0;
    virtual void HideTime() = 0;
};

}  // namespace Zephon::Graphics

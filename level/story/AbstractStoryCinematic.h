#pragma once
#include "platform/core/Component.h"

namespace Zephon::Story {

// An effect that runs beside one story part. The canvas starts it with the part's length and
// stops it when the part ends, and again when the next part begins or the story stops, so Stop
// may run more than once for one play.
class AbstractStoryCinematic : public Platform::Behaviour {
public:
    virtual void PlayCinematic(float duration) = 0;
    virtual void Stop() = 0;
    // A part whose cinematic is not skippable cannot be skipped by a tap.
    virtual bool IsSkippable() const = 0;
};

}  // namespace Zephon::Story

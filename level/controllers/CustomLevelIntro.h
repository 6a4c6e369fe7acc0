#pragma once
#include "platform/core/Component.h"
#include "platform/runtime/Routine.h"

namespace Zephon::Logic::Behaviours {

// A level's own intro in place of the warp-in; it allows reloading, enables movement and starts
// the rail itself.
class CustomLevelIntro : public Platform::Behaviour {
public:
    virtual Platform::Routine Intro() = 0;
};

}  // namespace Zephon::Logic::Behaviours

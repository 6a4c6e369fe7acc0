#pragma once
#include "platform/core/Component.h"

// Markers that switch the tutorial variant of the encounter on their own object on when they are
// created; without that encounter they do nothing.
namespace Zephon::Logic::Behaviours {

class TutorializeOffensiveAction : public Platform::Behaviour {
public:
    void Awake() override;
};

class TutorializeDynamicAction : public Platform::Behaviour {
public:
    void Awake() override;
};

class TutorializeDefensiveAction : public Platform::Behaviour {
public:
    void Awake() override;
};

class TutorializeRailgunAction : public Platform::Behaviour {
public:
    void Awake() override;
};

class TutorializeRocketAction : public Platform::Behaviour {
public:
    void Awake() override;
};

}  // namespace Zephon::Logic::Behaviours

#pragma once
#include "platform/core/Component.h"

namespace Platform {
class SceneObject;
}
namespace Zephon::RailRuntime {
class MainFollower;
}

namespace Zephon::Logic::ActionZones {

// Lays the main follower's rail as a straight run-up of some seconds of flight that ends at the
// zone's trigger. It rewrites the level's rail, so it acts in developer mode only.
class ActionZoneTester : public Platform::Behaviour {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void Start() override;
    Zephon::RailRuntime::MainFollower* FindMainFollower() const;

private:
    float _testRangeInSeconds = 5.0f;
};

namespace ZoneEditor {

class ActionZoneEditorCreator {
public:
    static Platform::SceneObject* CreateDefensiveActionZoneEditor();
    static Platform::SceneObject* CreateOffsensiveActionZoneEditor();
};

}  // namespace ZoneEditor

}  // namespace Zephon::Logic::ActionZones

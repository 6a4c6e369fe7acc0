#pragma once
#include <memory>

#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "platform/core/Component.h"
#include "spline/curves/CustomFollowerInterfaces.h"

namespace Zephon::Logic::Behaviours::Followers {

// The rail time at which the component's own follower starts; 0 without one.
float StartTimeOf(const Platform::Component& component);

// Stops the rail when the timeline passes it; a zone or a story trigger starts it again.
class RailStopFollower : public Platform::Behaviour,
                         public ::Thornquill::CurveRuntime::ICustomFollowerEvent,
                         public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    void Load(const ::Zephon::Data::ZephonScriptContainer* container) override;
    void OnInit() override {}
    void OnEvent() override;

private:
    std::shared_ptr<::Zephon::Logic::Controllers::RailController> _railController;
};

// Slows the rail over the inner part of its span and gives full speed back outside it.
class SlowMotionFollower : public Platform::Behaviour,
                           public ::Thornquill::CurveRuntime::ICustomFollowerUpdate,
                           public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    static constexpr float c_spanBegin = 0.01f;
    static constexpr float c_spanEnd = 0.99f;

    void Fields(Platform::FieldVisitor& v) override;
    void Load(const ::Zephon::Data::ZephonScriptContainer* container) override;
    void OnInit() override {}
    void OnUpdate(float t) override;

    float TargetTimeScale = 0.5f;

private:
    std::shared_ptr<::Zephon::Logic::Controllers::RailController> _railController;
};

}  // namespace Zephon::Logic::Behaviours::Followers

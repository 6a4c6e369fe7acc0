#pragma once
#include "foundation/stagecore/templates/IInstanceExchange.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"

namespace Platform::UI {
class Text;
}
namespace Thornquill::CurveRuntime {
class BasicFollower;
}

namespace Zephon::Logic::Behaviours {

// The frame counter of the options' "show frame rate": frames per second of real time.
class FpsDisplay : public Platform::Behaviour {
public:
    void Start() override;
    void Update() override;
    int FramesCounted() const { return _frames; }

private:
    Platform::Ref<Platform::UI::Text> _label;
    float _elapsedSeconds = 0.0f;
    int _frames = 0;
};

// Fades the own renderer in (or, inverse, out) as the main camera comes closer.
class FadeByDistanceToCamera : public Platform::Behaviour {
public:
    void Start() override;
    void Update() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    float _startDistance = 10.0f;
    float _endDistance = 0.0f;
    bool _inverse = false;
    float _alphaMultiplier = 1.0f;
    Platform::MaterialPtr _material;
};

// Places its object on the rail where a timeline item starts, Distance ahead.
class TransformAutoPositioner : public Platform::Behaviour {
public:
    ::Thornquill::CurveRuntime::BasicFollower* DockToFollower() const { return _dockToFollower.Get(); }
    void SetDockToFollower(::Thornquill::CurveRuntime::BasicFollower* follower);
    float Distance() const { return _distance; }
    void SetDistance(float distance);

    void Start() override { Reposition(); }
    void Fields(Platform::FieldVisitor& v) override;

private:
    void Reposition();
    Platform::Ref<::Thornquill::CurveRuntime::BasicFollower> _dockToFollower;
    float _distance = 10.0f;
};

// Swaps the materials below it for the current world's variants at level load.
class ContentBundleMaterialSelector
    : public Platform::Behaviour,
      public ::Thornquill::StageCore::ObjectPooling::InstanceLoading::IInstanceExchange {
public:
    int Queue() const override { return 0; }
    void ExchangeInstances() override;
};

}  // namespace Zephon::Logic::Behaviours

namespace Zephon::Logic::Buttons {

// A button whose click runs OnClicked: the sprite button on its object, else the canvas one.
class ButtonBehaviour : public Platform::Behaviour {
public:
    void Awake() override;
    virtual void OnClicked() = 0;
};

class ExitGameButton : public ButtonBehaviour {
public:
    void OnClicked() override;
};

}  // namespace Zephon::Logic::Buttons

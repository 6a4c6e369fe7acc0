#pragma once
#include <memory>
#include <string>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/media/AnimationClip.h"
#include "platform/render/Material.h"
#include "presentation/script/IPresentationBehavior.h"
#include "spline/curves/CustomFollowerInterfaces.h"

namespace Platform {
class Animation;
class AudioSource;
class ParticleSystem;
class ScreenOverlay;
class SceneObject;
class TextMesh;
}  // namespace Platform
namespace Thornquill::StageCore::Timers {
class SchedulerTask;
}
namespace Zephon::Graphics {
class GraphicsController;
class Shaker;
}  // namespace Zephon::Graphics
namespace Zephon::Graphics::Behaviours::DestructionRenderers {
class AbstractDestructionRenderer;
}

// Small components that change the scene at fixed points of the rail, beside a custom follower.
namespace Zephon::Graphics::ScriptEvents {

using ::Thornquill::CurveRuntime::ICustomFollowerEvent;
using ::Thornquill::CurveRuntime::ICustomFollowerUpdate;

// Plays a state of a named-clip player.
class AnimationEvent : public Platform::Behaviour, public ICustomFollowerEvent {
public:
    Platform::Animation* Animation() const { return _animation.Get(); }
    const std::string& SelectedStateName() const { return _selectedStateName; }
    void SetSelectedStateName(std::string name);

    void OnInit() override { LookUpState(); }
    void OnEvent() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    void LookUpState();
    Platform::Ref<Platform::Animation> _animation;
    std::string _selectedStateName;
    // The state's clip; the player's states are found by name again when played.
    Platform::AnimationClipPtr _selectedState;
};

// Pulses the main camera's screen overlay once a second of rail time over its span.
class CameraAlarmEffectFollower : public Platform::Behaviour, public ICustomFollowerUpdate {
public:
    void OnInit() override;
    void OnUpdate(float t) override;

private:
    Platform::Ref<Platform::ScreenOverlay> _screenOverlay;
    float _duration = 0.0f;
};

// A long gentle shake of the camera, with a sound.
class CameraShakeFollower : public Platform::Behaviour, public ICustomFollowerEvent {
public:
    static constexpr float c_intensity = 0.02f;
    static constexpr float c_duration = 5.5f;

    // Without one set, the main camera's.
    Platform::Ref<::Zephon::Graphics::Shaker> Shaker;
    Platform::Ref<Platform::AudioSource> audioSource;

    void OnInit() override;
    void OnEvent() override;
    void Fields(Platform::FieldVisitor& v) override;
};

// Hands an object to the graphics controller's destruction handling.
class DestroySceneObjectEvent : public Platform::Behaviour,
                                public ICustomFollowerEvent,
                                public ::Zephon::Data::IPresentationBehavior {
public:
    Platform::Ref<::Zephon::Graphics::Behaviours::DestructionRenderers::AbstractDestructionRenderer> DestructionTarget;

    void Load(const ::Zephon::Data::PresentationScriptContainer* container) override;
    void OnInit() override {}
    void OnEvent() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
};

class DisableSceneObjectEvent : public Platform::Behaviour, public ICustomFollowerEvent {
public:
    Platform::Ref<Platform::SceneObject> SceneObject;

    void OnInit() override;
    void OnEvent() override;
    void Fields(Platform::FieldVisitor& v) override;
};

// Shows an object over the follower's span, and before or after it when asked.
class EnableSceneObjectBetween : public Platform::Behaviour, public ICustomFollowerUpdate {
public:
    Platform::Ref<Platform::SceneObject> SceneObject;
    bool EnableBefore = false;
    bool EnableAfter = false;

    void OnInit() override;
    void OnUpdate(float t) override;
    void Fields(Platform::FieldVisitor& v) override;
};

class EnableSceneObjectEvent : public Platform::Behaviour, public ICustomFollowerEvent {
public:
    Platform::Ref<Platform::SceneObject> SceneObject;

    void OnInit() override;
    void OnEvent() override;
    void Fields(Platform::FieldVisitor& v) override;
};

// Shows an object for a while of game time.
class EnableSceneObjectTimedEvent : public Platform::Behaviour, public ICustomFollowerEvent {
public:
    Platform::Ref<Platform::SceneObject> SceneObject;
    float TimeInSeconds = 1.0f;

    void OnInit() override;
    void OnEvent() override;
    void Fields(Platform::FieldVisitor& v) override;
};

class EnableRendererEvent : public Platform::Behaviour, public ICustomFollowerEvent {
public:
    void OnInit() override;
    void OnEvent() override;
};

// Fades a world text out over the follower's span.
class FadeoutTextEvent : public Platform::Behaviour, public ICustomFollowerUpdate {
public:
    Platform::Ref<Platform::TextMesh> Text;

    void OnInit() override {}
    void OnUpdate(float t) override;
    void Fields(Platform::FieldVisitor& v) override;
};

// Clears the scene's fog over a second; the level reset brings the first density seen back.
class FogFadeoutFollower : public Platform::Behaviour,
                           public ICustomFollowerEvent,
                           public ::Thornquill::StageCore::IResetableBehaviour {
public:
    static constexpr float c_fadeSeconds = 1.0f;

    void OnInit() override;
    void OnEvent() override;
    void OnReset() override;

private:
    bool _isInitialized = false;
    float _initialFogDensity = 0.0f;
    std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> _fade;
};

class RestartParticleSystem : public Platform::Behaviour, public ICustomFollowerEvent {
public:
    Platform::Ref<Platform::ParticleSystem> ParticleSystem;

    void OnInit() override;
    void OnEvent() override { OnInit(); }
    void Fields(Platform::FieldVisitor& v) override;
};

class SetCameraFarClipPlaneEvent : public Platform::Behaviour, public ICustomFollowerEvent {
public:
    void OnInit() override {}
    void OnEvent() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    float _targetFarClipPlane = 100.0f;
};

// Switches the skybox and the ambient colour; the level reset brings the first ones seen back.
class SetSkyboxEvent : public Platform::Behaviour,
                       public ICustomFollowerEvent,
                       public ::Thornquill::StageCore::IResetableBehaviour {
public:
    void OnInit() override;
    void OnEvent() override;
    void OnReset() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    Platform::MaterialPtr _initialSkybox;
    Platform::Color _initialAmbientColor{};
    Platform::MaterialPtr _targetSkybox;
    Platform::Color _targetAmbientColor = Platform::Color::Black();
    bool _isInitialized = false;
};

}  // namespace Zephon::Graphics::ScriptEvents

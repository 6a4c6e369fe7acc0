/*
 * Changes the scene at points or over spans of a rail: objects, renderers, particles, text, fog,
 * skybox and camera. The components share one pattern. OnInit sets the state that should hold
 * before the event or remembers the state to restore, OnEvent makes the change at once, OnUpdate
 * derives it from the progress t, and OnReset puts remembered values back. Where a change takes
 * time, the scheduler carries it on after OnEvent has returned.
 */
#include "presentation/effects/ScriptEvents.h"

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "foundation/stagecore/timers/SchedulerTask.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/media/Animation.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Effects.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/effects/Shaker.h"
#include "presentation/graphics/Destruction.h"
#include "presentation/graphics/GraphicsController.h"
#include "presentation/performance/CameraLayerCulling.h"
#include "presentation/script/MainFollowerRig.h"
#include "presentation/script/PresentationScriptContainer.h"
#include "spline/curves/CustomFollower.h"
#include "spline/curves/FollowerController.h"

VELKORIA_COMPONENT(Zephon::Graphics::ScriptEvents::AnimationEvent);
VELKORIA_COMPONENT(Zephon::Graphics::ScriptEvents::CameraAlarmEffectFollower);
VELKORIA_COMPONENT(Zephon::Graphics::ScriptEvents::CameraShakeFollower);
VELKORIA_COMPONENT(Zephon::Graphics::ScriptEvents::DestroySceneObjectEvent);
VELKORIA_COMPONENT(Zephon::Graphics::ScriptEvents::DisableSceneObjectEvent);
VELKORIA_COMPONENT(Zephon::Graphics::ScriptEvents::EnableSceneObjectBetween);
VELKORIA_COMPONENT(Zephon::Graphics::ScriptEvents::EnableSceneObjectEvent);
VELKORIA_COMPONENT(Zephon::Graphics::ScriptEvents::EnableSceneObjectTimedEvent);
VELKORIA_COMPONENT(Zephon::Graphics::ScriptEvents::EnableRendererEvent);
VELKORIA_COMPONENT(Zephon::Graphics::ScriptEvents::FadeoutTextEvent);
VELKORIA_COMPONENT(Zephon::Graphics::ScriptEvents::FogFadeoutFollower);
VELKORIA_COMPONENT(Zephon::Graphics::ScriptEvents::RestartParticleSystem);
VELKORIA_COMPONENT(Zephon::Graphics::ScriptEvents::SetCameraFarClipPlaneEvent);
VELKORIA_COMPONENT(Zephon::Graphics::ScriptEvents::SetSkyboxEvent);

namespace Zephon::Graphics::ScriptEvents {

using ::Thornquill::StageCore::Timers::Scheduler;

namespace {

// Accepts null, so callers can pass an unassigned reference, and a timer can pass one that has
// emptied while it waited.
void SetActive(Platform::SceneObject* object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

void AnimationEvent::Fields(Platform::FieldVisitor& v) {
    v("_animation", _animation);
    v("_selectedStateName", _selectedStateName);
}

void AnimationEvent::SetSelectedStateName(std::string name) {
    _selectedStateName = std::move(name);
    // The clip is looked up together with the name, because OnEvent needs both to belong to the
    // same state.
    LookUpState();
}

void AnimationEvent::LookUpState() {
    // Clearing first means that an unknown name or an absent player leaves no clip, instead of the
    // one from the previous name.
    _selectedState.reset();
    if (auto* player = _animation.Get())
        if (auto* state = player->GetState(_selectedStateName)) _selectedState = state->clip;
}

void AnimationEvent::OnEvent() {
    auto* player = _animation.Get();
    // The lookup must have succeeded beforehand; this method does not repeat it.
    if (!player || !_selectedState) return;
    player->SetClip(_selectedState);
    player->Play(_selectedStateName);
}

void CameraAlarmEffectFollower::OnInit() {
    Platform::Camera* camera = Platform::Camera::Main();
    // The overlay is taken from whichever camera is the main one at this moment. Without a camera
    // or an overlay, OnUpdate does nothing.
    _screenOverlay = camera ? camera->GetComponent<Platform::ScreenOverlay>() : nullptr;
    auto* follower = GetComponent<::Thornquill::CurveRuntime::CustomFollower>();
    // Without a follower the duration is 0, which keeps the overlay's intensity at 0.
    _duration = follower ? follower->Duration() : 0.0f;
}

void CameraAlarmEffectFollower::OnUpdate(float t) {
    auto* overlay = _screenOverlay.Get();
    if (!overlay) return;
    // The limit lies just below 1, so the overlay also goes off when the last update stops
    // slightly short of the end.
    overlay->SetEnabled(t >= 0.0f && t < 0.999f);
    // Multiplying by the duration makes the pulse rate independent of the span's length. The
    // intensity climbs to 0.5 and falls back: with a duration of 2 and t at 0.4 the input is 0.8,
    // which gives 0.2.
    overlay->intensity = Platform::Math::PingPong(_duration * t, 0.5f);
}

void CameraShakeFollower::Fields(Platform::FieldVisitor& v) {
    v("Shaker", Shaker);
    v("audioSource", audioSource);
}

// The camera rides with the main follower, which the level's content cannot name.
void CameraShakeFollower::OnInit() {
    // A shaker assigned in the fields is kept; the main camera's is only the fallback.
    if (!Shaker) Shaker = ::Zephon::Graphics::Shaker::OfMainCamera();
}

// Sound and shake are independent, so either one works without the other.
void CameraShakeFollower::OnEvent() {
    if (auto* source = audioSource.Get()) source->Play();
    if (auto* shaker = Shaker.Get()) shaker->Shake(c_intensity, c_duration);
}

void DestroySceneObjectEvent::Fields(Platform::FieldVisitor& v) { v("DestructionTarget", DestructionTarget); }

void DestroySceneObjectEvent::Load(const ::Zephon::Data::PresentationScriptContainer* container) {
    // A null container leaves the earlier controller in place.
    if (container) _graphicsController = container->GraphicsController();
}

void DestroySceneObjectEvent::OnEvent() {
    auto* target = DestructionTarget.Get();
    auto* graphics = _graphicsController.Get();
    // The destruction is left to the graphics controller; without one, the target stays as it is.
    if (target && graphics) graphics->HandleDestruction(target->GetSceneObject());
}

void DisableSceneObjectEvent::Fields(Platform::FieldVisitor& v) { v("SceneObject", SceneObject); }
// Switches the object on at each initialisation, so that a repeated run has something to switch
// off again.
void DisableSceneObjectEvent::OnInit() { SetActive(SceneObject.Get(), true); }
void DisableSceneObjectEvent::OnEvent() { SetActive(SceneObject.Get(), false); }

void EnableSceneObjectBetween::Fields(Platform::FieldVisitor& v) {
    v("SceneObject", SceneObject);
    v("EnableBefore", EnableBefore);
    v("EnableAfter", EnableAfter);
}

void EnableSceneObjectBetween::OnInit() {
    // With both flags set the object is wanted at every t. This only warns, and the code below
    // runs as usual.
    if (EnableBefore && EnableAfter)
        Platform::Debug::LogWarning(std::string("Using ") + "EnableSceneObjectBetween" + " in " +
                                    ::Thornquill::StageCore::ComponentExtensions::GetFullName(this) +
                                    " with bot enable before & after - this does nothing so it can be remove");
    Platform::SceneObject* target = SceneObject ? SceneObject.Get() : GetSceneObject();
    // The state before the span depends on EnableBefore alone, so it can be set ahead of the first
    // update.
    target->SetActive(EnableBefore);
}

void EnableSceneObjectBetween::OnUpdate(float t) {
    Platform::SceneObject* target = SceneObject ? SceneObject.Get() : GetSceneObject();
    // Each flag lifts one end of the span. With neither, the object is active only for t strictly
    // between 0 and 1; with EnableBefore alone, t = 0 is active and t = 1 is not.
    const bool wanted = (t > 0.0f || EnableBefore) && (t < 1.0f || EnableAfter);
    // Skips the call for an object that is already on.
    if (wanted && target->ActiveSelf()) return;
    target->SetActive(wanted);
}

void EnableSceneObjectEvent::Fields(Platform::FieldVisitor& v) { v("SceneObject", SceneObject); }

// With no object assigned, this switches off the component's own object, so OnEvent must still be
// delivered while that object is inactive.
void EnableSceneObjectEvent::OnInit() { (SceneObject ? SceneObject.Get() : GetSceneObject())->SetActive(false); }

void EnableSceneObjectEvent::OnEvent() { (SceneObject ? SceneObject.Get() : GetSceneObject())->SetActive(true); }

void EnableSceneObjectTimedEvent::Fields(Platform::FieldVisitor& v) {
    v("SceneObject", SceneObject);
    v("TimeInSeconds", TimeInSeconds);
}

void EnableSceneObjectTimedEvent::OnInit() { SetActive(SceneObject.Get(), false); }

void EnableSceneObjectTimedEvent::OnEvent() {
    // Unlike the untimed event, this one has no fallback to its own object: without a target, no
    // timer starts.
    if (!SceneObject) return;
    SceneObject->SetActive(true);
    // The timer holds its own reference to the target and not this component, so it does not
    // depend on the component still existing when the time is up.
    Platform::Ref<Platform::SceneObject> target = SceneObject;
    Scheduler::Instance().StartAfter(
        TimeInSeconds, [target] { SetActive(target.Get(), false); }, true);
}

void EnableRendererEvent::OnInit() {
    // Only the drawing is switched off. The object stays active, and so do its other components.
    if (auto* renderer = GetComponent<Platform::Renderer>()) renderer->SetEnabled(false);
}

void EnableRendererEvent::OnEvent() {
    if (auto* renderer = GetComponent<Platform::Renderer>()) renderer->SetEnabled(true);
}

void FadeoutTextEvent::Fields(Platform::FieldVisitor& v) { v("Text", Text); }

void FadeoutTextEvent::OnUpdate(float t) {
    auto* text = Text.Get();
    if (!text) return;
    // The text is opaque at t = 0 and fades evenly: at t = 0.25 its alpha is 0.75.
    text->color.a = 1.0f - t;
    Platform::SceneObject* object = text->GetSceneObject();
    // Past 0.95 the alpha is below 0.05, and the object is switched off altogether. A t that moves
    // back below the limit switches it on again.
    if (t > 0.95f)
        object->SetActive(false);
    else if (!object->ActiveSelf())
        object->SetActive(true);
}

void FogFadeoutFollower::OnInit() {
    // The density is remembered once. Taking it again on a later initialisation could store an
    // already faded value as the one to restore.
    if (_isInitialized) return;
    _isInitialized = true;
    _initialFogDensity = Platform::RenderSettings::FogDensity();
}

void FogFadeoutFollower::OnEvent() {
    // Two fades at once would both write the scene's density, so an earlier one ends first.
    if (_fade) _fade->Stop();
    // Copied so that the callback does not need this component. The fade starts from the
    // remembered density, not from the current one: 0.04 is at 0.02 halfway through.
    const float initial = _initialFogDensity;
    _fade = Scheduler::Instance().StartContinous(
        c_fadeSeconds,
        [initial](float progress) { Platform::RenderSettings::SetFogDensity(Platform::Math::Lerp(initial, 0.0f, progress)); },
        true);
}

void FogFadeoutFollower::OnReset() {
    // A fade still running would clear the restored fog again.
    if (_fade) _fade->Stop();
    _fade.reset();
    // Before OnInit there is no remembered density, and writing the field would change fog that
    // was never captured.
    if (_isInitialized) Platform::RenderSettings::SetFogDensity(_initialFogDensity);
}

void RestartParticleSystem::Fields(Platform::FieldVisitor& v) { v("ParticleSystem", ParticleSystem); }

void RestartParticleSystem::OnInit() {
    // Removes particles left from earlier, so the effect starts out empty.
    if (auto* particles = ParticleSystem.Get()) particles->Clear(true);
}

void SetCameraFarClipPlaneEvent::Fields(Platform::FieldVisitor& v) { v("_targetFarClipPlane", _targetFarClipPlane); }

// The far plane is set through the culling component on the rig's camera, not on the camera
// itself. If the rig, the camera or that component is absent, the event has no effect.
void SetCameraFarClipPlaneEvent::OnEvent() {
    auto* rig = ::Zephon::Graphics::IMainFollowerRig::Instance();
    Platform::Camera* camera = rig ? rig->MainCamera() : nullptr;
    if (auto* culling = camera ? camera->GetComponent<::Zephon::Graphics::Behaviours::CameraLayerCulling>() : nullptr)
        culling->SetFarClipPlane(_targetFarClipPlane);
}

void SetSkyboxEvent::Fields(Platform::FieldVisitor& v) {
    v("_targetSkybox", _targetSkybox);
    v("_targetAmbientColor", _targetAmbientColor);
}

void SetSkyboxEvent::OnInit() {
    // A second initialisation may come after OnEvent, when the scene already shows the target
    // skybox; the guard keeps the first pair as the one to restore.
    if (_isInitialized) return;
    _isInitialized = true;
    _initialSkybox = Platform::RenderSettings::Skybox();
    _initialAmbientColor = Platform::RenderSettings::AmbientSkyColor();
}

// Skybox and ambient colour change together and at once, with no blend.
void SetSkyboxEvent::OnEvent() {
    Platform::RenderSettings::SetSkybox(_targetSkybox);
    Platform::RenderSettings::SetAmbientSkyColor(_targetAmbientColor);
}

void SetSkyboxEvent::OnReset() {
    // Without this test, a reset ahead of OnInit would overwrite the scene's skybox and ambient
    // colour with values that were never captured.
    if (!_isInitialized) return;
    Platform::RenderSettings::SetSkybox(_initialSkybox);
    Platform::RenderSettings::SetAmbientSkyColor(_initialAmbientColor);
}

}  // namespace Zephon::Graphics::ScriptEvents

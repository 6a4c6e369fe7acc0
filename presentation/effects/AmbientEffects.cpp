/*
 * Dresses the scene around the camera: it spawns short-lived pooled effects ahead of the view,
 * reveals rendered children in steps and turns billboards to the main camera. BackgroundAction
 * takes its pool in Load and starts a repeating task in Start; a run may spawn one effect, which
 * gets one task that moves it and another that stops the mover and returns the instance.
 * ActivateDeferred hides its rendered children in Awake or Load, whichever comes first, and a
 * routine then shows them. The billboards turn in LateUpdate, after the frame's Update calls, and
 * do nothing without a main camera.
 */
#include "presentation/effects/AmbientEffects.h"

#include <cmath>

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "foundation/stagecore/timers/SchedulerTask.h"
#include "foundation/stagecore/timers/StaticRoutine.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/script/PresentationScriptContainer.h"

namespace Zephon::Graphics::Behaviours {

VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::ActivateDeferred);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::SpaceDust);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::BackgroundAction);

using ::Thornquill::StageCore::ObjectPooling::ObjectPool;
using ::Thornquill::StageCore::ObjectPooling::ReservedObjectPtr;
using ::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo;
using ::Thornquill::StageCore::Timers::Scheduler;
using ::Thornquill::StageCore::Timers::SchedulerTask;

void BackgroundAction::Fields(Platform::FieldVisitor& v) {
    v("EffectName", EffectName);
    v("OuterRadius", OuterRadius);
    v("InnerRadius", InnerRadius);
    v("MinScale", MinScale);
    v("MaxScale", MaxScale);
    v("RotationAmount", RotationAmount);
    v("EffectMovementSpeed", EffectMovementSpeed);
    v("SpawnEvery", SpawnEvery);
    v("SpawnPercentage", SpawnPercentage);
}

// Without a container the pool is cleared, and Spawn then returns nothing.
void BackgroundAction::Load(const ::Zephon::Data::PresentationScriptContainer* scriptContainer) {
    _objectPool = scriptContainer ? scriptContainer->ObjectPool() : nullptr;
}

std::vector<SpecificPoolUserInfo> BackgroundAction::GetPoolInfos() {
    // A period of 0 would spawn every frame and need an endless pool.
    if (EffectName.empty() || !(SpawnEvery > 0.0f)) return {};
    // Counts the effects that can be alive together if every period spawns, whatever
    // SpawnPercentage says. With a 3 second life, a period of 0.5 gives 6, and 0.4 gives 7.5,
    // rounded up to 8.
    return {SpecificPoolUserInfo(EffectName, static_cast<int>(std::ceil(c_effectDuration / SpawnEvery)))};
}

void BackgroundAction::Start() {
    // Written as a negated comparison so that NaN is rejected along with zero and negative
    // periods.
    if (!(SpawnEvery > 0.0f)) return;
    Platform::Ref<BackgroundAction> self = this;
    _mainTask = Scheduler::Instance().StartEvery(
        SpawnEvery,
        [self] {
            if (self && self->Enabled()) self->Run();
        },
        true, true);
}

void BackgroundAction::Run() {
    // SpawnPercentage is a fraction from 0 to 1: at 0.5 about half of the periods spawn, at 1 none
    // is skipped here.
    if (Platform::Random::Value() > SpawnPercentage) return;
    ReservedObjectPtr reserved = Spawn();
    if (!reserved) return;
    Platform::Ref<Platform::SceneObject> effect = reserved->Instance();
    // Copied so that the mover needs nothing from this component; an effect in flight finishes its
    // path even if the spawner is gone.
    const float speed = EffectMovementSpeed;
    auto mover = Scheduler::Instance().StartEvery(
        0.0f,
        [effect, reserved, speed] {
            if (effect && !reserved->IsReleased())
                effect->GetTransform()->Translate(effect->GetTransform()->Forward() * (speed * Platform::Time::DeltaTime()),
                                                  Platform::Space::World);
        },
        false, true);
    Platform::Ref<ObjectPool> pool = _objectPool;
    Scheduler::Instance().StartAfter(
        c_effectDuration,
        [mover, reserved, pool] {
            // The mover stops before the release, so it cannot push the instance once the pool
            // hands it to another user.
            mover->Stop();
            if (pool && !reserved->IsReleased()) pool->Release(reserved);
        },
        true);
}

// Places the effect on a ring around the view axis, c_distanceAhead in front of the camera. The
// disc point supplies only the angle; the radius is drawn separately, which keeps the middle of
// the view free up to InnerRadius. A direction of (0.6, 0.8) with radius 30 gives 18 units right,
// 24 up and 200 ahead.
ReservedObjectPtr BackgroundAction::Spawn() {
    ObjectPool* pool = _objectPool.Get();
    Platform::Camera* camera = Platform::Camera::Main();
    if (!pool || !camera || EffectName.empty() || !pool->HasFree(EffectName)) return nullptr;
    const Platform::Transform* view = camera->GetTransform();
    const Platform::Vector3 centre = view->Position() + view->Forward() * c_distanceAhead;
    const Platform::Vector2 circle = Platform::Random::InsideUnitCircle();
    const Platform::Vector3 direction = Platform::Normalized(Platform::Vector3(circle.x, circle.y, 0.0f));
    const float radius = Platform::Random::Range(InnerRadius, OuterRadius);
    const Platform::Vector3 position = centre + view->Right() * (direction.x * radius) + view->Up() * (direction.y * radius);
    ReservedObjectPtr reserved = pool->Get(EffectName);
    Platform::SceneObject* instance = reserved ? reserved->Instance() : nullptr;
    if (!instance) return nullptr;
    Platform::Transform* t = instance->GetTransform();
    t->SetLocalScale(Platform::Vec::One * Platform::Random::Range(MinScale, MaxScale));
    // Position and rotation are set after the parent, so the new parent cannot alter the pose
    // chosen here.
    t->SetParent(GetTransform(), true);
    t->SetPosition(position);
    // RotationAmount blends from no rotation at 0 to a fully random one at 1. It also decides the
    // flight path, because Run moves the effect along its own forward axis: at 0 every effect
    // flies the same way.
    t->SetRotation(Platform::Slerp(Platform::QuatIdentity(), Platform::Random::RotationUniform(), RotationAmount));
    return reserved;
}

void BackgroundAction::StopMainTask() {
    if (_mainTask) _mainTask->Stop();
}

void BackgroundAction::OnDisable() { StopMainTask(); }

void BackgroundAction::OnReset() {
    StopMainTask();
    _mainTask.reset();
}

namespace {

// The list is taken by value because the routine outlives the caller's temporary. Handles are
// tested again since objects may vanish between frames. The wait falls after indexes 0, 10, 20 and
// so on, so 25 objects appear as 1, 10, 10 and 4.
Platform::Routine ActivateInSteps(std::vector<Platform::Ref<Platform::SceneObject>> objects) {
    constexpr size_t perFrame = 10;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]) objects[i]->SetActive(true);
        if (i % perFrame == 0 && i + 1 < objects.size()) co_await Platform::Wait::EndOfFrame();
    }
}

}  // namespace

// Leaves out this component's own object, which would otherwise switch itself off with the rest.
// Inactive children are searched too, as Load collects them again after hiding them. An object
// with two renderers is listed twice, which only repeats the same SetActive.
std::vector<Platform::Ref<Platform::SceneObject>> ActivateDeferred::RenderedObjects() const {
    std::vector<Platform::Ref<Platform::SceneObject>> objects;
    const Platform::SceneObject* own = GetSceneObject();
    for (auto* renderer : GetComponentsInChildren<Platform::Renderer>(true))
        if (renderer->GetSceneObject() != own) objects.emplace_back(renderer->GetSceneObject());
    return objects;
}

void ActivateDeferred::SetAllActive(bool active) {
    for (auto& object : RenderedObjects())
        if (object) object->SetActive(active);
}

void ActivateDeferred::Awake() {
    if (!_loaded) SetAllActive(false);
}

void ActivateDeferred::Load(const ::Zephon::Data::PresentationScriptContainer*) {
    if (!_loaded) SetAllActive(false);
    _loaded = true;
    ::Thornquill::StageCore::Timers::StaticRoutine::Instance()->StartRoutine(ActivateInSteps(RenderedObjects()));
}

}  // namespace Zephon::Graphics::Behaviours

namespace Zephon::Graphics {

VELKORIA_COMPONENT(Zephon::Graphics::BoundsAlignedBillboard);
VELKORIA_COMPONENT(Zephon::Graphics::CustomBillboardRenderer);

void BoundsAlignedBillboard::Fields(Platform::FieldVisitor& v) { v("_transform", _transform); }

// Looking at a point offset by the rotated forward vector gives this object the camera's own
// facing, and the camera's up vector makes it follow roll as well. Without a transform to follow
// it keeps its place and still turns.
void BoundsAlignedBillboard::LateUpdate() {
    Platform::Camera* camera = Platform::Camera::Main();
    if (!camera) return;
    Platform::Transform* own = GetTransform();
    if (_transform) own->SetPosition(_transform->Position());
    const Platform::Quaternion view = camera->GetTransform()->Rotation();
    own->LookAt(own->Position() + view * _direction, view * Platform::Vec::Up);
}

void CustomBillboardRenderer::Fields(Platform::FieldVisitor& v) {
    v("_billboards", _billboards);
    v("invertZ", invertZ);
}

// All quads look at one shared point, one unit from this component along the chosen view
// direction, so their facing depends on where they stand relative to it. The direction is fixed in
// Start; changing invertZ afterwards has no effect.
void CustomBillboardRenderer::LateUpdate() {
    Platform::Camera* camera = Platform::Camera::Main();
    if (!camera) return;
    const Platform::Quaternion view = camera->GetTransform()->Rotation();
    const Platform::Vector3 target = GetTransform()->Position() + view * _direction;
    const Platform::Vector3 up = view * Platform::Vec::Up;
    for (auto& billboard : _billboards)
        if (billboard) billboard->LookAt(target, up);
}

}  // namespace Zephon::Graphics

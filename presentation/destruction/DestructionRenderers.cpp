/*
 * Plays out the removal of scene objects as an animation trigger, staggered child renderers,
 * pooled explosions or a fall. Render returns at once and queues its delayed steps on the shared
 * Scheduler; those callbacks hold Ref handles and test them, since an object may be gone when they
 * run. Explosions and falls end in DestroySceneObject, which switches the object off and then
 * tells its destruction handlers. GetPoolInfos reports the pooled instances a Render can take, so
 * it has to change together with what Render spawns. ParticleDestructionRenderer needs Load before
 * Render, because its pool and audio controller come from there.
 */
#include "presentation/destruction/DestructionRenderers.h"

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/extensions/TransformExtensions.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "foundation/stagecore/pooling/PoolUserUtility.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Random.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ComponentRegistry.h"
#include "presentation/audio/AudioController.h"
#include "presentation/destruction/DisplacedTransform.h"
#include "presentation/script/PresentationScriptContainer.h"

namespace Zephon::Graphics {

// A displacement component without a target falls through to the transform itself, so the result
// is null only for a null argument.
Platform::Transform* GetDisplacedTransform(Platform::Transform* transform) {
    if (!transform) return nullptr;
    if (auto* displacement = transform->GetSceneObject()->GetComponent<IPositionDisplacement>())
        if (auto* target = displacement->DisplacedTarget()) return target;
    return transform;
}

}  // namespace Zephon::Graphics

namespace Zephon::Graphics::Behaviours::DestructionRenderers {

VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::DestructionRenderers::AnimationTriggerDestructionRenderer);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::DestructionRenderers::HierarchicalDestructionRenderer);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::DestructionRenderers::ParticleDestructionRenderer);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::DestructionRenderers::PhysicalFallDestructionRenderer);

using ::Thornquill::StageCore::ObjectPooling::ObjectPool;
using ::Thornquill::StageCore::ObjectPooling::PoolUserUtility;
using ::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo;
using ::Thornquill::StageCore::Timers::Scheduler;
using Platform::Debug;

// The object is already inactive when the handlers run. It is deactivated here, not deleted, and a
// call for an object that is no longer alive does nothing.
void AbstractDestructionRenderer::DestroySceneObject() {
    Platform::SceneObject* self = GetSceneObject();
    if (!self || !self->IsAlive()) return;
    self->SetActive(false);
    for (auto* handler : self->GetComponents<IDestructionHandler>()) handler->WasDestroyed();
}

void AnimationTriggerDestructionRenderer::Render() {
    if (_animator) _animator->SetTrigger(_animationTriggerName);
}

void AnimationTriggerDestructionRenderer::Fields(Platform::FieldVisitor& v) {
    v("_animator", _animator);
    v("_animationTriggerName", _animationTriggerName);
}

// Child i starts i * _childGapTime seconds after this call: with the default gap of 0.1, four
// children start at 0, 0.1, 0.2 and 0.3. An empty slot still uses up its gap. Each callback owns a
// copy of its handle, so it reads neither the list nor this renderer later.
void HierarchicalDestructionRenderer::Render() {
    for (size_t i = 0; i < _childDestructionRenderers.size(); ++i) {
        Platform::Ref<AbstractDestructionRenderer> child = _childDestructionRenderers[i];
        Scheduler::Instance().StartAfter(
            static_cast<float>(i) * _childGapTime,
            [child] {
                if (child) child->Render();
            },
            true);
    }
    // The collider goes without waiting for the delayed children.
    if (auto* collider = GetComponent<Platform::Collider>()) Platform::Destroy(collider);
    if (_destroyThis) {
        // _destructionTime counts from this call, not from the last child's start. Switching the
        // object off directly bypasses DestroySceneObject, so this path calls no WasDestroyed
        // handler.
        Platform::Ref<Platform::SceneObject> self = GetSceneObject();
        Scheduler::Instance().StartAfter(
            _destructionTime,
            [self] {
                if (self) self->SetActive(false);
            },
            true);
    }
}

PoolInfos HierarchicalDestructionRenderer::GetPoolInfos() {
    PoolInfos all;
    // A renderer listed among its own children is skipped, or this call would recurse without end.
    for (auto& child : _childDestructionRenderers)
        if (child && child.Get() != this)
            for (auto& info : child->GetPoolInfos()) all.push_back(info);
    return PoolUserUtility::CombineParallel(all, 0);
}

void HierarchicalDestructionRenderer::Fields(Platform::FieldVisitor& v) {
    v("_childDestructionRenderers", _childDestructionRenderers);
    v("_destroyThis", _destroyThis);
    v("_destructionTime", _destructionTime);
    v("_childGapTime", _childGapTime);
}

void ParticleDestructionRenderer::Load(const ::Zephon::Data::PresentationScriptContainer* scriptContainer) {
    if (!scriptContainer) return;
    scriptContainer->Take(_objectPool, _audioController);
}

void ParticleDestructionRenderer::Render() {
    Platform::Ref<ParticleDestructionRenderer> self = this;
    for (int i = 0; i < _particleSystemCount; ++i) {
        bool randomize = i > 0;
        // The first blast has no delay because i is 0. A later one waits a random share of i * 0.5
        // seconds: with i = 2 and a random value of 0.6 it comes after 0.6 seconds, so blasts can
        // overlap or change order.
        float delay = static_cast<float>(i) * c_timeBetweenParticleSystems * Platform::Random::Value();
        Scheduler::Instance().StartAfter(
            delay,
            [self, randomize] {
                if (self) self->Blast(randomize);
            },
            true);
    }
    // The removal has its own delay, counted from this call, and does not wait for the blasts.
    Scheduler::Instance().StartAfter(
        _destructionTime,
        [self] {
            if (self) self->DestroySceneObject();
        },
        true);
}

void ParticleDestructionRenderer::Blast(bool randomize) {
    Platform::Transform* place = ::Zephon::Graphics::GetDisplacedTransform(GetTransform());
    // Only later blasts are scattered sideways, within a disc spanned by the right and up axes.
    // The forward offset applies to the first one too: with a range of 4 and r = 0.25 the effect
    // sits 1 unit ahead of the place.
    Platform::Vector2 d = randomize ? Platform::Random::InsideUnitCircle() * _explosionRange : Platform::Vector2(0.0f);
    float r = Platform::Random::Value();
    Platform::Vector3 position =
        place->Position() + place->Right() * d.x + place->Up() * d.y + place->Forward() * (_explosionRange * r);
    // The sound does not depend on the particles: it plays even when the pool has no free effect.
    TrySpawnParticles(position);
    if (!_particleSoundExplosionName.empty() && _audioController)
        _audioController->Play3D(_particleSoundExplosionName, position);
}

void ParticleDestructionRenderer::TrySpawnParticles(Platform::Vector3 position) {
    ObjectPool* pool = _objectPool.Get();
    if (!pool || !pool->Has(_particleSystemName) || !pool->HasFree(_particleSystemName)) {
        Debug::LogWarning("ObjectPool does not have enough " + _particleSystemName +
                          " skipping particle destruction renderer");
        return;
    }
    auto reserved = pool->Get(_particleSystemName);
    if (!reserved || !reserved->Instance()) return;
    // A pooled instance may still carry the pose its last user left, so it is reset before it is
    // placed.
    Platform::Transform* t = reserved->Instance()->GetTransform();
    ::Thornquill::StageCore::TransformExtensions::Reset(t);
    t->SetPosition(position);
    auto* particles = reserved->Instance()->GetComponentInChildren<Platform::ParticleSystem>(true);
    if (!particles) {
        Debug::LogError("Particle system " + _particleSystemName + " == " +
                        ::Thornquill::StageCore::ComponentExtensions::GetFullName(t) +
                        " has no particle system component");
        return;
    }
    // The callback holds the reservation and a pool handle but not this renderer, so the instance
    // goes back after one particle duration even if the renderer is gone by then. The IsReleased
    // test prevents a second release of an instance that was handed back earlier.
    Platform::Ref<ObjectPool> poolRef = pool;
    Scheduler::Instance().StartAfter(
        particles->Main().duration,
        [poolRef, reserved] {
            if (poolRef && !reserved->IsReleased() && reserved->Instance()) poolRef->Release(reserved);
        },
        true);
}

PoolInfos ParticleDestructionRenderer::GetPoolInfos() {
    // Sized for all blasts overlapping: a count of 3 asks for three effects and, when a sound is
    // named, three of that sound as well.
    PoolInfos infos{SpecificPoolUserInfo(_particleSystemName, _particleSystemCount)};
    if (!_particleSoundExplosionName.empty())
        infos.emplace_back(_particleSoundExplosionName, _particleSystemCount);
    return infos;
}

void ParticleDestructionRenderer::Fields(Platform::FieldVisitor& v) {
    v("_particleSystemName", _particleSystemName);
    v("_particleSoundExplosionName", _particleSoundExplosionName);
    v("_destructionTime", _destructionTime);
    v("_particleSystemCount", _particleSystemCount);
    v("_explosionRange", _explosionRange);
}

// Each step computes the position from the stored start, so errors don't add up, and other
// movement of the object during the fall is overwritten. At t = 0.5 the drop is 9.81 * 0.25 * 2 =
// 4.905 units, a quarter of the whole.
void PhysicalFallDestructionRenderer::Render() {
    Platform::Ref<PhysicalFallDestructionRenderer> self = this;
    Platform::Vector3 start = GetTransform()->Position();
    const Platform::Vector3 acceleration(0.0f, -9.81f, 0.0f);
    // The progress, not seconds: every fall covers the same distance.
    Scheduler::Instance().StartContinous(
        _fallDuration,
        [self, start, acceleration](float t) {
            if (self) self->GetTransform()->SetPosition(start + acceleration * t * t * 2.0f);
        },
        true);
    Scheduler::Instance().StartAfter(
        _fallDuration,
        [self] {
            if (!self) return;
            // Shown before the fallen object is switched off, in the same callback, so there is no
            // frame without either.
            if (self->_enableAfterFall) self->_enableAfterFall->SetActive(true);
            self->DestroySceneObject();
        },
        true);
}

void PhysicalFallDestructionRenderer::Fields(Platform::FieldVisitor& v) {
    v("_fallDuration", _fallDuration);
    v("_enableAfterFall", _enableAfterFall);
}

}  // namespace Zephon::Graphics::Behaviours::DestructionRenderers

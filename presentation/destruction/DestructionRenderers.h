#pragma once
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "presentation/graphics/Destruction.h"
#include "presentation/script/ControllerDeclarations.h"
#include "presentation/script/IPresentationBehavior.h"

namespace Platform {
class Animator;
class SceneObject;
}  // namespace Platform

namespace Zephon::Graphics::Behaviours::DestructionRenderers {

using PoolInfos = std::vector<::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo>;

// Fires an animation trigger; the object stays and nobody is told.
class AnimationTriggerDestructionRenderer : public AbstractDestructionRenderer {
public:
    Platform::Ref<Platform::Animator> _animator;
    std::string _animationTriggerName;

    void Render() override;
    PoolInfos GetPoolInfos() override { return {}; }
    void Fields(Platform::FieldVisitor& v) override;
};

// Plays child renderers one after another, then may put its own object away.
class HierarchicalDestructionRenderer : public AbstractDestructionRenderer {
public:
    std::vector<Platform::Ref<AbstractDestructionRenderer>> _childDestructionRenderers;
    bool _destroyThis = false;
    float _destructionTime = 0.1f;
    float _childGapTime = 0.1f;

    void Render() override;
    // The children may all blow up at once, so their needs add up.
    PoolInfos GetPoolInfos() override;
    void Fields(Platform::FieldVisitor& v) override;
};

// Pooled explosion effects (and their sound) around the object's aiming point; the object is
// removed after the destruction time.
class ParticleDestructionRenderer : public AbstractDestructionRenderer, public ::Zephon::Data::IPresentationBehavior {
public:
    static constexpr float c_timeBetweenParticleSystems = 0.5f;

    std::string _particleSystemName;
    std::string _particleSoundExplosionName;
    float _destructionTime = 0.1f;
    int _particleSystemCount = 1;
    float _explosionRange = 1.0f;

    const std::string& ParticleSoundExplosionName() const { return _particleSoundExplosionName; }
    void Load(const ::Zephon::Data::PresentationScriptContainer* scriptContainer) override;
    void Render() override;
    PoolInfos GetPoolInfos() override;
    void TrySpawnParticles(Platform::Vector3 position);
    void Fields(Platform::FieldVisitor& v) override;

private:
    void Blast(bool randomize);

    Platform::Ref<::Thornquill::StageCore::ObjectPooling::ObjectPool> _objectPool;
    Platform::Ref<::Zephon::Audio::AudioController> _audioController;
};

// Drops the object 19.62 units, accelerating, over the fall duration, then removes it.
class PhysicalFallDestructionRenderer : public AbstractDestructionRenderer {
public:
    float _fallDuration = 1.0f;
    Platform::Ref<Platform::SceneObject> _enableAfterFall;

    void Render() override;
    PoolInfos GetPoolInfos() override { return {}; }
    void Fields(Platform::FieldVisitor& v) override;
};

}  // namespace Zephon::Graphics::Behaviours::DestructionRenderers

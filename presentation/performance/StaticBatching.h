#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "presentation/script/ControllerDeclarations.h"

namespace Platform {
class Template;
}

namespace Zephon::Logic::Controllers {

// Marks a scene object of a level that never moves, for static batching.
class StaticMarker : public Platform::Behaviour {};

// Combines the level's marked objects when the level is created, so that a phone draws them
// in fewer calls.
class StaticBatchingManager {
public:
    StaticBatchingManager() = delete;
    static void BatchAll(::Thornquill::CurveRuntime::MainContainer* mainContainer);
};

}  // namespace Zephon::Logic::Controllers

namespace Zephon::Utilities {

// One particle system the level stores once, and the places where its copies belong.
class ParticleTemplate {
public:
    ParticleTemplate() = default;
    explicit ParticleTemplate(std::shared_ptr<Platform::Template> particleTemplate)
        : _template(std::move(particleTemplate)) {}
    const std::shared_ptr<Platform::Template>& Template() const { return _template; }
    std::vector<Platform::Ref<Platform::Transform>> CollapsedTransforms;
    void Fields(Platform::FieldVisitor& v);

private:
    std::shared_ptr<Platform::Template> _template;
};

// Re-creates, at level start, the particle systems that the level data keeps only once.
class ParticleSystemTemplatizationRuntimeBehaviour : public Platform::Behaviour {
public:
    std::vector<ParticleTemplate> UniqueParticleSystems;

    void LoadParticleSystems();
    void Fields(Platform::FieldVisitor& v) override;
};

}  // namespace Zephon::Utilities

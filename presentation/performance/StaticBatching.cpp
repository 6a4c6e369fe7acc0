/*
 * Prepares a level's static objects and particle systems in two independent steps. BatchAll
 * gathers the marked objects below the level root and hands them to the platform's batching in one
 * call. LoadParticleSystems walks the stored templates and puts a stripped copy of each at the
 * places listed for it.
 */
#include "presentation/performance/StaticBatching.h"

#include <string>

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "platform/core/Debug.h"
#include "platform/render/ParticleSystemRenderer.h"
#include "platform/core/SceneObject.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/StaticBatching.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Instantiate.h"
#include "spline/curves/MainContainer.h"

namespace Zephon::Logic::Controllers {

VELKORIA_COMPONENT(Zephon::Logic::Controllers::StaticMarker);

// A null container ends the call before anything is logged or created.
void StaticBatchingManager::BatchAll(::Thornquill::CurveRuntime::MainContainer* mainContainer) {
    if (!mainContainer) return;
    Platform::Debug::Log("Static batch scene");
    Platform::SceneObject* levelRoot = mainContainer->GetSceneObject();
    std::vector<Platform::SceneObject*> objects;
    for (auto* marker : levelRoot->GetComponentsInChildren<StaticMarker>(true)) objects.push_back(marker->GetSceneObject());
    // The new root hangs below the level root, so it is part of the level's own hierarchy.
    Platform::SceneObject* batchRoot = Platform::SceneObject::Create("StaticBatchingRoot", levelRoot->GetTransform());
    Platform::StaticBatchingUtility::Combine(objects, batchRoot);
    Platform::Debug::Log("Successfully batched " + std::to_string(objects.size()) + " static objects into " +
                         ::Thornquill::StageCore::ComponentExtensions::GetFullName(batchRoot->GetTransform()));
}

}  // namespace Zephon::Logic::Controllers

namespace Zephon::Utilities {

VELKORIA_COMPONENT(Zephon::Utilities::ParticleSystemTemplatizationRuntimeBehaviour);

void ParticleTemplate::Fields(Platform::FieldVisitor& v) {
    // The field is stored under "Template", not under the member's name, so renaming the member
    // must leave this string alone.
    v("Template", _template);
    v("CollapsedTransforms", CollapsedTransforms);
}

void ParticleSystemTemplatizationRuntimeBehaviour::Fields(Platform::FieldVisitor& v) {
    v("UniqueParticleSystems", UniqueParticleSystems);
}

// Entries without a template and places that no longer resolve are skipped. Nothing records that
// the copies were made, so a second call would add a second set.
void ParticleSystemTemplatizationRuntimeBehaviour::LoadParticleSystems() {
    for (const auto& entry : UniqueParticleSystems) {
        if (!entry.Template()) continue;
        for (const auto& place : entry.CollapsedTransforms) {
            Platform::Transform* parent = place.Get();
            if (!parent) continue;
            Platform::SceneObject* copy = Platform::Instantiate(entry.Template(), parent);
            if (!copy) continue;
            Platform::Transform* t = copy->GetTransform();
            // The copy sits exactly on its place, whatever pose the template was stored with, and
            // takes over the place's local scale.
            t->SetLocalPosition(Platform::Vector3(0.0f));
            t->SetLocalRotation(Platform::QuatIdentity());
            t->SetLocalScale(parent->LocalScale());
            // Only the particle system and how it is drawn are kept of the copy.
            std::vector<Platform::Component*> extra;
            // Components are only collected during the walk, because destroying one here could
            // change the list being walked. The transform is kept, as the code below still reads
            // the children through it.
            for (const auto& component : copy->Components()) {
                Platform::Component* c = component.get();
                if (c == t || dynamic_cast<Platform::ParticleSystem*>(c) ||
                    dynamic_cast<Platform::ParticleSystemRenderer*>(c))
                    continue;
                extra.push_back(c);
            }
            for (auto* c : extra) Platform::Object::DestroyImmediate(c);
            // Children are collected first because removing one at once would shift the indexes of
            // the rest. Whole child objects go, including any particle systems on them.
            std::vector<Platform::SceneObject*> children;
            for (int i = 0; i < t->ChildCount(); ++i) children.push_back(t->GetChild(i)->GetSceneObject());
            for (auto* child : children) Platform::Object::DestroyImmediate(child);
        }
    }
}

}  // namespace Zephon::Utilities

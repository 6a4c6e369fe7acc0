#pragma once
// Engine-side access to components, scene objects and scenes: lifecycle flags and the setters that
// build and tear down the hierarchy. For the platform's own modules only; game code keeps to the
// public headers (test.sh checks that it never includes this one).
#include <memory>
#include <string>

#include "platform/core/SceneObject.h"

namespace Platform {

struct ComponentInternal {
    // Lifecycle flags of a behaviour.
    static bool Awoken(const Behaviour& b) { return b.Awoken(); }
    static bool Started(const Behaviour& b) { return b.Started(); }
    static bool DestroyHooksRun(const Behaviour& b) { return b.DestroyHooksRun(); }
    static bool DrawsGui(const Behaviour& b) { return b.DrawsGui(); }

    // Building: a detached object belongs to nothing until placed under a parent or in a scene.
    static std::unique_ptr<SceneObject> CreateDetached(std::string name) {
        return SceneObject::CreateDetached(std::move(name));
    }
    static void PlaceUnder(std::unique_ptr<SceneObject> self, SceneObject* parent, Scene* scene) {
        SceneObject* raw = self.get();
        raw->PlaceUnder(std::move(self), parent, scene);
    }
    static void RecomputeActive(SceneObject& o) { o.RecomputeActive(); }
    // Changes whenever a component or object joins, leaves, dies or moves in any hierarchy, so
    // that what is looked up along a hierarchy can be kept until then.
    static uint64_t HierarchyVersion() { return SceneObject::s_hierarchyVersion; }

    // Scenes.
    static void AddRoot(Scene& scene, std::unique_ptr<SceneObject> root) { scene.AddRoot(std::move(root)); }
    static void SetLoaded(Scene& scene, bool loaded) { scene.SetLoaded(loaded); }
    static void DestroyAllRoots(Scene& scene) { scene.DestroyAllRoots(); }
};

}  // namespace Platform

#pragma once
// The active objects of the loaded scenes, for tests that look at the scene every frame. The
// walk skips an inactive subtree (a pool's spare objects, a hidden menu) at its top, where
// FindAllOfType(false) visits each of its objects to test it; the order is the same.
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/scene/Scene.h"

namespace ActiveObjects {

// Visits each active object, parents before children, until the visitor returns false.
template <class F> void Walk(F&& visit) {
    for (Platform::Scene* scene : Platform::Scene::LoadedScenes())
        for (auto& root : scene->Roots()) {
            if (!root->IsAlive() || !root->ActiveInHierarchy()) continue;
            if (!root->Walk(false, visit)) return;
        }
}

template <class T> std::vector<T*> All() {
    std::vector<T*> out;
    Walk([&](const Platform::SceneObject& o) {
        for (const auto& c : o.Components())
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return true;
    });
    return out;
}

template <class T> T* First() {
    T* found = nullptr;
    Walk([&](const Platform::SceneObject& o) {
        found = o.GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

}  // namespace ActiveObjects

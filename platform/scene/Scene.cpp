#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/SceneManager.h"

namespace Platform {

Scene::Scene(std::string name, int handle) : _name(std::move(name)), _handle(handle) {}
Scene::~Scene() = default;

std::vector<SceneObject*> Scene::GetRootSceneObjects() const {
    std::vector<SceneObject*> out;
    for (auto& r : _roots)
        if (r->IsAlive()) out.push_back(r.get());
    return out;
}

int Scene::RootCount() const { return static_cast<int>(GetRootSceneObjects().size()); }

std::vector<Scene*> Scene::LoadedScenes() { return SceneManager::AllScenes(); }

void Scene::AddRoot(std::unique_ptr<SceneObject> root, int index) {
    root->SetSceneOfRoot(this);
    if (index < 0 || index >= static_cast<int>(_roots.size())) _roots.push_back(std::move(root));
    else _roots.insert(_roots.begin() + index, std::move(root));
}

std::unique_ptr<SceneObject> Scene::TakeRoot(SceneObject* root) {
    // A root destroyed while the scene tears down stays listed, dead, until the teardown lets
    // go of all of them at once: taking each out of the list would cost a pass per root.
    if (_tearingDown && !root->IsAlive()) return nullptr;
    for (auto it = _roots.begin(); it != _roots.end(); ++it) {
        if (it->get() == root) {
            auto up = std::move(*it);
            _roots.erase(it);
            up->SetSceneOfRoot(nullptr);
            return up;
        }
    }
    return nullptr;
}

void Scene::DestroyAllRoots() {
    const bool outer = !_tearingDown;
    _tearingDown = true;
    // OnDestroy hooks may spawn objects into this scene (effects, pooled leftovers); they go
    // through their hooks too, for a few rounds, rather than being freed unseen with the scene.
    for (int round = 0; round < 8; ++round) {
        auto roots = GetRootSceneObjects();
        if (roots.empty()) break;
        // A hook may have moved a later root into another scene (kept across loads): it stays.
        for (auto* r : roots)
            if (r->GetScene() == this) Object::DestroyImmediate(r);
    }
    if (outer) _tearingDown = false;
    PurgeDeadRoots();
}

void Scene::PurgeDeadRoots() {
    auto dead = std::stable_partition(_roots.begin(), _roots.end(), [](auto& r) { return r->IsAlive(); });
    // Freed after the frame, like any destroyed object, so that code running now stays valid.
    Engine* engine = Engine::Current();
    for (auto it = dead; it != _roots.end(); ++it) {
        (*it)->SetSceneOfRoot(nullptr);
        if (engine) engine->Bury(std::move(*it));
    }
    _roots.erase(dead, _roots.end());
}

}  // namespace Platform

#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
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
    // OnDestroy hooks may spawn objects into this scene (effects, pooled leftovers); they go
    // through their hooks too, for a few rounds, rather than being freed unseen with the scene.
    for (int round = 0; round < 8; ++round) {
        auto roots = GetRootSceneObjects();
        if (roots.empty()) break;
        for (auto* r : roots) Object::DestroyImmediate(r);
    }
    PurgeDeadRoots();
}

void Scene::PurgeDeadRoots() {
    _roots.erase(std::remove_if(_roots.begin(), _roots.end(), [](auto& r) { return !r->IsAlive(); }), _roots.end());
}

}  // namespace Platform

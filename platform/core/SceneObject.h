#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace Platform {

class Scene;

// A node of a scene: name, active flag, layer, tag, its transform (always the first component)
// and its other components in order. A parent owns its children; a scene owns its roots.
class SceneObject final : public Object {
public:
    // Creates an object at the root of the active scene (or under parent).
    static SceneObject* Create(std::string name = "New Object", Transform* parent = nullptr);
    ~SceneObject() override;

    Transform* GetTransform() const { return _transform; }
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    int Layer() const { return _layer; }
    void SetLayer(int layer);
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    bool IsStatic() const { return _isStatic; }
    void SetStatic(bool value) { _isStatic = value; }
    Scene* GetScene() const;

    template <class T, class... A> T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        AddComponentInstance(std::move(c));
        return raw;
    }
    Component* AddComponentInstance(std::unique_ptr<Component> component);

    template <class T> T* GetComponent() const {
        for (auto& c : _components)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // The start object is always searched; descendants whose own active flag is off are skipped
    // with their subtrees unless includeInactive.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Walk(includeInactive, [&](const SceneObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        Walk(includeInactive, [&](const SceneObject& o) {
            for (auto& c : o._components)
                if (c->IsAlive())
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            return true;
        });
        return out;
    }
    // This object, then its ancestors nearest first.
    template <class T> T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->_parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInParent() const {
        std::vector<T*> out;
        for (const SceneObject* o = this; o; o = o->_parent)
            for (auto* t : o->GetComponents<T>()) out.push_back(t);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Depth-first walk, parents before children; the visitor returns false to stop.
    template <class F> bool Walk(bool includeInactive, F&& visit) const {
        if (!visit(*this)) return false;
        for (size_t i = 0; i < _children.size(); ++i) {
            const SceneObject* c = _children[i].get();
            if (!c->IsAlive()) continue;
            if (!includeInactive && !c->_activeSelf) continue;
            if (!c->Walk(includeInactive, visit)) return false;
        }
        return true;
    }

    // An active object of the loaded scenes by name, or by path "a/b" (a leading "/" anchors at a root).
    static SceneObject* Find(std::string_view nameOrPath);
    static SceneObject* FindWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindSceneObjectsWithTag(std::string_view tag);

    // The hierarchy, read only (children in order, destroyed ones included until freed).
    SceneObject* ParentObject() const { return _parent; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return _children; }

protected:
    void DestroyDeferred(float delaySeconds) override;
    void DestroyNow() override;
    void KeepAcrossLoads() override;

private:
    explicit SceneObject(std::string name);
    // Engine side; the rest of the platform reaches it through ComponentInternal.h.
    friend class Component;
    friend class Transform;
    friend class Scene;
    friend struct ComponentInternal;
    void SetParentObject(SceneObject* parent, bool worldPositionStays);
    int SiblingIndex() const;
    void MoveToSiblingIndex(int index);
    // Detached objects belong to nothing until placed; building happens there.
    static std::unique_ptr<SceneObject> CreateDetached(std::string name);
    void PlaceUnder(std::unique_ptr<SceneObject> self, SceneObject* parent, Scene* scene);
    std::unique_ptr<SceneObject> TakeChild(SceneObject* child);
    void RemoveComponentEntry(Component* c, std::vector<std::unique_ptr<Object>>& graveyard);
    void RecomputeActive();
    void SetSceneOfRoot(Scene* scene) { _scene = scene; }
    void UpdateHierarchyActive(bool parentActive);
    void RunDestroyHooks();
    void MarkSubtreeDead();
    // Bumped whenever a component or child leaves or moves, so passes that call hooks can tell
    // that the list they walk has shifted under them.
    void ListsChanged() { ++_listsVersion; }
    static void HierarchyChanged() { ++s_hierarchyVersion; }
    static uint64_t s_hierarchyVersion;

    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<SceneObject>> _children;
    SceneObject* _parent = nullptr;
    Scene* _scene = nullptr;  // for roots; children find it through their root
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _isStatic = false;
    bool _destroyHooksRun = false;
    uint32_t _listsVersion = 0;
};

template <class T> T* Component::GetComponent() const { return _owner ? _owner->GetComponent<T>() : nullptr; }
template <class T> std::vector<T*> Component::GetComponents() const {
    return _owner ? _owner->GetComponents<T>() : std::vector<T*>{};
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _owner ? _owner->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _owner ? _owner->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T> T* Component::GetComponentInParent() const {
    return _owner ? _owner->GetComponentInParent<T>() : nullptr;
}

// Every live component of type T in the loaded scenes (objects active in the hierarchy only
// unless includeInactive), scene by scene, depth first.
template <class T> std::vector<T*> FindAllOfType(bool includeInactive = false);
template <class T> T* FindFirstOfType(bool includeInactive = false);

// Shorthands for the object's static destroy operations.
inline void Destroy(Object* o, float delaySeconds = 0.0f) { Object::Destroy(o, delaySeconds); }
inline void DestroyImmediate(Object* o) { Object::DestroyImmediate(o); }
inline void KeepAcrossSceneLoads(Object* o) { Object::KeepAcrossSceneLoads(o); }

}  // namespace Platform

#include "platform/scene/Scene.h"

namespace Platform {
template <class T> std::vector<T*> FindAllOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Scene* s : Scene::LoadedScenes()) {
        for (auto& root : s->Roots()) {
            if (!root->IsAlive()) continue;
            root->Walk(true, [&](const SceneObject& o) {
                if (includeInactive || o.ActiveInHierarchy())
                    for (auto* t : o.GetComponents<T>()) out.push_back(t);
                return true;
            });
        }
    }
    return out;
}
template <class T> T* FindFirstOfType(bool includeInactive) {
    for (Scene* s : Scene::LoadedScenes())
        for (auto& root : s->Roots()) {
            if (!root->IsAlive()) continue;
            T* found = nullptr;
            root->Walk(true, [&](const SceneObject& o) {
                if (includeInactive || o.ActiveInHierarchy()) found = o.GetComponent<T>();
                return found == nullptr;
            });
            if (found) return found;
        }
    return nullptr;
}
}  // namespace Platform

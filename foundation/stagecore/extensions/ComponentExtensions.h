#pragma once
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"

namespace Thornquill::StageCore {

class ComponentExtensions {
public:
    ComponentExtensions() = delete;

    // Scene object names from the root down to the component's own object, joined by ".".
    // Names are not escaped.
    static std::string GetFullName(const Platform::Component* component);

    template <class T> static bool HasComponent(const Platform::Component* component) {
        return component->GetComponent<T>() != nullptr;
    }

    // Own object and descendants; inactive descendants are skipped with their subtrees.
    template <class T> static bool HasComponentInChildren(const Platform::Component* component) {
        return component->GetComponentInChildren<T>(false) != nullptr;
    }

    // The first T of each ancestor that has one, nearest first; the own object is not searched.
    template <class T> static std::vector<T*> GetComponentsInParents(const Platform::Component* component) {
        std::vector<T*> out;
        for (Platform::SceneObject* o = ParentOf(component); o; o = o->ParentObject())
            if (T* t = o->GetComponent<T>()) out.push_back(t);
        return out;
    }

    template <class T> static T* GetComponentInParents(const Platform::Component* component) {
        for (Platform::SceneObject* o = ParentOf(component); o; o = o->ParentObject())
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    template <class T> static bool HasComponentInParent(const Platform::Component* component) {
        return GetComponentInParents<T>(component) != nullptr;
    }

private:
    static Platform::SceneObject* ParentOf(const Platform::Component* component) {
        Platform::SceneObject* own = component->GetSceneObject();
        return own ? own->ParentObject() : nullptr;
    }
};

}  // namespace Thornquill::StageCore

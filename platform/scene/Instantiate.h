#pragma once
#include <memory>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/scene/Content.h"
#include "platform/scene/FieldVisitor.h"

namespace Platform {

// A template (a saved object hierarchy) from content/Resources/<path>.json, parsed once.
class Template : public Object {
public:
    Template(std::string path, Json description)
        : Object(LastPart(path)), _path(std::move(path)), _description(std::move(description)) {}
    const std::string& Path() const { return _path; }
    const Json& Description() const { return _description; }
    static std::string LastPart(const std::string& path) {
        auto slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

private:
    std::string _path;
    Json _description;
};
using TemplatePtr = std::shared_ptr<Template>;

// New instances go under parent (keeping their local placement) or to the root of the active
// scene. Awake and OnEnable run inside, for what is active.
SceneObject* Instantiate(const Template& original, Transform* parent = nullptr);
SceneObject* Instantiate(const TemplatePtr& original, Transform* parent = nullptr);
SceneObject* Instantiate(const TemplatePtr& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);
// A live subtree is cloned through the field visitor: references inside the subtree point to
// the clone, references outside are kept.
SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
SceneObject* Instantiate(const SceneObject* original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);
// The component of the clone that corresponds to the given one.
template <class T> T* Instantiate(const T* component, Transform* parent = nullptr);

template <class T> T* Instantiate(const T* component, Transform* parent) {
    if (!component) return nullptr;
    const SceneObject* so = component->GetSceneObject();
    int idx = Content::ComponentIndex(*so, component);
    SceneObject* clone = Instantiate(so, parent);
    return clone ? dynamic_cast<T*>(Content::ComponentAt(*clone, idx)) : nullptr;
}

}  // namespace Platform

#pragma once
// Shared by the pieces of content loading (building, templates, cloning, writing); nothing outside
// platform/scene includes it.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

namespace Platform {

class Template;

namespace ContentDetail {

// A file being read: objects by path from the file's root, references resolved at the end.
class FileContext : public SerializationContext {
public:
    explicit FileContext(std::string file) : file(std::move(file)) {}
    std::string file;
    std::unordered_map<std::string, SceneObject*> byPath;
    struct Pending {
        Json reference;
        Setter setter;
        std::string where;
        std::type_index expected;
    };
    std::vector<Pending> pending;

    Json NameReference(const Object* target) override {
        for (auto& [path, obj] : byPath) {
            if (obj == target) return Json(path);
            for (auto& c : obj->Components())
                if (c.get() == target) return Json{{"path", path}, {"component", c->TypeName()}};
        }
        return Json(nullptr);
    }
    void ResolveLater(const Json& reference, Setter setter, const std::string& where,
                      std::type_index expected) override {
        pending.push_back(Pending{reference, std::move(setter), where, expected});
    }
    void Register(const std::string& path, SceneObject* obj) { byPath.emplace(path, obj); }
    void RegisterSubtree(const std::string& path, SceneObject* obj) {
        Register(path, obj);
        for (auto& c : obj->Children()) RegisterSubtree(path + "/" + c->Name(), c.get());
    }
    void ResolveAll() {
        for (auto& p : pending) {
            std::string path;
            std::string component;
            int index = 0;
            if (p.reference.is_string()) {
                path = p.reference.get<std::string>();
            } else if (p.reference.is_object()) {
                if (auto it = p.reference.find("path"); it != p.reference.end() && it->is_string())
                    path = it->get<std::string>();
                if (auto it = p.reference.find("component"); it != p.reference.end() && it->is_string())
                    component = it->get<std::string>();
                if (auto it = p.reference.find("index"); it != p.reference.end() && it->is_number_integer())
                    index = static_cast<int>(std::clamp<long long>(it->get<long long>(), -1, 1 << 20));
            }
            auto it = byPath.find(path);
            if (it == byPath.end()) {
                Debug::LogError(p.where + ": dangling reference '" + path + "'");
                continue;
            }
            Component* comp = nullptr;
            if (!component.empty()) {
                int seen = 0;
                for (auto& c : it->second->Components()) {
                    if (c->TypeName() == component && seen++ == index) {
                        comp = c.get();
                        break;
                    }
                }
                if (!comp) {
                    Debug::LogError(p.where + ": dangling reference '" + path + "' (no " + component + ")");
                    continue;
                }
            }
            if (!p.setter(it->second, comp))
                Debug::LogError(p.where + ": '" + path + "' holds no " + ComponentRegistry::NameOf(p.expected));
        }
        pending.clear();
    }
};

// A template's objects, built detached and resolved, named "<name>(Clone)"; null when refused.
std::unique_ptr<SceneObject> BuildTemplate(const Template& t);
// Puts a detached object under parent (when alive) or at the root of the active scene.
SceneObject* Place(std::unique_ptr<SceneObject> obj, Transform* parent);
// Sets a detached object's local placement so that, once under parent, it sits at the given
// world placement; done before placing, so Awake already sees it.
void PlaceAtWorld(SceneObject& obj, const Vector3& position, const Quaternion& rotation, Transform* parent);

}  // namespace ContentDetail
}  // namespace Platform

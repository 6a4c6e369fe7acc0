// Templates as resources, and placing their instances.

#include "platform/core/ComponentInternal.h"
#include "platform/core/Debug.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Content.h"
#include "platform/scene/ContentInternal.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneManager.h"

namespace Platform {

namespace {
// The bool exists to run the registration during static initialization, so nothing has to call it.
const bool s_templateLoader = [] {
    Resources::RegisterLoader(typeid(Template), {".json"},
                              [](const std::string& resourcePath, const std::string& file) -> std::shared_ptr<Object> {
                                  std::string text;
                                  if (!ReadFile(file, text)) return nullptr;
                                  Json doc;
                                  if (!ParseJson(text, file, doc)) return nullptr;
                                  // Two shapes are accepted: the bare object, or a document whose
                                  // "objects" array holds just that one object.
                                  if (doc.is_object() && doc.contains("objects")) {
                                      if (!doc["objects"].is_array() || doc["objects"].size() != 1) {
                                          Debug::LogError(file + ": a template holds exactly one root object");
                                          return nullptr;
                                      }
                                      // The assignment takes its argument by value, so the element
                                      // is copied before the document that contains it is
                                      // replaced.
                                      doc = doc["objects"][0];
                                  }
                                  if (!doc.is_object()) {
                                      Debug::LogError(file + ": a template is one object");
                                      return nullptr;
                                  }
                                  return std::make_shared<Template>(resourcePath, std::move(doc));
                              });
    return true;
}();
}  // namespace

namespace ContentDetail {

// Ownership passes to the parent or scene, and the returned pointer does not own the object. A
// dead parent counts as none, in which case the object goes to the active scene.
SceneObject* Place(std::unique_ptr<SceneObject> obj, Transform* parent) {
    SceneObject* raw = obj.get();
    SceneObject* p = parent ? parent->GetSceneObject() : nullptr;
    if (p && !p->IsAlive()) p = nullptr;
    Scene* scene = p ? nullptr : SceneManager::GetActiveScene();
    ComponentInternal::PlaceUnder(std::move(obj), p, scene);
    return raw;
}

// World rotation is parent rotation times local rotation, so the local one is the parent's inverse
// times the wanted one: under a parent turned 90 degrees about Y, a wanted 120 becomes a local 30.
// Scale is left alone.
void PlaceAtWorld(SceneObject& obj, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    Transform* t = obj.GetTransform();
    if (parent) {
        t->SetLocalPosition(parent->InverseTransformPoint(position));
        t->SetLocalRotation(glm::inverse(parent->Rotation()) * rotation);
    } else {
        t->SetLocalPosition(position);
        t->SetLocalRotation(rotation);
    }
}

}  // namespace ContentDetail

using ContentDetail::BuildTemplate;
using ContentDetail::Place;
using ContentDetail::PlaceAtWorld;

// The root keeps the local placement it was built with. Null means that BuildTemplate refused the
// template.
SceneObject* Instantiate(const Template& original, Transform* parent) {
    auto obj = BuildTemplate(original);
    if (!obj) return nullptr;
    return Place(std::move(obj), parent);
}

SceneObject* Instantiate(const TemplatePtr& original, Transform* parent) {
    if (!original) {
        Debug::LogError("The Object you want to instantiate is null.");
        return nullptr;
    }
    return Instantiate(*original, parent);
}

// The given position and rotation replace those of the template's root, while its scale stays.
SceneObject* Instantiate(const TemplatePtr& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    if (!original) {
        Debug::LogError("The Object you want to instantiate is null.");
        return nullptr;
    }
    auto obj = BuildTemplate(*original);
    if (!obj) return nullptr;
    PlaceAtWorld(*obj, position, rotation, parent);
    return Place(std::move(obj), parent);
}

}  // namespace Platform

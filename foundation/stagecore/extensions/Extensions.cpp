/*
 * Implements helpers that walk and alter the scene hierarchy: full names, child queries, bulk
 * switching and removal, pivots, numbered names, persistent IDs and transform utilities. Most work
 * on live objects through the platform's parent and child links and keep no state here. A
 * persistent ID lives in a SceneObjectWithID component on the object itself, so creating, reading,
 * cloning, deleting and finding IDs all come down to looking for that component. Most functions
 * use their object argument without a null check.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/extensions/SceneObjectExtensions.h"
#include "foundation/stagecore/extensions/TransformExtensions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Scene.h"

VELKORIA_COMPONENT(Thornquill::StageCore::SceneObjectWithID);

namespace Thornquill::StageCore {

using Platform::SceneObject;
using Platform::Transform;

// ---------------------------------------------------------------- ComponentExtensions

std::string ComponentExtensions::GetFullName(const Platform::Component* component) {
    // root first: collect the chain upwards, then join it from the top
    std::vector<const std::string*> chain;
    // Keeps pointers to the names instead of copies, which holds only because nothing is renamed
    // or destroyed before the join below.
    for (const SceneObject* o = component->GetSceneObject(); o; o = o->ParentObject()) chain.push_back(&o->Name());
    std::string name;
    // A chain gathered as Wheel, Car, World comes out as "World.Car.Wheel". A component without an
    // object gives an empty string.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) name += '.';
        name += **it;
    }
    return name;
}

// ---------------------------------------------------------------- SceneObjectExtensions

namespace {

// Parses what remains of a sibling's name: blanks around, an optional sign, decimal digits.
std::optional<int> ParseInteger(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    int value = 0;
    if (!Platform::ParseInt(text, value)) return std::nullopt;
    return value;
}

// Makes one pass from left to right and does not look again at text that closes up: removing "ab"
// from "aabb" leaves "ab".
std::string RemoveAll(std::string text, std::string_view part) {
    // An empty part would be found at the same position forever, so the loop below would not end.
    if (part.empty()) return text;
    std::string out;
    size_t from = 0;
    for (size_t at; (at = text.find(part, from)) != std::string::npos; from = at + part.size())
        out.append(text, from, at - from);
    out.append(text, from, std::string::npos);
    return out;
}

}  // namespace

bool SceneObjectExtensions::IsActiveAndEnabled(const Platform::Component* component) {
    if (!component) return false;
    // IsBehaviour has to come first, as it is what justifies the static_cast. For other components
    // only the object's activity counts; an enabled flag of their own is not consulted.
    if (component->IsBehaviour()) return static_cast<const Platform::Behaviour*>(component)->IsActiveAndEnabled();
    SceneObject* o = component->GetSceneObject();
    return o && o->ActiveInHierarchy();
}

std::string SceneObjectExtensions::ShortTypeName(std::type_index type) {
    std::string name = Platform::ComponentRegistry::NameOf(type);
    auto dot = name.rfind('.');
    // "A.B.C" becomes "C"; a name without a dot is returned whole.
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

SceneObjectSequence SceneObjectExtensions::GetChildren(const SceneObject* sceneObject, bool includeInactive) {
    SceneObjectSequence::Entries entries;
    if (!Platform::IsAlive(sceneObject)) return SceneObjectSequence();
    sceneObject->Walk(includeInactive, [&](const SceneObject& o) {
        // The walk also visits the starting object, which is not its own child. The const_cast is
        // needed because the sequence hands out mutable objects.
        if (&o != sceneObject && o.IsAlive()) entries.emplace_back(const_cast<SceneObject*>(&o));
        return true;
    });
    return SceneObjectSequence(std::move(entries));
}

SceneObjectSequence SceneObjectExtensions::GetDirectChildren(const SceneObject* sceneObject, bool includeInactive) {
    SceneObjectSequence::Entries entries;
    // A null or destroyed object gives an empty sequence. Below, ActiveSelf looks at the child's
    // own flag, so active children of an inactive object still count.
    if (!Platform::IsAlive(sceneObject)) return SceneObjectSequence();
    // The same filter as the walk, one level deep.
    for (const auto& child : sceneObject->Children())
        if (child->IsAlive() && (includeInactive || child->ActiveSelf())) entries.emplace_back(child.get());
    return SceneObjectSequence(std::move(entries));
}

void SceneObjectExtensions::DestroyAllChildren(SceneObject* sceneObject) {
    // The sequence is gathered in full before the first object is destroyed, since destroying
    // during the walk would alter the child lists being walked.
    for (SceneObject* child : GetChildren(sceneObject, true)) Platform::DestroyImmediate(child);
}

void SceneObjectExtensions::DestroyAllChildrenWithName(SceneObject* sceneObject, std::string_view name) {
    // Compares the whole name, case included, at any depth and also on inactive objects.
    for (SceneObject* child : GetChildren(sceneObject, true))
        if (child->Name() == name) Platform::DestroyImmediate(child);
}

namespace {
template <class T> void EnableAll(SceneObject* sceneObject, bool enabled) {
    // Sets the object's own first T directly, so it is reached whatever the search below leaves
    // out. That search may set it again to the same value.
    if (T* first = sceneObject->GetComponent<T>()) first->SetEnabled(enabled);
    for (T* each : sceneObject->GetComponentsInChildren<T>(false)) each->SetEnabled(enabled);
}
}  // namespace

void SceneObjectExtensions::EnableColliders(SceneObject* sceneObject, bool enabled) {
    EnableAll<Platform::Collider>(sceneObject, enabled);
}

void SceneObjectExtensions::EnableRenderers(SceneObject* sceneObject, bool enabled) {
    EnableAll<Platform::Renderer>(sceneObject, enabled);
}

void SceneObjectExtensions::RemoveColliders(SceneObject* sceneObject) {
    for (Platform::Collider* c : sceneObject->GetComponentsInChildren<Platform::Collider>(false))
        Platform::DestroyImmediate(c);
}

void SceneObjectExtensions::ShowChildren(SceneObject*) {}
void SceneObjectExtensions::HideChildren(SceneObject*) {}

void SceneObjectExtensions::SetLayerRecursive(SceneObject* sceneObject, std::string_view layerName) {
    int layer = Platform::LayerMask::NameToLayer(layerName);
    sceneObject->SetLayer(layer);
    if (layer < 0) return;  // the platform has logged the bad layer once; the children stay as well
    for (auto& child : sceneObject->Children())
        if (child->IsAlive()) child->SetLayer(layer);
}

void SceneObjectExtensions::MovePivotToCenter(SceneObject* sceneObject) {
    Transform* self = sceneObject->GetTransform();
    int count = self->ChildCount();
    // Without children there is no box to centre on, and GetChild(0) would have nothing to return.
    if (count == 0) return;
    // Starting at the first child rather than the origin keeps the origin out of the box.
    Platform::Bounds box(self->GetChild(0)->Position(), Platform::Vector3(0.0f));
    for (int i = 1; i < count; ++i) box.Encapsulate(self->GetChild(i)->Position());
    // Shift by the way from the pivot to the centre (not by the centre itself), so the pivot
    // lands on the centre wherever the object stood.
    Platform::Vector3 shift = box.center - self->Position();
    // Children move back first, then the pivot moves forward and carries them along, so they end
    // where they began. With the pivot at x = 0 and children at 2 and 6, shift is 4: the children
    // go to -2 and 2, the pivot goes to 4, and the children stand at 2 and 6 again.
    for (int i = 0; i < count; ++i) {
        Transform* child = self->GetChild(i);
        child->SetPosition(child->Position() - shift);
    }
    self->SetPosition(self->Position() + shift);
}

void SceneObjectExtensions::FindUniqueName(SceneObject* sceneObject, std::string_view baseName,
                                           const std::vector<std::string>& ignoredNames) {
    std::vector<const SceneObject*> siblings;
    // The object itself is among its siblings, so its present number counts too unless its name is
    // ignored. For a root object, the roots of all loaded scenes count as siblings.
    if (SceneObject* parent = sceneObject->ParentObject()) {
        for (auto& c : parent->Children())
            if (c->IsAlive()) siblings.push_back(c.get());
    } else {
        for (Platform::Scene* scene : Platform::Scene::LoadedScenes())
            for (auto& root : scene->Roots())
                if (root->IsAlive()) siblings.push_back(root.get());
    }
    // Held in 64 bits so that adding 1 to the largest int cannot overflow. Starting at 0 means
    // negative numbers have no effect and the first name handed out ends in 1.
    int64_t highest = 0;
    for (const SceneObject* s : siblings) {
        const std::string& name = s->Name();
        if (!name.starts_with(baseName)) continue;
        if (std::find(ignoredNames.begin(), ignoredNames.end(), name) != ignoredNames.end()) continue;
        // With base "Box", the siblings "Box 3" and "Box7" give 3 and 7, "BoxLid" is passed over,
        // and the result is "Box8". Gaps are not reused. Every occurrence of the base is removed,
        // so "Box1Box2" reads as 12.
        if (auto n = ParseInteger(RemoveAll(name, baseName))) highest = std::max<int64_t>(highest, *n);
    }
    sceneObject->SetName(fmt::format("{0}{1}", baseName, highest + 1));
}

bool SceneObjectExtensions::HasPersistentID(const SceneObject* sceneObject) {
    return sceneObject->GetComponent<SceneObjectWithID>() != nullptr;
}

void SceneObjectExtensions::CreatePersistentID(SceneObject* sceneObject, std::optional<int> targetID) {
    if (HasPersistentID(sceneObject))
        throw Platform::ArgumentException(
            "You cannot generate a new persistent id because a persistent id already existed");
    // Only an absent targetID falls back to the instance ID; a given 0 is used as it is.
    sceneObject->AddComponent<SceneObjectWithID>()->SetID(targetID ? *targetID : sceneObject->GetInstanceID());
}

int SceneObjectExtensions::GetPersistentID(SceneObject* sceneObject) {
    // Reading an ID can therefore add a component to the object.
    if (!HasPersistentID(sceneObject)) CreatePersistentID(sceneObject);
    return sceneObject->GetComponent<SceneObjectWithID>()->ID();
}

void SceneObjectExtensions::DeletePersistentID(SceneObject* sceneObject) {
    auto* id = sceneObject->GetComponent<SceneObjectWithID>();
    if (!id) throw Platform::ArgumentException("You cannot delete a persistent id because there is no persistent id");
    Platform::DestroyImmediate(id);
}

void SceneObjectExtensions::ClonePersistentID(SceneObject* sceneObject, const SceneObject* sceneObjectToClone) {
    if (HasPersistentID(sceneObject))
        throw Platform::ArgumentException(
            "You cannot clone a the persistent id because the target scene object already has a different id");
    // Both checks come before AddComponent, so a failed clone leaves the target without an ID.
    // After a successful one, two objects carry the same ID.
    auto* source = sceneObjectToClone->GetComponent<SceneObjectWithID>();
    if (!source) throw Platform::ArgumentException("You cannot clone the id as the source scene object had no id");
    sceneObject->AddComponent<SceneObjectWithID>()->SetID(source->ID());
}

SceneObject* SceneObjectExtensions::Find(int targetID, Transform* parent) {
    std::vector<SceneObjectWithID*> candidates =
        parent ? parent->GetSceneObject()->GetComponentsInChildren<SceneObjectWithID>(true)
               : GetAllObjectsInScene<SceneObjectWithID>();
    // IDs are not kept unique, so with duplicates the first candidate in search order wins.
    for (SceneObjectWithID* c : candidates)
        if (c->ID() == targetID) return c->GetSceneObject();
    return nullptr;
}

SceneObject* SceneObjectExtensions::FindOrCreate(int targetID, std::string_view targetName, Transform* parent) {
    // An object that is found keeps its name; targetName matters only for a new one. The search
    // covers only the given parent, so an equal ID elsewhere does not prevent creation.
    if (SceneObject* found = Find(targetID, parent)) return found;
    std::string name = targetName.empty() ? std::to_string(targetID) : std::string(targetName);
    SceneObject* created = SceneObject::Create(std::move(name), parent);
    // Set at once, so that the next call with this ID and parent finds the object instead of
    // creating another.
    created->AddComponent<SceneObjectWithID>()->SetID(targetID);
    return created;
}

// ---------------------------------------------------------------- TransformExtensions

void TransformExtensions::Reset(Transform* transform) {
    // These are local values: the parent stays, and the transform comes to rest on it.
    transform->SetLocalPosition(Platform::Vector3(0.0f));
    transform->SetLocalRotation(Platform::QuatIdentity());
    transform->SetLocalScale(Platform::Vector3(1.0f));
}

void TransformExtensions::Set(Transform* transform, const Transform* other) {
    // The parent comes first, because the local scale copied below means the same for both only
    // under a common parent, and the world position and rotation set afterwards then hold whatever
    // the change of parent did.
    transform->SetParent(other->Parent());
    transform->SetPosition(other->Position());
    transform->SetRotation(other->Rotation());
    transform->SetLocalScale(other->LocalScale());
}

void TransformExtensions::Detach(Transform* transform) { transform->SetParent(nullptr); }

bool TransformExtensions::HasParent(const Transform* transform, const Transform* parentTransform) {
    if (!parentTransform) return false;
    // Starts at the parent, so a transform does not count as its own parent; any ancestor further
    // up does.
    for (Transform* t = transform->Parent(); t; t = t->Parent())
        if (t == parentTransform) return true;
    return false;
}

namespace {
void CollectWithTag(const SceneObject& o, std::string_view tag, std::vector<Transform*>& out) {
    for (auto& child : o.Children()) {
        if (!child->IsAlive()) continue;
        // A match is listed before the matches beneath it, and the search goes on below it.
        // Inactive children are included, a destroyed child is skipped with its subtree, and the
        // starting object is not tested.
        if (child->CompareTag(tag)) out.push_back(child->GetTransform());
        CollectWithTag(*child, tag, out);
    }
}
}  // namespace

std::vector<Transform*> TransformExtensions::GetChildrenWithTag(const Transform* transform, std::string_view tag) {
    std::vector<Transform*> out;
    CollectWithTag(*transform->GetSceneObject(), tag, out);
    return out;
}

std::vector<Transform*> TransformExtensions::GetStaticChildren(const Transform* transform) {
    std::vector<Transform*> out;
    const SceneObject* self = transform->GetSceneObject();
    self->Walk(false, [&](const SceneObject& o) {
        // The walk includes the starting object, so it is left out here even when it is static
        // itself.
        if (&o != self && o.IsStatic()) out.push_back(o.GetTransform());
        return true;
    });
    return out;
}

std::vector<Transform*> TransformExtensions::GetStaticParents(const Transform* transform) {
    std::vector<Transform*> out;
    // Lists the nearest first. An ancestor that is not static is passed over without ending the
    // climb.
    for (Transform* t = transform->Parent(); t; t = t->Parent())
        if (t->GetSceneObject()->IsStatic()) out.push_back(t);
    return out;
}

}  // namespace Thornquill::StageCore

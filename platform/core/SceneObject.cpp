/*
 * Runs the life cycle of scene objects and their components: creation, activation, reparenting,
 * destruction and lookup. A tree may be built detached, where nothing is active; placing it under
 * a parent or in a scene passes the active state down and wakes its behaviours. Destruction runs
 * the hooks while the objects still count as alive, then marks the subtree dead, unlinks it and
 * hands ownership to the engine for burial. Hooks may change the tree in the middle of a pass, so
 * state flags are set before hooks run, and passes watch _listsVersion to notice lists that
 * shifted.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneManager.h"

namespace Platform {

// ---------------------------------------------------------------- Component

Component::Component() = default;
Component::~Component() = default;

Transform* Component::GetTransform() const { return _owner ? _owner->GetTransform() : nullptr; }

// A component has the name of its owner, so SetName on an attached component renames the whole
// scene object. Its own stored name counts while it is unattached.
const std::string& Component::Name() const { return _owner ? _owner->Name() : Object::Name(); }
void Component::SetName(std::string name) {
    if (_owner) _owner->SetName(std::move(name));
    else Object::SetName(std::move(name));
}
const std::string& Component::Tag() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string untagged = "Untagged";
    return _owner ? _owner->Tag() : untagged;
}
bool Component::CompareTag(std::string_view tag) const { return Tag() == tag; }

// typeid on the dereferenced this gives the dynamic type, so a derived component is looked up
// under its own class.
std::string Component::TypeName() const { return ComponentRegistry::NameOf(typeid(*this)); }

// Without a current engine there is nothing to schedule on, so the delay is dropped and
// destruction happens at once.
void Component::DestroyDeferred(float delaySeconds) {
    if (Engine* e = Engine::Current()) e->ScheduleDestroy(this, delaySeconds);
    else DestroyNow();
}

void Component::KeepAcrossLoads() {
    if (_owner) Object::KeepAcrossSceneLoads(_owner);
}

// Hooks come first, while the component is still alive and attached, then the dead mark, then
// removal from the owner. The owner's list gives up ownership into buried. With an engine the
// memory passes to it; without one it is freed when buried goes out of scope, so nothing may touch
// this after that block.
void Component::DestroyNow() {
    if (!IsAlive()) return;
    if (dynamic_cast<Transform*>(this)) {
        Debug::LogError("Destroying the transform component is not allowed; destroy the scene object instead.");
        return;
    }
    if (IsBehaviour()) static_cast<Behaviour*>(this)->EngineDestroy();
    MarkDestroyed();
    if (_owner) {
        std::vector<std::unique_ptr<Object>> buried;
        _owner->RemoveComponentEntry(this, buried);
        if (Engine* e = Engine::Current()) {
            for (auto& b : buried) e->Bury(std::move(b));
        }
    }
}

// ---------------------------------------------------------------- Behaviour

Behaviour::~Behaviour() {
    // A behaviour can be freed without EngineDestroy, as when ~SceneObject clears its components,
    // so the engine must not be left holding the pointer.
    if (_slot >= 0)
        if (Engine* e = Engine::Current()) e->Unregister(this);
}

// Single gate for OnEnable and OnDisable. The flag changes before the hook runs, so repeated or
// nested calls with the same value return early and the two hooks strictly alternate.
void Behaviour::SetActiveEnabled(bool value) {
    if (_activeEnabled == value) return;
    _activeEnabled = value;
    if (value) Guard([this] { OnEnable(); }, this);
    else Guard([this] { OnDisable(); }, this);
}

// Before Awake only the wish is stored, and EngineAwake reads it later. On an inactive object the
// flag likewise waits for the next EngineActivate.
void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_destroyed || !_awoken) return;
    SceneObject* o = GetSceneObject();
    if (o && o->ActiveInHierarchy()) SetActiveEnabled(enabled);
}

// Awake runs once, even for a disabled behaviour; the flag is set first so that re-entry from the
// hook does nothing. Awake may destroy, disable or deactivate, so everything is checked again
// before OnEnable.
void Behaviour::EngineAwake() {
    if (_awoken || _destroyed) return;
    _awoken = true;
    Guard([this] { Awake(); }, this);
    if (!IsAlive() || _destroyed) return;
    SceneObject* o = GetSceneObject();
    if (_enabled && o && o->ActiveInHierarchy()) SetActiveEnabled(true);
}

// The first activation goes through EngineAwake, which also handles OnEnable; later ones need
// OnEnable alone. Calling it again while active has no effect, which UpdateHierarchyActive relies
// on when it restarts.
void Behaviour::EngineActivate() {
    if (_destroyed) return;
    if (!_awoken) {
        EngineAwake();
        return;
    }
    if (_enabled) SetActiveEnabled(true);
}

// Deactivating the object also stops the behaviour's routines. SetEnabled(false) does not, so
// routines outlast a mere disable.
void Behaviour::EngineDeactivate() {
    if (_destroyed) return;
    SetActiveEnabled(false);
    if (Engine* e = Engine::Current()) e->StopRoutinesOf(this);
}

void Behaviour::EngineStart() {
    if (_started) return;
    _started = true;
    Guard([this] { Start(); }, this);
}

void Behaviour::EngineDestroy() {
    if (_destroyed) return;
    // Marked first: an OnDisable that destroys or re-enables this behaviour must not lead to a
    // second OnDestroy or an OnEnable on the way out.
    _destroyed = true;
    // Goes straight to SetActiveEnabled because SetEnabled and EngineDeactivate both return early
    // once _destroyed is set. OnDisable runs only if OnEnable had its turn, and OnDestroy only if
    // Awake did.
    if (_activeEnabled) SetActiveEnabled(false);
    if (_awoken) Guard([this] { OnDestroy(); }, this);
    if (Engine* e = Engine::Current()) {
        e->StopRoutinesOf(this);
        e->Unregister(this);
    }
}

// Needs a live owner that is active in the hierarchy, but does not look at _enabled. On failure
// the returned handle is empty.
RoutineHandle Behaviour::StartRoutine(Routine routine) {
    SceneObject* o = GetSceneObject();
    if (!IsAlive() || _destroyed || !o || !o->ActiveInHierarchy()) {
        Debug::LogError("Routine couldn't be started because the scene object '" + Name() + "' is inactive!");
        return {};
    }
    Engine* e = Engine::Current();
    if (!e) return {};
    return e->StartRoutine(this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    // A handle whose routine belongs to another behaviour is ignored.
    if (auto s = handle.State(); s && s->host == this)
        if (Engine* e = Engine::Current()) e->StopRoutine(handle);
}

void Behaviour::StopAllRoutines() {
    if (Engine* e = Engine::Current()) e->StopRoutinesOf(this);
}

// ---------------------------------------------------------------- SceneObject

uint64_t SceneObject::s_hierarchyVersion = 1;

// The transform goes in first and is owned by _components; _transform is a plain pointer into that
// list, valid for the object's lifetime.
SceneObject::SceneObject(std::string name) : Object(std::move(name)) {
    auto t = std::make_unique<Transform>();
    _transform = t.get();
    t->AttachTo(this);
    _components.push_back(std::move(t));
}

// Marking comes first so that every Ref to this object reads empty while its parts are torn down.
// No destroy hooks are started here; those belong to DestroyNow.
SceneObject::~SceneObject() {
    MarkDestroyed();
    HierarchyChanged();
    // children first, so their components never see a dead parent half-way
    _children.clear();
    _components.clear();
}

std::unique_ptr<SceneObject> SceneObject::CreateDetached(std::string name) {
    // make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
}

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
    auto up = CreateDetached(std::move(name));
    SceneObject* raw = up.get();
    SceneObject* parentObject = parent ? parent->GetSceneObject() : nullptr;
    // Under a destroyed parent it would go with it, unseen and unwoken: put it at the root.
    if (parentObject && !parentObject->IsAlive()) parentObject = nullptr;
    raw->PlaceUnder(std::move(up), parentObject, parentObject ? nullptr : SceneManager::GetActiveScene());
    return raw;
}

// Links, ownership and the transform are settled before UpdateHierarchyActive, because that call
// runs Awake and OnEnable for everything built while detached, and those hooks may look at the
// tree. Without a parent, scene must not be null.
void SceneObject::PlaceUnder(std::unique_ptr<SceneObject> self, SceneObject* parent, Scene* scene) {
    HierarchyChanged();
    if (parent) {
        _parent = parent;
        _scene = nullptr;
        parent->_children.push_back(std::move(self));
        _transform->Moved();
        UpdateHierarchyActive(parent->_activeInHierarchy);
    } else {
        _parent = nullptr;
        _scene = scene;
        scene->AddRoot(std::move(self));
        _transform->Moved();
        UpdateHierarchyActive(true);
    }
}

Scene* SceneObject::GetScene() const {
    const SceneObject* o = this;
    while (o->_parent) o = o->_parent;
    return o->_scene;
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Debug::LogError("A scene object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    _layer = layer;
}

// The component is attached and registered before Awake, so the hook can use its owner. On an
// inactive object Awake waits for the first activation. Appending shifts no index, so ListsChanged
// is not needed: a running pass rereads the size and reaches the newcomer.
Component* SceneObject::AddComponentInstance(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->AttachTo(this);
    _components.push_back(std::move(component));
    HierarchyChanged();
    if (raw->IsBehaviour()) {
        auto* b = static_cast<Behaviour*>(raw);
        if (Engine* e = Engine::Current()) e->Register(b);
        if (_activeInHierarchy) b->EngineAwake();
    }
    return raw;
}

// Moves the component out instead of freeing it, since it may be the very object whose method is
// running. The erase shifts later entries, so running passes must be told.
void SceneObject::RemoveComponentEntry(Component* c, std::vector<std::unique_ptr<Object>>& graveyard) {
    for (auto it = _components.begin(); it != _components.end(); ++it) {
        if (it->get() == c) {
            graveyard.push_back(std::move(*it));
            _components.erase(it);
            ListsChanged();
            HierarchyChanged();
            return;
        }
    }
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    // A root counts as having an active parent once it is in a scene; a detached one does not, so
    // it stays inactive whatever its own flag says.
    bool parentActive = _parent ? _parent->_activeInHierarchy : (_scene != nullptr);
    UpdateHierarchyActive(parentActive);
}

void SceneObject::RecomputeActive() {
    bool parentActive = _parent ? _parent->_activeInHierarchy : (_scene != nullptr);
    UpdateHierarchyActive(parentActive);
}

// Sets the effective state and runs the hooks, own components before children. An unchanged result
// ends the call, since the descendants depend on nothing else above them. For example, switching
// on an object under an inactive parent gives false && true = false, and no hook runs.
void SceneObject::UpdateHierarchyActive(bool parentActive) {
    if (!IsAlive()) return;
    bool now = parentActive && _activeSelf;
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    // Hooks may remove or reorder components and children. Activating and deactivating are
    // idempotent, so when the lists shift under the pass it simply starts over.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (!c->IsAlive() || !c->IsBehaviour()) continue;
        auto* b = static_cast<Behaviour*>(c);
        uint32_t version = _listsVersion;
        if (now) b->EngineActivate();
        else b->EngineDeactivate();
        // A hook that flipped the state has already run a nested pass for the new value; going on
        // would apply the stale one.
        if (!IsAlive() || _activeInHierarchy != now) return;  // a hook changed the state
        // The loop's ++i wraps this value round to 0, so the pass restarts at the first entry.
        if (version != _listsVersion) i = static_cast<size_t>(-1);
    }
    for (size_t i = 0; i < _children.size(); ++i) {
        SceneObject* child = _children[i].get();
        uint32_t version = _listsVersion;
        if (child->IsAlive()) child->UpdateHierarchyActive(_activeInHierarchy);
        if (!IsAlive() || _activeInHierarchy != now) return;
        if (version != _listsVersion) i = static_cast<size_t>(-1);
    }
}

int SceneObject::SiblingIndex() const {
    // _children only gives the reference something to bind to when there is no parent or scene;
    // that case returns 0 before the list is read.
    const auto& list = _parent ? _parent->_children : (_scene ? _scene->Roots() : _children);
    if (!_parent && !_scene) return 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::MoveToSiblingIndex(int index) {
    if (_parent) {
        auto& list = _parent->_children;
        int from = SiblingIndex();
        // The index is the final position, counted after removal. With A B C D, moving A to 2
        // leaves B C D and then gives B C A D; an index of 9 is clamped to 3.
        index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
        auto self = std::move(list[from]);
        list.erase(list.begin() + from);
        list.insert(list.begin() + index, std::move(self));
        _parent->ListsChanged();
    } else if (_scene) {
        auto self = _scene->TakeRoot(this);
        _scene->AddRoot(std::move(self), index);
    }
}

// Ownership passes to the caller, and dropping the result frees the child. Returns null if the
// object is not a child of this one.
std::unique_ptr<SceneObject> SceneObject::TakeChild(SceneObject* child) {
    for (auto it = _children.begin(); it != _children.end(); ++it) {
        if (it->get() == child) {
            auto up = std::move(*it);
            _children.erase(it);
            ListsChanged();
            HierarchyChanged();
            up->_parent = nullptr;
            up->_transform->Moved();
            return up;
        }
    }
    return nullptr;
}

void SceneObject::SetParentObject(SceneObject* newParent, bool worldPositionStays) {
    if (newParent == _parent || !IsAlive()) return;
    if (newParent && !newParent->IsAlive()) {
        Debug::LogError("Cannot make '" + Name() + "' a child of a destroyed scene object.");
        return;
    }
    // Climbs from the new parent to its root. Meeting this object on the way would mean a cycle,
    // in which the subtree owns itself.
    for (SceneObject* p = newParent; p; p = p->_parent) {
        if (p == this) {
            Debug::LogError("Cannot make a scene object a child of itself or of its own descendant.");
            return;
        }
    }
    // The world pose and the scene are read while the old parent chain is intact; GetScene climbs
    // through _parent and could not find the scene after unlinking.
    Vector3 pos = _transform->Position();
    Quaternion rot = _transform->Rotation();
    Vector3 scale = _transform->LossyScale();
    Scene* scene = GetScene();
    std::unique_ptr<SceneObject> self;
    if (_parent) self = _parent->TakeChild(this);
    else if (_scene) self = _scene->TakeRoot(this);
    // A detached object has neither parent nor scene to be taken from, so the call leaves it as it
    // was.
    if (!self) return;
    if (newParent) {
        _parent = newParent;
        _scene = nullptr;
        newParent->_children.push_back(std::move(self));
    } else {
        // A child leaving a detached tree has no scene of its own and joins the active one.
        if (!scene) scene = SceneManager::GetActiveScene();
        _parent = nullptr;
        _scene = scene;
        scene->AddRoot(std::move(self));
    }
    HierarchyChanged();
    _transform->Moved();
    if (worldPositionStays) {
        _transform->SetPosition(pos);
        _transform->SetRotation(rot);
        Vector3 ps = newParent ? newParent->GetTransform()->LossyScale() : Vector3(1.0f);
        Vector3 local = scale;
        // Divides out the new parent's scale per axis: a world scale of 6 under a parent scale of
        // 2 becomes 3 locally. A zero parent axis cannot be divided out, so the world value is
        // used as it is.
        for (int i = 0; i < 3; ++i) local[i] = ps[i] != 0.0f ? scale[i] / ps[i] : scale[i];
        _transform->SetLocalScale(local);
    }
    // Comes last, so hooks see the final parent and pose. If the effective state is the same under
    // the new parent, no hook runs.
    RecomputeActive();
}

void SceneObject::DestroyDeferred(float delaySeconds) {
    if (Engine* e = Engine::Current()) e->ScheduleDestroy(this, delaySeconds);
    else DestroyNow();
}

// Objects stay alive throughout this pass, so hooks can still reach their siblings and children.
// The flag is set on entry so that a parent's restarted pass skips a child already handled.
void SceneObject::RunDestroyHooks() {
    _destroyHooksRun = true;
    // Hooks may destroy, add or move components and children; each call is made once, and the
    // pass starts over when the list shifted, so nothing is skipped. What a hook adds to the
    // dying object goes through its hooks as well.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (!c->IsBehaviour() || static_cast<Behaviour*>(c)->DestroyHooksRun()) continue;
        uint32_t version = _listsVersion;
        static_cast<Behaviour*>(c)->EngineDestroy();
        if (version != _listsVersion) i = static_cast<size_t>(-1);
    }
    for (size_t i = 0; i < _children.size(); ++i) {
        SceneObject* child = _children[i].get();
        if (!child->IsAlive() || child->_destroyHooksRun) continue;
        uint32_t version = _listsVersion;
        child->RunDestroyHooks();
        if (version != _listsVersion) i = static_cast<size_t>(-1);
    }
}

void SceneObject::MarkSubtreeDead() {
    HierarchyChanged();
    MarkDestroyed();
    for (auto& c : _components) c->MarkDead();
    for (auto& ch : _children) ch->MarkSubtreeDead();
}

// A hook may call this again on the same object. The inner call skips behaviours already handled
// and completes the destruction, and the outer one then stops at the second IsAlive check.
void SceneObject::DestroyNow() {
    if (!IsAlive()) return;
    RunDestroyHooks();
    if (!IsAlive()) return;  // a hook destroyed it already
    MarkSubtreeDead();
    _activeInHierarchy = false;
    std::unique_ptr<SceneObject> self;
    if (_parent) self = _parent->TakeChild(this);
    else if (_scene) self = _scene->TakeRoot(this);
    if (!self) return;  // detached: its owner frees it
    if (Engine* e = Engine::Current()) e->Bury(std::move(self));
}

void SceneObject::KeepAcrossLoads() {
    if (_parent) {
        Debug::LogWarning("KeepAcrossSceneLoads only works for root scene objects or components on root scene objects.");
        return;
    }
    Scene* target = SceneManager::KeptAcrossSceneLoadsScene();
    if (!_scene || _scene == target) return;
    auto self = _scene->TakeRoot(this);
    if (!self) return;
    // The object stays a root in a scene, so its active state is unchanged and no hooks need to
    // run.
    _scene = target;
    target->AddRoot(std::move(self));
}

// Matches the first path segment against start, then the rest against its children, trying each
// sibling of the same name in turn. For "Arm/Hand", start must be named "Arm" and an active child
// "Hand". Children are checked for being alive and active, but start is left to the caller. A name
// containing a slash cannot match.
static bool MatchPath(const SceneObject& start, std::string_view path, const SceneObject*& out) {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    if (start.Name() != head) return false;
    if (slash == std::string_view::npos) {
        out = &start;
        return true;
    }
    std::string_view rest = path.substr(slash + 1);
    for (auto& c : start.Children())
        if (c->IsAlive() && c->ActiveInHierarchy() && MatchPath(*c, rest, out)) return true;
    return false;
}

SceneObject* SceneObject::Find(std::string_view nameOrPath) {
    bool anchored = !nameOrPath.empty() && nameOrPath.front() == '/';
    if (anchored) nameOrPath.remove_prefix(1);
    for (Scene* s : Scene::LoadedScenes()) {
        for (auto& root : s->Roots()) {
            if (!root->IsAlive() || !root->ActiveInHierarchy()) continue;
            const SceneObject* found = nullptr;
            if (anchored) {
                if (MatchPath(*root, nameOrPath, found)) return const_cast<SceneObject*>(found);
                continue;
            }
            // Without a leading slash, any active object may be the start of the path. The walk is
            // depth first and stops at the first match, leaving it in found.
            root->Walk(false, [&](const SceneObject& o) {
                if (o.ActiveInHierarchy() && MatchPath(o, nameOrPath, found)) return false;
                return true;
            });
            if (found) return const_cast<SceneObject*>(found);
        }
    }
    return nullptr;
}

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
    // Gathers every match to return the first, so it costs as much as the full search.
    auto all = FindSceneObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

// The pointers are plain and in scene order, then depth first; keep one beyond the current call
// through a Ref.
std::vector<SceneObject*> SceneObject::FindSceneObjectsWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    for (Scene* s : Scene::LoadedScenes())
        for (auto& root : s->Roots()) {
            if (!root->IsAlive()) continue;
            root->Walk(false, [&](const SceneObject& o) {
                if (o.ActiveInHierarchy() && o.Tag() == tag) out.push_back(const_cast<SceneObject*>(&o));
                return true;
            });
        }
    return out;
}

}  // namespace Platform

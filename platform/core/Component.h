#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/runtime/Routine.h"

namespace Platform {

class SceneObject;
class Transform;
class FieldVisitor;
class Collider;
struct Collision;
struct PointerEventData;

// Owned by its scene object. Carries editor-set state through Fields().
class Component : public Object {
public:
    ~Component() override;

    SceneObject* GetSceneObject() const { return _owner; }
    Transform* GetTransform() const;
    // A component's name is its scene object's name, read and written.
    const std::string& Name() const;
    void SetName(std::string name) override;
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // Fields that scene and template files set, and that cloning copies.
    virtual void Fields(FieldVisitor&) {}
    virtual void OnBeforeSerialize() {}
    virtual void OnAfterDeserialize() {}
    // The registered type name ("Ns.Class"), or the C++ name when not registered.
    std::string TypeName() const;

    // Instance ids grow with every object made, so they order components by creation.
    uint64_t CreationOrder() const { return static_cast<uint64_t>(GetInstanceID()); }
    virtual bool IsBehaviour() const { return false; }

protected:
    Component();
    void DestroyDeferred(float delaySeconds) override;
    void DestroyNow() override;
    // A component is kept across loads with its scene object.
    void KeepAcrossLoads() override;

private:
    // Engine side; the rest of the platform reaches it through ComponentInternal.h.
    friend class SceneObject;
    friend struct ComponentInternal;
    void AttachTo(SceneObject* owner) { _owner = owner; }
    void MarkDead() { MarkDestroyed(); }

    SceneObject* _owner = nullptr;
};

// A component with an enabled flag and the engine's lifecycle hooks.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return _activeEnabled; }

    // Hooks (all optional).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}
    // The plain hook marks the behaviour as drawing nothing, so the gui pass skips it from then on.
    virtual void OnImmediateGui() { _drawsGui = false; }
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

    // Routines belong to this behaviour: they stop when its scene object is deactivated or
    // destroyed (not when the behaviour is only disabled).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    bool IsBehaviour() const override { return true; }

protected:
    Behaviour() = default;

private:
    // Engine side; the rest of the platform reaches it through ComponentInternal.h.
    friend class Component;
    friend class SceneObject;
    friend class Engine;
    friend struct ComponentInternal;
    bool DrawsGui() const { return _drawsGui; }
    bool Awoken() const { return _awoken; }
    bool Started() const { return _started; }
    bool DestroyHooksRun() const { return _destroyed; }
    void EngineAwake();             // Awake once (+ OnEnable when enabled); object is active
    void EngineActivate();          // object became active in hierarchy
    void EngineDeactivate();        // object left the active state
    void EngineStart();
    void EngineDestroy();           // OnDisable/OnDestroy as due; stops routines
    int UpdateSlot() const { return _slot; }
    void SetUpdateSlot(int slot) { _slot = slot; }

    void SetActiveEnabled(bool value);
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _activeEnabled = false;
    bool _destroyed = false;
    bool _drawsGui = true;
    int _slot = -1;
};

// Runs a call into game code; an exception is logged and the frame goes on.
template <class F> bool Guard(F&& f, const Object* context = nullptr) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Debug::LogException(e, context);
    } catch (...) {
        Debug::LogError("Unknown exception in game code");
    }
    return false;
}

}  // namespace Platform

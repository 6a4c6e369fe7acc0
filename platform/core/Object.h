#pragma once
#include <memory>
#include <string>

namespace Platform {

// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct ObjectLife {
    bool alive = true;
};

// Base of everything that can be destroyed: scene objects, components and assets.
class Object {
public:
    Object();
    explicit Object(std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    const std::string& Name() const { return _name; }
    virtual void SetName(std::string name) { _name = std::move(name); }
    int GetInstanceID() const { return _instanceId; }
    bool IsAlive() const { return _life->alive; }
    const std::shared_ptr<ObjectLife>& Life() const { return _life; }

    // Engine semantics: see SceneObject for scene objects and components.
    static void Destroy(Object* obj, float delaySeconds = 0.0f);
    static void DestroyImmediate(Object* obj);
    static void KeepAcrossSceneLoads(Object* obj);

protected:
    void MarkDestroyed() { _life->alive = false; }
    // Hooks the scene layer overrides; assets simply die.
    virtual void DestroyDeferred(float delaySeconds);
    virtual void DestroyNow();
    virtual void KeepAcrossLoads() {}

private:
    std::string _name;
    int _instanceId;
    std::shared_ptr<ObjectLife> _life;
};

// An object that is alive, tested the way the engine tests "a destroyed object is absent".
inline bool IsAlive(const Object* o) { return o != nullptr && o->IsAlive(); }

}  // namespace Platform

/*
 * Gives objects their ids and ends their lives through a shared flag that outlasts them.
 */
#include "platform/core/Object.h"

namespace Platform {

namespace {
// Ids start at 1 and grow; Component::CreationOrder relies on this.
int NextInstanceId() {
    static int next = 0;
    return ++next;
}
}  // namespace

Object::Object() : _instanceId(NextInstanceId()), _life(std::make_shared<ObjectLife>()) {}
Object::Object(std::string name) : Object() { _name = std::move(name); }
Object::~Object() { _life->alive = false; }

void Object::Destroy(Object* obj, float delaySeconds) {
    // Null or already destroyed objects are ignored.
    if (Platform::IsAlive(obj)) obj->DestroyDeferred(delaySeconds);
}
void Object::DestroyImmediate(Object* obj) {
    if (Platform::IsAlive(obj)) obj->DestroyNow();
}
void Object::KeepAcrossSceneLoads(Object* obj) {
    if (Platform::IsAlive(obj)) obj->KeepAcrossLoads();
}

// The base ignores the delay and frees no memory; it only clears the flag.
void Object::DestroyDeferred(float) { MarkDestroyed(); }
void Object::DestroyNow() { MarkDestroyed(); }

}  // namespace Platform

/*
 * Queues messages addressed to a named scene object and hands them to that object's receivers
 * later. DeliverNativeMessage only appends under the lock, so other threads can call it; Deliver
 * takes the whole batch and calls the handlers.
 */
#include "platform/input/NativeMessages.h"

#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"

namespace Platform {

namespace {
struct Message {
    std::string objectName, operation, text;
};
struct Queue {
    std::mutex mutex;
    std::vector<Message> pending;
    std::vector<Message> delivering;  // main thread only
};
Queue& Q() {
    static Queue q;
    return q;
}

// Sharing the life record keeps the alive flag readable after the component itself is gone.
struct Target {
    NativeMessageReceiver* receiver;
    std::shared_ptr<ObjectLife> life;
};

void DeliverOne(const Message& m, std::vector<Target>& targets) {
    SceneObject* object = SceneObject::Find(m.objectName);
    if (!object) {
        Debug::LogWarning("DeliverNativeMessage: object " + m.objectName + " not found!");
        return;
    }
    // Handlers may add or destroy components; walk a snapshot and skip what died meanwhile.
    targets.clear();
    for (auto& c : object->Components())
        if (c->IsAlive())
            if (auto* r = dynamic_cast<NativeMessageReceiver*>(c.get())) targets.push_back(Target{r, c->Life()});
    bool handled = false;
    for (auto& t : targets) {
        if (!t.life->alive) continue;
        // The call stands left of the ||, so each living target gets the message even once another
        // has handled it.
        Guard([&] { handled = t.receiver->OnNativeMessage(m.operation, m.text) || handled; },
              dynamic_cast<const Object*>(t.receiver));
    }
    if (!handled) Debug::LogWarning("DeliverNativeMessage " + m.operation + " has no receiver!");
}
}  // namespace

void NativeMessages::DeliverNativeMessage(std::string objectName, std::string operation, std::string text) {
    auto& q = Q();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.pending.push_back(Message{std::move(objectName), std::move(operation), std::move(text)});
}

size_t NativeMessages::Pending() {
    auto& q = Q();
    std::lock_guard<std::mutex> lock(q.mutex);
    return q.pending.size();
}

void NativeMessages::Deliver() {
    auto& q = Q();
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        if (q.pending.empty()) return;
        // Swapping lets the handlers run without the lock, which they need in order to send
        // messages themselves: the mutex is not recursive.
        std::swap(q.pending, q.delivering);
    }
    // Messages sent while delivering wait for the next frame.
    std::vector<Target> targets;
    for (auto& m : q.delivering) DeliverOne(m, targets);
    q.delivering.clear();
}

void NativeMessages::Clear() {
    auto& q = Q();
    std::lock_guard<std::mutex> lock(q.mutex);
    // A batch already in delivering stays, so a handler can call this without upsetting the loop
    // in Deliver.
    q.pending.clear();
}

}  // namespace Platform

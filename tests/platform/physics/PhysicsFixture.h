/*
 * Supports physics tests with a behaviour that logs contact hooks as text and with small builders
 * for objects, shapes and bodies. A test places an object, adds a collider and perhaps a body,
 * steps the world, then counts entries in the log. The builders hand back raw pointers so that a
 * test can go on changing what it made.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/ExpectNear.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/testing/World.h"

namespace PhysicsTest {

using namespace Platform;

// Writes every contact and trigger hook it receives as "<hook> <other object>".
class Recorder : public Behaviour {
public:
    std::vector<std::string> log;
    Collision last;
    // Only the collision enter hook looks at this flag; a trigger enter does not throw.
    bool throwOnEnter = false;
    std::function<void()> onEnter;

    // Matches whole entries, so "enter Box" does not count "tenter Box".
    int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
    void OnCollisionEnter(const Collision& c) override {
        // The entry is written and onEnter runs before the throw, so a failing hook still leaves
        // its trace in the log.
        Note("enter", c);
        if (onEnter) onEnter();
        if (throwOnEnter) throw InvalidOperationException("contact hook failed");
    }
    void OnCollisionStay(const Collision& c) override { Note("stay", c); }
    void OnCollisionExit(const Collision& c) override { Note("exit", c); }
    void OnTriggerEnter(Collider* c) override {
        log.push_back("tenter " + NameOf(c));
        if (onEnter) onEnter();
    }
    void OnTriggerStay(Collider* c) override { log.push_back("tstay " + NameOf(c)); }
    void OnTriggerExit(Collider* c) override { log.push_back("texit " + NameOf(c)); }

private:
    // A null collider is logged as "null" rather than followed.
    static std::string NameOf(Collider* c) { return c ? c->GetSceneObject()->Name() : "null"; }
    void Note(const char* kind, const Collision& c) {
        last = c;
        log.push_back(std::string(kind) + " " + NameOf(c.collider));
    }
};

inline SceneObject* Place(const std::string& name, Vector3 position, int layer = 0) {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform()->SetPosition(position);
    o->SetLayer(layer);
    return o;
}

inline BoxCollider* AddBox(SceneObject* o, Vector3 size = Vector3(1.0f), bool trigger = false) {
    auto* b = o->AddComponent<BoxCollider>();
    b->SetSize(size);
    b->SetIsTrigger(trigger);
    return b;
}

inline SphereCollider* AddSphere(SceneObject* o, float radius, bool trigger = false) {
    auto* s = o->AddComponent<SphereCollider>();
    s->SetRadius(radius);
    s->SetIsTrigger(trigger);
    return s;
}

inline RigidBody* AddBody(SceneObject* o) {
    auto* b = o->AddComponent<RigidBody>();
    // Kinematic, so that forces do not carry the body away from where the test put it.
    b->SetIsKinematic(true);
    return b;
}

// One fixed step per frame.
inline Platform::Testing::World::Options OneStepPerFrame() {
    Platform::Testing::World::Options o;
    o.dt = 0.02f;
    return o;
}

}  // namespace PhysicsTest

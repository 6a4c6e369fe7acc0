/*
 * Finds which colliders touch, tells their behaviours when contacts begin, last and end, and
 * answers ray, sphere-cast and overlap queries. Each Simulate takes a snapshot of the active
 * colliders, sweeps it for touching pairs, merges those with the pairs of the previous pass by
 * sorted key, and only then runs hooks. Queries walk the collider list directly and do not depend
 * on a pass having run. One State object holds the pair lists, the trigger setting and the
 * re-entry flag, without locks, so everything here has to run on one thread. Install must be
 * called for an engine before its phases drive the contact pass and pointer presses.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentInternal.h"
#include "platform/core/Layers.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/core/CameraView.h"
#include "platform/runtime/Engine.h"

namespace Platform {

using PhysicsShapes::CastHit;
using PhysicsShapes::Contact;
using PhysicsShapes::WorldShape;

namespace {

// A collider taking part in this pass.
struct Proxy {
    // Raw pointers are enough here: proxies are read only while pairs are being found, before any
    // hook can destroy something.
    Collider* collider;
    RigidBody* body;
    WorldShape shape;
    Vector3 min, max;
    int layer;
    bool trigger;
    // The instance id narrowed to 32 bits, so that it fits one half of a pair key.
    uint32_t id;
};

// A touching pair, a (the older collider) before b.
struct TouchingPair {
    uint64_t key;
    // Pairs outlive the pass that found them and hooks may destroy either side, hence Ref and not
    // raw pointers. Bodies and objects are remembered as well, so that an exit can still name them
    // once the collider is gone.
    Ref<Collider> a, b;
    Ref<RigidBody> bodyA, bodyB;
    Ref<SceneObject> objectA, objectB;
    bool trigger;
    Contact contact;  // normal from a towards b
    // Whether each side heard the begin; a side that did not (its other collider was destroyed
    // earlier in the same pass) hears no end either.
    bool told[2] = {false, false};
};

enum class EventKind { Enter, Stay, Exit };
struct PairEvent {
    EventKind kind;
    // Points into State::touching for an exit and into State::next for an enter or stay. Neither
    // vector may grow or be cleared while events are pending.
    TouchingPair* touch;
};

struct State {
    bool queriesHitTriggers = true;
    // Set while a pass runs; it keeps a hook from starting a nested pass that would rebuild the
    // lists being walked.
    bool inPass = false;
    std::vector<Proxy> proxies;
    std::vector<uint32_t> order;
    // Pairs of the previous pass and of the current one, both sorted by key. They swap roles at
    // the end of each pass.
    std::vector<TouchingPair> touching, next;
    std::vector<PairEvent> events;
    bool warnedQuery = false;
};

State& S() {
    static State s;
    return s;
}

// The older id sits in the high half, so sorting by key orders pairs by older collider and then by
// younger. Ids 3 and 7 give 3 * 2^32 + 7.
uint64_t PairKey(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

// The common gate for contacts and queries: the collider is alive and enabled, and its object is
// active in the hierarchy.
bool Takes(const Collider* c) {
    if (!c->IsAlive() || !c->Enabled()) return false;
    const SceneObject* o = c->GetSceneObject();
    return o && o->ActiveInHierarchy();
}

bool HitsTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && S().queriesHitTriggers);
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// ------------------------------------------------------------------------------ contact pass

void GatherProxies() {
    auto& s = S();
    s.proxies.clear();
    for (Collider* c : Collider::All()) {
        if (!Takes(c)) continue;
        // Colliders without a body are gathered too, since a body may touch them; FindTouching
        // drops the pairs where neither side has one.
        Proxy p;
        if (!c->ComputeWorldShape(p.shape)) continue;
        p.collider = c;
        p.body = c->AttachedRigidBody();
        Bounds b = p.shape.AxisBounds();
        p.min = b.Min();
        p.max = b.Max();
        p.layer = c->GetSceneObject()->Layer();
        p.trigger = c->IsTrigger();
        p.id = static_cast<uint32_t>(c->GetInstanceID());
        s.proxies.push_back(p);
    }
}

// Sweep and prune along the axis on which the boxes are most spread out (a rail level lies
// along one axis, so a fixed axis would see every collider overlap every other).
void FindTouching() {
    auto& s = S();
    const auto& ps = s.proxies;
    // Cleared before the early return, so that with fewer than two proxies every pair of the last
    // pass still ends.
    s.next.clear();
    if (ps.size() < 2) return;
    Vector3 mean(0.0f), sq(0.0f);
    for (const Proxy& p : ps) {
        Vector3 c = 0.5f * (p.min + p.max);
        mean += c;
        sq += c * c;
    }
    const float n = static_cast<float>(ps.size());
    // Variance per axis as the mean of squares minus the square of the mean. Centres at x = 0, 10
    // and 20 give 500 / 3 - 100, about 66.7, while an axis on which all centres agree gives about
    // 0.
    Vector3 var = sq / n - (mean / n) * (mean / n);
    // Picks the largest variance; a tie goes to the earlier axis.
    int axis = var.x >= var.y ? (var.x >= var.z ? 0 : 2) : (var.y >= var.z ? 1 : 2);
    s.order.resize(ps.size());
    for (uint32_t i = 0; i < ps.size(); ++i) s.order[i] = i;
    std::sort(s.order.begin(), s.order.end(), [&](uint32_t l, uint32_t r) { return ps[l].min[axis] < ps[r].min[axis]; });
    const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
    for (size_t i = 0; i < s.order.size(); ++i) {
        const Proxy& A = ps[s.order[i]];
        for (size_t j = i + 1; j < s.order.size(); ++j) {
            const Proxy& B = ps[s.order[j]];
            // Boxes are sorted by their minimum, so once one starts beyond A's maximum all later
            // ones do too. Boxes that just touch pass this test and are left to the exact one.
            if (B.min[axis] > A.max[axis]) break;
            if (!A.body && !B.body) continue;  // nothing reports contacts between static colliders
            if (A.body == B.body) continue;    // one body's own colliders
            if (B.min[o1] > A.max[o1] || A.min[o1] > B.max[o1] || B.min[o2] > A.max[o2] || A.min[o2] > B.max[o2])
                continue;
            if (!ProjectSettings::LayersCollide(A.layer, B.layer)) continue;
            // Ordering by id and not by sweep position keeps a pair's key the same from pass to
            // pass. Otherwise two colliders that swap places along the axis would look like one
            // pair ending and another beginning.
            const bool aFirst = A.id < B.id;
            const Proxy& first = aFirst ? A : B;
            const Proxy& second = aFirst ? B : A;
            Contact contact;
            if (!PhysicsShapes::Overlap(first.shape, second.shape, &contact)) continue;
            TouchingPair t;
            t.key = PairKey(first.id, second.id);
            t.a = first.collider;
            t.b = second.collider;
            t.bodyA = first.body;
            t.bodyB = second.body;
            t.objectA = first.collider->GetSceneObject();
            t.objectB = second.collider->GetSceneObject();
            // One trigger is enough to make the whole pair a trigger pair.
            t.trigger = first.trigger || second.trigger;
            t.contact = contact;
            s.next.push_back(std::move(t));
        }
    }
    // Simulate's merge relies on this order.
    std::sort(s.next.begin(), s.next.end(), [](const TouchingPair& l, const TouchingPair& r) { return l.key < r.key; });
}

// Runs the one hook that fits the event on each eligible behaviour of the object. Trigger hooks
// get the other collider, which is null on an exit after that collider was destroyed; contact
// hooks get the Collision.
void CallOn(SceneObject* o, const Ref<SceneObject>& self, EventKind kind, bool trigger, Collider* other,
            const Collision& collision) {
    // By index: a hook may add or remove components. Contact hooks reach disabled behaviours
    // too, so that a contact can enable one.
    for (size_t i = 0; i < o->Components().size(); ++i) {
        // Checked again for each component: when a hook deactivates the object, its remaining
        // components hear nothing.
        if (!self || !o->ActiveInHierarchy()) return;
        Component* c = o->Components()[i].get();
        if (!c->IsAlive() || !c->IsBehaviour()) continue;
        auto* b = static_cast<Behaviour*>(c);
        // Leaves out behaviours that have not been awoken and those whose destroy hooks have
        // already run.
        if (!ComponentInternal::Awoken(*b) || ComponentInternal::DestroyHooksRun(*b)) continue;
        if (trigger) {
            switch (kind) {
                case EventKind::Enter: Guard([&] { b->OnTriggerEnter(other); }, b); break;
                case EventKind::Stay: Guard([&] { b->OnTriggerStay(other); }, b); break;
                case EventKind::Exit: Guard([&] { b->OnTriggerExit(other); }, b); break;
            }
        } else {
            switch (kind) {
                case EventKind::Enter: Guard([&] { b->OnCollisionEnter(collision); }, b); break;
                case EventKind::Stay: Guard([&] { b->OnCollisionStay(collision); }, b); break;
                case EventKind::Exit: Guard([&] { b->OnCollisionExit(collision); }, b); break;
            }
        }
    }
}

// Tells one side of a pair about the other: the collider's object, then its body's object.
void Deliver(EventKind kind, TouchingPair& t, bool sideA) {
    bool& told = t.told[sideA ? 0 : 1];
    if (kind == EventKind::Exit && !told) return;
    const Ref<Collider>& selfRef = sideA ? t.a : t.b;
    Collider* self = selfRef.Get();
    if (!self) return;
    SceneObject* selfObject = self->GetSceneObject();
    // A side that became inactive hears no exit, though the other side still does. A collider that
    // was merely disabled does hear it, because its own enabled flag is not looked at here.
    if (!selfObject || !selfObject->ActiveInHierarchy()) return;
    Collider* other = (sideA ? t.b : t.a).Get();
    if (kind != EventKind::Exit && !other) return;  // destroyed by an earlier hook of this pass
    // Recorded before the hooks run and carried from pass to pass by Simulate, so the later exit
    // knows that this side heard the begin.
    if (kind == EventKind::Enter) told = true;
    RigidBody* otherBody = (sideA ? t.bodyB : t.bodyA).Get();
    Collision collision;
    if (!t.trigger) {
        collision.collider = other;
        collision.rigidbody = otherBody;
        // The other side is represented by its body's object when it has one, otherwise by the
        // remembered object of the collider, which also works after the collider itself is gone.
        collision.sceneObject = otherBody ? otherBody->GetSceneObject() : (sideA ? t.objectB : t.objectA).Get();
        collision.transform = collision.sceneObject ? collision.sceneObject->GetTransform() : nullptr;
        // An exit has no current touching point, so the contact fields keep their defaults.
        if (kind != EventKind::Exit) {
            collision.contactCount = 1;
            collision.contact.point = t.contact.point;
            // The stored normal runs from a to b; flipping it for side a makes each side receive a
            // normal pointing towards itself. With a floor as a and a ball resting on it as b, the
            // ball gets (0, 1, 0) and the floor (0, -1, 0).
            collision.contact.normal = sideA ? -t.contact.normal : t.contact.normal;
            collision.contact.separation = t.contact.separation;
            collision.contact.thisCollider = self;
            collision.contact.otherCollider = other;
        }
    }
    Ref<SceneObject> selfObjectRef(selfObject);
    CallOn(selfObject, selfObjectRef, kind, t.trigger, other, collision);
    // Looked up only after the first round of hooks, which may have destroyed the body. The
    // comparison with selfObject keeps a body on the collider's own object from hearing the event
    // twice.
    RigidBody* body = (sideA ? t.bodyA : t.bodyB).Get();
    SceneObject* bodyObject = body ? body->GetSceneObject() : nullptr;
    if (bodyObject && bodyObject != selfObject && bodyObject->IsAlive() && bodyObject->ActiveInHierarchy()) {
        Ref<SceneObject> bodyRef(bodyObject);
        CallOn(bodyObject, bodyRef, kind, t.trigger, other, collision);
    }
}

}  // namespace

// ------------------------------------------------------------------------------ engine side

void Physics::Install(Engine& engine) {
    auto& s = S();
    s.touching.clear();
    s.next.clear();
    s.queriesHitTriggers = true;
    s.warnedQuery = false;
    engine.AddPhaseHook(EnginePhase::Physics, [] { Simulate(); });
    engine.AddPhaseHook(EnginePhase::Input, [] { DeliverPointerDown(); });
}

void Physics::Simulate() {
    auto& s = S();
    if (s.inPass) return;  // a hook that steps the world by hand
    // With no bodies no pair can form, but a pass still has to run while old pairs remain, so that
    // they get their exits.
    if (RigidBody::Count() == 0 && s.touching.empty()) return;
    s.inPass = true;
    GatherProxies();
    FindTouching();
    // Merge the sorted lists of the last pass and this one into ends, begins and stays. A pair
    // that turned from trigger to contact (or back) ends as the one and begins as the other.
    s.events.clear();
    // Walks both sorted lists once. Previous keys {1, 2, 4} against current keys {2, 3, 4} give
    // exit 1, stay 2, enter 3 and stay 4.
    size_t i = 0, j = 0;
    auto& prev = s.touching;
    auto& now = s.next;
    while (i < prev.size() || j < now.size()) {
        if (j == now.size() || (i < prev.size() && prev[i].key < now[j].key)) {
            s.events.push_back({EventKind::Exit, &prev[i++]});
        } else if (i == prev.size() || now[j].key < prev[i].key) {
            s.events.push_back({EventKind::Enter, &now[j++]});
        } else {
            if (prev[i].trigger != now[j].trigger) {
                // The two events point at different records: the exit reads the old trigger flag
                // and told marks, while the enter starts with fresh ones.
                s.events.push_back({EventKind::Exit, &prev[i]});
                s.events.push_back({EventKind::Enter, &now[j]});
            } else {
                // The current record replaces the old one, so without this copy a pair that had
                // lasted more than one pass would never hear its exit.
                now[j].told[0] = prev[i].told[0];
                now[j].told[1] = prev[i].told[1];
                s.events.push_back({EventKind::Stay, &now[j]});
            }
            ++i;
            ++j;
        }
    }
    // Ends first, so that a collider passing from one volume into the next leaves before it enters.
    for (bool ends : {true, false})
        for (PairEvent& e : s.events)
            if ((e.kind == EventKind::Exit) == ends) {
                // The older collider's side is told first.
                Deliver(e.kind, *e.touch, true);
                Deliver(e.kind, *e.touch, false);
            }
    s.events.clear();
    // Only after delivery, because the enters have just set their told marks in the current list,
    // which now becomes the previous one.
    std::swap(s.touching, s.next);
    s.next.clear();
    s.inPass = false;
}

void Physics::DeliverPointerDown() {
    const PrimaryPointer& pointer = Input::Pointer();
    // A pointer already taken elsewhere does not reach the scene.
    if (!pointer.wentDown || pointer.Taken()) return;
    PointerEventData data;
    data.position = pointer.position;
    data.pointerId = pointer.fingerId;
    CameraView* cam = CameraView::Main();
    if (!cam) return;
    Ray ray = cam->ScreenPointToRay(Vector3(data.position, 0.0f));
    // Limits the press to what the camera covers, by far clip and culling mask. Collide lets
    // triggers be pressed whatever the global trigger setting says.
    if (!Raycast(ray, data.hit, cam->FarClip(), cam->CullingMask() & DefaultRaycastLayers,
                 QueryTriggerInteraction::Collide))
        return;
    // Only the object holding the nearest collider is told; unlike contacts, a press is not passed
    // on to the object of its body.
    SceneObject* o = data.hit.collider->GetSceneObject();
    Ref<SceneObject> alive(o);
    for (size_t i = 0; i < o->Components().size(); ++i) {
        if (!alive || !o->ActiveInHierarchy()) return;
        Component* c = o->Components()[i].get();
        if (!c->IsAlive() || !c->IsBehaviour()) continue;
        auto* b = static_cast<Behaviour*>(c);
        // Stricter than contact hooks, which also reach disabled behaviours.
        if (b->IsActiveAndEnabled()) Guard([&] { b->OnPointerDown(data); }, b);
    }
}

// ------------------------------------------------------------------------------ queries

bool Physics::QueriesHitTriggers() { return S().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) { S().queriesHitTriggers = value; }

namespace {

// Once per engine: a query made every frame would flood the log.
void WarnBadQuery() {
    auto& s = S();
    if (s.warnedQuery) return;
    s.warnedQuery = true;
    Debug::LogWarning("Physics query with an origin, direction, radius or distance that is not a finite number, "
                      "or is negative; it hits nothing");
}

// Sweeps a sphere (radius 0: a ray) through every collider the query sees; out gets the hits
// in no particular order. Initial overlaps are kept when asked, else skipped.
void Sweep(const Vector3& origin, const Vector3& direction, float radius, float maxDistance, LayerMask mask,
           QueryTriggerInteraction triggers, bool keepInitial, std::vector<RaycastHit>& out) {
    out.clear();
    // Writing the tests as !(x >= 0) catches NaN as well as negative numbers. An infinite
    // maxDistance passes and means no limit.
    if (!Finite(origin) || !Finite(direction) || !(radius >= 0.0f) || !std::isfinite(radius) || !(maxDistance >= 0.0f)) {
        WarnBadQuery();
        return;
    }
    // With a unit direction, distances are world units: direction (0, 0, 5) with maxDistance 10
    // reaches 10 units, not 50. A zero direction hits nothing and gives no warning.
    Vector3 dir = Normalized(direction);
    if (dir == Vector3(0.0f)) return;
    const bool withTriggers = HitsTriggers(triggers);
    const Ray ray(origin, dir);
    for (Collider* c : Collider::All()) {
        if (!Takes(c) || (c->IsTrigger() && !withTriggers)) continue;
        if (!mask.Contains(c->GetSceneObject()->Layer())) continue;
        WorldShape shape;
        if (!c->ComputeWorldShape(shape)) continue;
        Bounds b = shape.AxisBounds();
        // Growing the box by the radius lets the sphere's centre be tested as a plain ray. A half
        // extent of 1 and a radius of 0.5 give 1.5. This only rules colliders out; Cast decides
        // the real hit.
        b.extents += Vector3(radius);
        float enter;
        if (!b.IntersectRay(ray, enter) || enter > maxDistance) continue;
        CastHit h;
        if (!PhysicsShapes::Cast(shape, origin, dir, radius, maxDistance, h)) continue;
        if (h.initialOverlap && !keepInitial) continue;
        RaycastHit hit;
        hit.collider = c;
        hit.rigidbody = c->AttachedRigidBody();
        // With a body this is the body's transform, not the collider's, so callers that need the
        // exact part must use hit.collider.
        hit.transform = hit.rigidbody ? hit.rigidbody->GetTransform() : c->GetTransform();
        // A sweep that starts inside a shape has no entry point: the distance is 0, the normal
        // faces back along the sweep, and the zero point is a filler, not a place in the world.
        if (h.initialOverlap) {
            hit.distance = 0.0f;
            hit.point = Vector3(0.0f);
            hit.normal = -dir;
        } else {
            hit.distance = h.distance;
            hit.point = h.point;
            hit.normal = h.normal;
        }
        out.push_back(hit);
    }
}

// The id breaks ties, because the collider list is reordered when colliders are destroyed and its
// order would make equal distances resolve differently.
bool Nearer(const RaycastHit& l, const RaycastHit& r) {
    if (l.distance != r.distance) return l.distance < r.distance;
    return l.collider->GetInstanceID() < r.collider->GetInstanceID();
}

// Leaves hit unchanged when there is nothing to report, and finds the nearest in one walk without
// sorting.
bool First(std::vector<RaycastHit>& hits, RaycastHit& hit) {
    if (hits.empty()) return false;
    hit = *std::min_element(hits.begin(), hits.end(), Nearer);
    return true;
}

// Shared by the single-hit queries to avoid an allocation per call. That works because each copies
// its result out before returning and no hook runs in between.
std::vector<RaycastHit>& Scratch() {
    static std::vector<RaycastHit> hits;
    return hits;
}

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, mask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask, QueryTriggerInteraction triggers) {
    auto& hits = Scratch();
    // Initial overlaps are skipped, so a ray starting inside a collider does not hit that
    // collider.
    Sweep(origin, direction, 0.0f, maxDistance, mask, triggers, false, hits);
    return First(hits, hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, LayerMask mask,
                                            QueryTriggerInteraction triggers) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            LayerMask mask, QueryTriggerInteraction triggers) {
    // A vector of its own, not Scratch, since it is handed to the caller.
    std::vector<RaycastHit> hits;
    Sweep(origin, direction, 0.0f, maxDistance, mask, triggers, false, hits);
    std::sort(hits.begin(), hits.end(), Nearer);
    return hits;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    auto& hits = Scratch();
    Sweep(origin, direction, radius, maxDistance, mask, triggers, false, hits);
    return First(hits, hit);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, LayerMask mask,
                         QueryTriggerInteraction triggers) {
    return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    // Unlike SphereCast, this keeps colliders the sphere already overlaps at its start. They have
    // distance 0 and so sort to the front.
    Sweep(origin, direction, radius, maxDistance, mask, triggers, true, hits);
    std::sort(hits.begin(), hits.end(), Nearer);
    return hits;
}

std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance, LayerMask mask,
                                               QueryTriggerInteraction triggers) {
    return SphereCastAll(ray.origin, radius, ray.direction, maxDistance, mask, triggers);
}

// Tests exact shapes, not just bounding boxes, and includes colliders without a body. Bad input
// gives an empty list.
std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, LayerMask mask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (!Finite(position) || !(radius >= 0.0f) || !std::isfinite(radius)) {
        WarnBadQuery();
        return out;
    }
    const bool withTriggers = HitsTriggers(triggers);
    const WorldShape probe = WorldShape::Sphere(position, radius);
    for (Collider* c : Collider::All()) {
        if (!Takes(c) || (c->IsTrigger() && !withTriggers)) continue;
        if (!mask.Contains(c->GetSceneObject()->Layer())) continue;
        WorldShape shape;
        if (!c->ComputeWorldShape(shape)) continue;
        if (PhysicsShapes::Overlap(probe, shape)) out.push_back(c);
    }
    // Sorted by id so that the result does not depend on the order of the collider list.
    std::sort(out.begin(), out.end(), [](Collider* l, Collider* r) { return l->GetInstanceID() < r->GetInstanceID(); });
    return out;
}

}  // namespace Platform

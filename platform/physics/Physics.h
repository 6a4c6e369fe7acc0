#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/math/Math.h"

namespace Platform {

class Collider;
class Engine;
class RigidBody;
class SceneObject;
class Transform;

// Whether a query sees trigger colliders; UseGlobal follows Physics::QueriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    // The body's transform when the collider belongs to one, else the collider's own.
    Transform* transform = nullptr;
    RigidBody* rigidbody = nullptr;
};

struct ContactPoint {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};  // pushes this collider away from the other
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a contact hook is told about the other side. Pointers are valid for the call only. When
// a contact ends because the other collider was destroyed, collider is null (and so are
// sceneObject and transform when its object went with it).
struct Collision {
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;
    // The body's object and transform when the other collider belongs to one, else its own.
    SceneObject* sceneObject = nullptr;
    Transform* transform = nullptr;
    int contactCount = 0;  // 1 while touching, 0 when the contact ends
    ContactPoint contact;
    const ContactPoint& GetContact(int) const { return contact; }
};

// A primary pointer press that landed on a collider.
struct PointerEventData {
    Vector2 position{0.0f};  // screen pixels
    int pointerId = -1;      // the finger, or -1 for the mouse
    RaycastHit hit;
};

// Contacts and triggers at the fixed step, and queries against the colliders as their transforms
// stand at the moment of the call. Queries ignore the layer collision matrix; they take a mask.
class Physics {
public:
    Physics() = delete;

    static constexpr uint32_t IgnoreRaycastLayer = 1u << 2;
    static constexpr uint32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    // A ray that starts inside a collider does not hit it.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        LayerMask mask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, LayerMask mask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        LayerMask mask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              LayerMask mask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Infinity, LayerMask mask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The first collider a moving sphere meets; colliders it already touches at the start are
    // passed through.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, LayerMask mask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = Infinity,
                           LayerMask mask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider the sphere meets, nearest first. Colliders it touches at the start count,
    // with distance 0, point zero and the normal opposite to the direction.
    static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                                 float maxDistance = Infinity, LayerMask mask = DefaultRaycastLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(const Ray& ray, float radius, float maxDistance = Infinity,
                                                 LayerMask mask = DefaultRaycastLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching the sphere, in creation order.
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius,
                                                LayerMask mask = Everything(),
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static constexpr uint32_t Everything() { return 0xFFFFFFFFu; }

    // Engine side. Install adds the contact pass to the engine's fixed step and the pointer
    // check to its input phase; the host calls it once per engine it starts.
    static void Install(Engine& engine);
    // One contact pass: begin, stay and end of contacts and triggers, through the hooks.
    static void Simulate();
    // Casts the primary pointer's press from the main camera and calls OnPointerDown on the
    // object it hits, unless a canvas widget or a gui control took the press.
    static void DeliverPointerDown();
};

}  // namespace Platform

#pragma once
// Colliders, rigid bodies, the character capsule and scene queries.
//
// A collider belongs to its object: it follows the object's transform (position, rotation,
// lossy scale), sits on the object's layer (0-31) and is in the physics world while it is
// enabled and its object is active. A collider on an object with a Rigidbody moves with that
// body; any other collider is static (moving it is allowed, it is pushed before the step).
//
// The world steps once per fixed step (Time::fixedDeltaTime of scaled time), single-
// threaded, so the same inputs give the same results. Queries see the poses of the last
// sync, which runs before every physics step, at the first query of a frame that has had
// none, and on Physics::SyncTransforms(). Colliders and bodies that were enabled since
// enter at the next query or step, with the fields they have by then.
//
// Units: metres, +Y up, the engine's left-handed conventions.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

template <class T>
class TypeBuilder;
class Rigidbody;

namespace engine {
class PhysicsWorld;
}

// Bit n of a layer mask stands for layer n.
namespace LayerMask {
inline constexpr uint32_t kEverything = 0xffffffffu;
inline constexpr int kIgnoreRaycastLayer = 2;
// Every layer but 2 ("ignore ray casts"): the default of every query.
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
constexpr uint32_t bit(int layer) { return 1u << layer; }

// The layers the levels put their objects on.
inline constexpr int kBuildings = 10;
inline constexpr int kPlayer = 11;
inline constexpr int kLean = 12;
inline constexpr int kEnemies = 13;
inline constexpr int kCover = 19;
inline constexpr int kGround = 20;
}  // namespace LayerMask

// Whether a query reports trigger colliders. Like the engines we follow, they are hit
// unless told otherwise.
enum class QueryTriggers { Collide, Ignore };

// What a collider is, as the physics world builds it.
struct ColliderShape {
    enum Kind { Box, Sphere, Capsule, Mesh } kind = Box;
    Vector3 center;
    Vector3 size;      // Box
    float radius = 0;  // Sphere, Capsule
    float height = 0;  // Capsule: end to end, caps included
    int direction = 1; // Capsule axis: 0 = X, 1 = Y, 2 = Z
    std::string mesh;  // Mesh: asset name
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
public:
    Vector3 center;  // local offset of the shape from the object's pivot
    bool isTrigger = false;

    // The enabled body that moves this collider, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    virtual ColliderShape shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class engine::PhysicsWorld;
    uint32_t slot_ = 0;         // the physics world's collider slot + 1; 0 when out of it
    uint64_t worldSerial_ = 0;  // which runtime's world the slot belongs to
};

class BoxCollider : public Collider {
public:
    Vector3 size = Vector3::one();
    ColliderShape shape() const override;
    static void reflect(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    ColliderShape shape() const override;
    static void reflect(TypeBuilder<SphereCollider>& t);
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end; below 2 x radius the capsule is a sphere
    int32_t direction = 1;
    ColliderShape shape() const override;
    static void reflect(TypeBuilder<CapsuleCollider>& t);
};

// Static triangle mesh for level geometry. `mesh` names an asset of content/assets.json.
// A MeshCollider never moves with a Rigidbody: it stays static (and is hit from both sides).
class MeshCollider : public Collider {
public:
    std::string mesh;
    ColliderShape shape() const override;
    static void reflect(TypeBuilder<MeshCollider>& t);
};

// A body moved by the physics world (dynamic) or by its transform (kinematic). It takes
// the enabled colliders of its own object; a body without any collider moves nowhere.
class Rigidbody : public Component {
public:
    float mass = 1;
    float drag = 0;          // linear damping, 0..1 of speed lost per second
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;

    // Metres per second. Writes before the body is in the world are kept for it.
    Vector3 velocity() const;
    void setVelocity(Vector3 v);
    // Radians per second about world axes.
    Vector3 angularVelocity() const;
    void setAngularVelocity(Vector3 w);
    // Adds to the velocity at once (an impulse over the mass).
    void AddImpulse(Vector3 impulse);

    void OnEnable() override;
    void OnDisable() override;
    static void reflect(TypeBuilder<Rigidbody>& t);

private:
    friend class engine::PhysicsWorld;
    uint32_t slot_ = 0;
    uint64_t worldSerial_ = 0;
    Vector3 velocity_, angularVelocity_;  // while out of the world
};

// What a CharacterController::Move touched.
enum CollisionFlags : uint32_t {
    kCollidedNone = 0,
    kCollidedSides = 1u << 0,
    kCollidedAbove = 1u << 1,
    kCollidedBelow = 1u << 2,
};

// The walker's capsule: kinematic, upright (Y axis), moved only by Move(). Other bodies
// collide with it and queries hit it like any collider (it is one).
class CharacterController : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    float slopeLimit = 45;    // degrees: steeper ground is a wall and slides it down
    float stepOffset = 0.3f;  // metres it climbs without jumping
    float skinWidth = 0.02f;  // gap kept from what it touches

    // Collide and slide by `motion` (metres, world space); the flags of what it touched.
    // The transform moves with it. Gravity is the caller's (the walker's) business. A
    // controller that is disabled or on an inactive object does not move.
    uint32_t Move(Vector3 motion);
    bool isGrounded() const { return grounded_; }
    uint32_t collisionFlags() const { return flags_; }
    // Displacement of the last Move over the frame time (the fixed step inside FixedUpdate).
    Vector3 velocity() const { return velocity_; }
    // Height from the highest point of the last finished fall down to its landing.
    float lastFallDistance() const { return lastFall_; }
    // Height fallen so far from the highest point of the fall in progress; 0 on the ground.
    float fallingDistance() const { return grounded_ ? 0.0f : fallTop_ - feetY(); }

    ColliderShape shape() const override;
    static void reflect(TypeBuilder<CharacterController>& t);

private:
    float feetY() const;
    bool moved_ = false;
    bool grounded_ = false;
    uint32_t flags_ = 0;
    Vector3 velocity_;
    float lastFall_ = 0;
    float fallTop_ = 0;
};

// Weak handles, so a list of hits kept in a field reads as empty once its colliders go.
struct RaycastHit {
    Ref<Collider> collider;
    Ref<GameObject> gameObject;  // the collider's object
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

// A body or walker capsule coming into (entered) or leaving a trigger collider. Pairs are
// those of a trigger and a collider of a rigid body (dynamic or kinematic) or a character
// controller whose layers collide; a collider that leaves the world ends its pairs at the
// next step, its handle then reading empty if it is gone.
struct TriggerEvent {
    Ref<Collider> trigger;
    Ref<Collider> other;
    bool entered = true;
};

namespace Physics {
// Longest cast; "infinite" distances are cut to this.
inline constexpr float kMaxCastDistance = 100000.0f;

// The closest hit along the ray, if any. `direction` need not be unit length.
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance = kMaxCastDistance,
             uint32_t layerMask = LayerMask::kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
// Every collider along the ray, once each, nearest first.
std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kMaxCastDistance,
                                   uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                                   QueryTriggers triggers = QueryTriggers::Collide);
// Same, into a list the caller keeps (cleared first), so a per-step cast allocates nothing.
void RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, QueryTriggers triggers,
                std::vector<RaycastHit>& out);
// Every collider the swept sphere touches, nearest first. Colliders that overlap the
// sphere where it starts come first with distance 0 and the start as their point.
std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                      float maxDistance = kMaxCastDistance,
                                      uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide);
void SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance, uint32_t layerMask,
                   QueryTriggers triggers, std::vector<RaycastHit>& out);
// The closest hit between two points, if any.
bool Linecast(Vector3 start, Vector3 end, RaycastHit* hit = nullptr,
              uint32_t layerMask = LayerMask::kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);

// A cast asked only whether something lies on it, which stops at the first collider that
// counts: a line of sight costs one hit, not every collider along the line.
struct CastDef {
    Vector3 origin;
    Vector3 direction;  // need not be unit length
    float distance = kMaxCastDistance;
    float radius = 0;  // 0: a ray; above 0: a swept sphere; below 0 (or NaN): meets nothing
    uint32_t layerMask = LayerMask::kDefaultRaycastLayers;
    QueryTriggers triggers = QueryTriggers::Collide;
    // Colliders that do not count (the caster's own, what it looks at); unused slots are null.
    std::array<const Collider*, 4> ignore{};
};
// Whether a collider not in def.ignore lies on the cast: exactly when RaycastAll (radius 0)
// or SphereCastAll with the same arguments would list one.
bool CastHitsAny(const CastDef& def);
// Colliders touching or inside the sphere, in the order they entered the world.
std::vector<Collider*> OverlapSphere(Vector3 position, float radius,
                                     uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::Collide);

// The collision matrix: whether bodies and colliders of layers a and b pass through each
// other. Every pair collides until told otherwise. Queries ignore the matrix (they have a mask).
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);

Vector3 gravity();
void setGravity(Vector3 g);
// Pushes moved transforms of every collider and kinematic body to the world now.
void SyncTransforms();
// The trigger events of the last physics step, read after it (OnTriggerEnter and
// OnTriggerExit have been called by then), ordered by when the trigger and then the other
// collider entered the world.
const std::vector<TriggerEvent>& triggerEvents();
}  // namespace Physics

// Colliders, rigid bodies and the character capsule as components, and the Physics queries.
#include <algorithm>

#include "engine/core/core.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/assets_db.h"
#include "engine/scene/world_bound.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/time.h"

using engine::PhysicsWorld;

namespace {

// The world this component's slot belongs to, if it is still the current one.
template <class T>
PhysicsWorld* worldOf(const T* c) {
    // A slot still waiting for flushPending() also passes contains(), while one given out by an
    // earlier world fails on its serial and yields null.
    PhysicsWorld* w = PhysicsWorld::find();
    return w && w->contains(c) ? w : nullptr;
}

template <class T>
void colliderFields(TypeBuilder<T>& t) {
    t.field("center", &T::center).atLeast(-engine::kWorldBound).atMost(engine::kWorldBound);
    t.field("isTrigger", &T::isTrigger);
}

}  // namespace

// --- Collider ---

Rigidbody* Collider::attachedRigidbody() const {
    // These are the kinds joinsBody() keeps out of a body, so they report none even with a
    // Rigidbody beside them.
    if (dynamic_cast<const CharacterController*>(this) || dynamic_cast<const MeshCollider*>(this) || isTrigger) return nullptr;
    Rigidbody* rb = GetComponent<Rigidbody>();
    return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

void Collider::OnEnable() { PhysicsWorld::current().add(this); }

void Collider::OnDisable() {
    if (PhysicsWorld* w = worldOf(this)) w->remove(this);
    // remove() zeroes the slot itself; this covers a world that is gone or replaced, so no stale
    // index stays behind.
    slot_ = 0;
}

// Size is the full edge length before scaling: 2 at scale 3 becomes a half extent of 3 in
// buildShape(). sync() notices edits through FieldCheck, not through this method, so a new field
// here needs a place there too.
ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Box;
    s.center = center;
    s.size = size;
    return s;
}

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
    colliderFields(t);
    // No extent is no collider: a ground of size 0 lets everything fall through it.
    t.field("size", &BoxCollider::size).above(0).atMost(engine::kWorldBound);
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Sphere;
    s.center = center;
    // Scaled by the largest axis, so 0.5 on an object of scale (1, 3, 2) collides as 1.5.
    s.radius = radius;
    return s;
}

void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) {
    colliderFields(t);
    t.field("radius", &SphereCollider::radius).above(0).atMost(engine::kWorldBound);
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Capsule;
    s.center = center;
    s.radius = radius;
    // Height includes both caps: at scale 1, height 2 with radius 0.5 leaves 1 between the cap
    // centres, and a height up to twice the radius gives a sphere.
    s.height = height;
    s.direction = direction;
    return s;
}

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
    colliderFields(t);
    // A capsule of radius 0 is a line that shots and casts go past.
    t.field("radius", &CapsuleCollider::radius).above(0).atMost(engine::kWorldBound);
    t.field("height", &CapsuleCollider::height).atLeast(0).atMost(engine::kWorldBound);
    t.field("direction", &CapsuleCollider::direction).checkNumber([](double v) {
        // An empty text means accepted. A value assigned straight to the member skips this check
        // and is clamped in buildShape(), so 5 acts as 2.
        return v == 0 || v == 1 || v == 2 ? std::string() : "must be 0, 1 or 2 (the X, Y or Z axis)";
    });
}

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Mesh;
    s.center = center;
    s.mesh = mesh;
    return s;
}

void MeshCollider::reflect(TypeBuilder<MeshCollider>& t) {
    colliderFields(t);
    t.field("mesh", &MeshCollider::mesh).checkText([](const std::string& name) {
        // Without an assets database the name cannot be checked and passes; buildShape() looks it
        // up later, and for an unknown name logs a warning and builds no shape.
        const engine::AssetsDb* assets = engine::AssetsDb::currentOrNull();
        return !assets || assets->mesh(name) ? std::string() : "unknown mesh \"" + name + "\"";
    });
}

// --- Rigidbody ---

void Rigidbody::OnEnable() { PhysicsWorld::current().add(this); }

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = worldOf(this)) w->remove(this);
    slot_ = 0;
}

Vector3 Rigidbody::velocity() const {
    const PhysicsWorld* w = worldOf(this);
    // Once the body is placed, Bullet holds the velocity and velocity_ is no longer kept current,
    // so read it through here.
    return w ? w->velocity(this) : velocity_;
}

void Rigidbody::setVelocity(Vector3 v) {
    if (PhysicsWorld* w = worldOf(this)) {
        w->setVelocity(this, v);
    } else {
        velocity_ = v;
    }
}

Vector3 Rigidbody::angularVelocity() const {
    const PhysicsWorld* w = worldOf(this);
    return w ? w->angularVelocity(this) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vector3 v) {
    if (PhysicsWorld* w = worldOf(this)) {
        w->setAngularVelocity(this, v);
    } else {
        angularVelocity_ = v;
    }
}

void Rigidbody::AddImpulse(Vector3 impulse) {
    // A mass of 0 would divide by zero here, although rebuildBody() still simulates such a body
    // with a tiny mass. Otherwise the change is immediate: an impulse of 10 on mass 2 adds 5 to
    // the velocity.
    if (isKinematic || mass <= 0) return;
    setVelocity(velocity() + impulse / mass);
}

void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass).atLeast(0);
    // Both drags are clamped to 0..1 in rebuildBody(), so 5 acts as 1.
    t.field("drag", &Rigidbody::drag).atLeast(0);
    t.field("angularDrag", &Rigidbody::angularDrag).atLeast(0);
    t.field("useGravity", &Rigidbody::useGravity);
    t.field("isKinematic", &Rigidbody::isKinematic);
    t.field("freezeRotation", &Rigidbody::freezeRotation);
}

// --- CharacterController ---

ColliderShape CharacterController::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = 1;
    return s;
}

float CharacterController::feetY() const {
    // A capsule shorter than two radii is a sphere, so the radius wins: height 0.6 with radius 0.5
    // reaches 0.5 below the centre, not 0.3. moveCharacter() computes its starting feet the same
    // way; keep the two in step.
    return transform().position().y + center.y - std::max(height * 0.5f, radius);
}

uint32_t CharacterController::Move(Vector3 motion) {
    const Vector3 before = transform().position();
    if (!moved_) {
        moved_ = true;
        // The first move starts the fall record at the present feet, so the first landing is not
        // measured from a height the walker never had.
        fallTop_ = feetY();
    }
    // Saved before the result overwrites it, because a landing is a change from airborne to
    // grounded.
    const bool wasGrounded = grounded_;
    const engine::CharacterMove m = PhysicsWorld::current().moveCharacter(this, motion);
    // The move returns the capsule's centre in the world; the offset comes off unrotated and
    // unscaled, just as readPose() added it.
    transform().setPosition(m.center - center);
    grounded_ = m.grounded;
    flags_ = m.flags;
    const float dt = Time::deltaTime();
    // Taken from the distance really covered, so a walker stopped by a wall reads zero however
    // large the requested motion.
    velocity_ = dt > 0 ? (transform().position() - before) / dt : Vector3::zero();
    const float feet = feetY();
    if (grounded_) {
        // Feet that leave a ledge at 3, rise to 4 and land at 1 give a fall of 3. On the ground
        // the top follows the feet, so walking downhill adds nothing.
        if (!wasGrounded) lastFall_ = std::max(0.0f, fallTop_ - feet);
        fallTop_ = feet;
    } else {
        fallTop_ = std::max(fallTop_, feet);
    }
    return flags_;
}

void CharacterController::reflect(TypeBuilder<CharacterController>& t) {
    colliderFields(t);
    t.field("radius", &CharacterController::radius).above(0).atMost(engine::kWorldBound);
    t.field("height", &CharacterController::height).atLeast(0).atMost(engine::kWorldBound);
    // moveCharacter() clamps this to 90 degrees, so larger values change nothing.
    t.field("slopeLimit", &CharacterController::slopeLimit).atLeast(0);
    t.field("stepOffset", &CharacterController::stepOffset).atLeast(0).atMost(engine::kWorldBound);
    // Zero is accepted, but moveCharacter() keeps a skin of at least 0.001.
    t.field("skinWidth", &CharacterController::skinWidth).atLeast(0).atMost(engine::kWorldBound);
}

// --- queries ---

namespace Physics {

bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, uint32_t layerMask,
             QueryTriggers triggers) {
    return PhysicsWorld::current().raycast(origin, direction, maxDistance, layerMask, triggers, hit);
}

std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                                   QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    RaycastAll(origin, direction, maxDistance, layerMask, triggers, out);
    return out;
}

void RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, QueryTriggers triggers,
                std::vector<RaycastHit>& out) {
    PhysicsWorld::current().raycastAll(origin, direction, maxDistance, layerMask, triggers, out);
}

std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                      uint32_t layerMask, QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    SphereCastAll(origin, radius, direction, maxDistance, layerMask, triggers, out);
    return out;
}

void SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance, uint32_t layerMask,
                   QueryTriggers triggers, std::vector<RaycastHit>& out) {
    PhysicsWorld::current().sphereCastAll(origin, radius, direction, maxDistance, layerMask, triggers, out);
}

// A radius of 0 casts a ray and a positive one sweeps a sphere, counting what it overlaps at the
// start; a negative radius hits nothing.
bool CastHitsAny(const CastDef& def) { return PhysicsWorld::current().castHitsAny(def); }

bool Linecast(Vector3 start, Vector3 end, RaycastHit* hit, uint32_t layerMask, QueryTriggers triggers) {
    // The cast normalizes the direction, so the length goes in separately. Equal ends give a zero
    // direction and no hit.
    return PhysicsWorld::current().raycast(start, end - start, (end - start).magnitude(), layerMask, triggers, hit);
}

std::vector<Collider*> OverlapSphere(Vector3 position, float radius, uint32_t layerMask, QueryTriggers triggers) {
    std::vector<Collider*> out;
    PhysicsWorld::current().overlapSphere(position, radius, layerMask, triggers, out);
    return out;
}

// Works both ways between a and b, and layers outside 0..31 are ignored. A real change puts every
// object back into the broadphase, so it is not for frequent use.
void IgnoreLayerCollision(int a, int b, bool ignore) { PhysicsWorld::current().ignoreLayerCollision(a, b, ignore); }
bool GetIgnoreLayerCollision(int a, int b) { return PhysicsWorld::current().ignoresLayerCollision(a, b); }
Vector3 gravity() { return PhysicsWorld::current().gravity(); }
void setGravity(Vector3 g) { PhysicsWorld::current().setGravity(g); }
// Queries sync by themselves only once per frame and fixed step; call this when a transform moved
// after that must be seen by the next query.
void SyncTransforms() { PhysicsWorld::current().sync(); }
// The list is rewritten by the next step, so copy what must outlive it.
const std::vector<TriggerEvent>& triggerEvents() { return PhysicsWorld::current().triggerEvents(); }

}  // namespace Physics

namespace engine {

void registerPhysicsTypes(TypeRegistry& registry) {
    registry.add<BoxCollider>("BoxCollider", &BoxCollider::reflect);
    registry.add<SphereCollider>("SphereCollider", &SphereCollider::reflect);
    registry.add<CapsuleCollider>("CapsuleCollider", &CapsuleCollider::reflect);
    registry.add<MeshCollider>("MeshCollider", &MeshCollider::reflect);
    registry.add<Rigidbody>("Rigidbody", &Rigidbody::reflect);
    registry.add<CharacterController>("CharacterController", &CharacterController::reflect);
}

}  // namespace engine

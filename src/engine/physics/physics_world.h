#pragma once
// The Bullet world of one running game, behind platform/physics.h. Bullet's types stay in
// physics_world.cpp: nothing that includes this header sees them.
//
// Colliders and bodies sit in slots; Bullet's collision objects carry the slot index, and a
// slot is emptied the moment its component is disabled or destroyed, so a query never
// reports a collider that is gone.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics.h"

class TypeRegistry;

namespace engine {

struct CharacterMove {
    Vector3 center;      // capsule centre after the move
    uint32_t flags = 0;  // CollisionFlags
    bool grounded = false;
};

// One per running game, a service of the runtime; src/app/ makes it and runs step() in the
// physics-step phase.
class PhysicsWorld {
public:
    // The current runtime's world (a game wired without one is a wiring fault).
    static PhysicsWorld& current();
    // The current runtime's world, or null.
    static PhysicsWorld* find();

    explicit PhysicsWorld(uint64_t runtimeSerial);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    uint64_t serial() const { return serial_; }

    void add(Collider* c);
    void remove(Collider* c);
    void add(Rigidbody* b);
    void remove(Rigidbody* b);
    // In this world, or waiting to enter it at the next query or step.
    bool contains(const Collider* c) const;
    bool contains(const Rigidbody* b) const;
    // In this world with a slot.
    bool placed(const Collider* c) const;
    bool placed(const Rigidbody* b) const;
    // Puts the waiting components in.
    void flushPending();

    Vector3 velocity(const Rigidbody* b) const;
    void setVelocity(Rigidbody* b, Vector3 v);
    Vector3 angularVelocity(const Rigidbody* b) const;
    void setAngularVelocity(Rigidbody* b, Vector3 w);

    // One fixed step: push moved transforms, advance Bullet by dt once, write dynamic poses back.
    void step(float dt);
    // Pushes moved transforms, changed shapes, layers and body settings to Bullet.
    void sync();
    // Syncs unless nothing can have moved since the last sync (same frame, same step).
    void syncForQuery();

    bool raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t mask, QueryTriggers triggers,
                 RaycastHit* hit);
    void raycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t mask, QueryTriggers triggers,
                    std::vector<RaycastHit>& out);
    void sphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance, uint32_t mask,
                       QueryTriggers triggers, std::vector<RaycastHit>& out);
    bool castHitsAny(const Physics::CastDef& def);
    void overlapSphere(Vector3 center, float radius, uint32_t mask, QueryTriggers triggers,
                       std::vector<Collider*>& out);

    // Rays skip Bullet's cast for capsules they pass clearly wide of or start deep inside
    // (on unless set off, which only the check that the hits are the same either way does);
    // capsules skipped so far.
    void setCapsuleRayReject(bool on);
    uint64_t capsuleRayRejects() const;

    void ignoreLayerCollision(int a, int b, bool ignore);
    bool ignoresLayerCollision(int a, int b) const;
    Vector3 gravity() const;
    void setGravity(Vector3 g);

    // Collide and slide of a character capsule from its current place (see CharacterController).
    CharacterMove moveCharacter(CharacterController* cc, Vector3 motion);

    const std::vector<TriggerEvent>& triggerEvents() const;

    std::size_t colliderCount() const;
    std::size_t bodyCount() const;

    struct Impl;
    static constexpr uint32_t kPending = 0xffffffffu;  // slot of a component waiting to enter

private:
    static uint32_t& slotOf(Collider* c) { return c->slot_; }
    static uint64_t& serialOf(Collider* c) { return c->worldSerial_; }
    static uint32_t& slotOf(Rigidbody* b) { return b->slot_; }
    static uint64_t& serialOf(Rigidbody* b) { return b->worldSerial_; }
    static Vector3& pendingVelocity(Rigidbody* b) { return b->velocity_; }
    static Vector3& pendingAngularVelocity(Rigidbody* b) { return b->angularVelocity_; }
    friend struct Impl;

    uint64_t serial_;
    std::unique_ptr<Impl> impl_;
};

// Colliders, rigid bodies and the character capsule in the reflection registry.
void registerPhysicsTypes(TypeRegistry& registry);

}  // namespace engine

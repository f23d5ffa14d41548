#include "engine/physics/physics_world.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/segment_distance.h"
#include "engine/scene/assets_db.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/time.h"

namespace engine {

namespace {

btVector3 bt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Our quaternions are plain Hamilton ones (the left-handedness is in what the axes mean),
// so they pass to Bullet component by component.
btQuaternion bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// What a Bullet collision object stands for (its user index; user index 2 is the slot).
enum ObjectKind : int { kNone = 0, kColliderObject = 1, kBodyObject = 2 };

int layerGroup(int layer) { return static_cast<int>(1u << (layer & 31)); }

// Capsules and bodies outside the static ray tree past which rays find them through the
// broadphase tree instead of testing each one.
constexpr std::size_t kLooseRayWalk = 64;

}  // namespace

namespace {
struct RayQuery;
}

struct PhysicsWorld::Impl {
    struct ColliderSlot {
        Collider* collider = nullptr;  // null while the slot is free
        bool character = false;
        uint64_t order = 0;  // when it entered the world: the order of overlap results
        ColliderShape shape;
        Vector3 scale;
        int layer = 0;
        bool trigger = false;
        Vector3 pos;
        Quaternion rot;
        std::unique_ptr<btTriangleMesh> mesh;
        std::unique_ptr<btCollisionShape> btShape;
        std::unique_ptr<btCollisionObject> object;  // own object; null while part of a body
        btTransform local = btTransform::getIdentity();  // shape offset from the object's pivot
        uint32_t body = 0;  // body slot + 1 while part of one
        // Ray index: in the current static tree; moved since it entered the world (so it
        // stays out of the tree); in the list of those outside it.
        bool indexed = false, mover = false, listed = false;
        uint32_t leaf = 0;  // its leaf while indexed
    };
    // What a ray needs of a tree leaf, in one small record: most leaves are turned away by
    // the layer mask or the trigger flag without touching the collider or Bullet's object.
    struct Leaf {
        btCollisionObject* object;  // null once the collider left the tree
        uint32_t layerBit;
        bool trigger;
    };
    struct BodySlot {
        Rigidbody* rb = nullptr;
        std::unique_ptr<btCompoundShape> compound;  // null while the body is one collider at its pivot
        std::unique_ptr<btRigidBody> body;
        bool inWorld = false;
        std::vector<uint32_t> children;  // collider slots, in compound child order
        Vector3 pos;
        Quaternion rot;
        int layer = 0;
        float mass = 0, drag = 0, angularDrag = 0;
        bool kinematic = false, gravity = true, freeze = false;
    };
    struct Hit {
        uint32_t slot;
        float fraction;
        Vector3 point, normal;
    };

    // Pairs Bullet would test every step for nothing: two things neither of which moves by
    // itself (static colliders, kinematic bodies, character capsules) never need contacts.
    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
            const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
            if (oa->isStaticOrKinematicObject() && ob->isStaticOrKinematicObject()) return false;
            return (a->m_collisionFilterGroup & b->m_collisionFilterMask) && (b->m_collisionFilterGroup & a->m_collisionFilterMask);
        }
    };

    explicit Impl(PhysicsWorld& o) : owner(o) {
        world.getPairCache()->setOverlapFilterCallback(&pairFilter);
        // Static colliders keep their bounds until we move them ourselves (updateSingleAabb).
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, -9.81f, 0));
        // One thread, one fixed substep, no random ordering: same inputs, same results.
        world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
        for (uint32_t& row : matrix) row = 0xffffffffu;
    }
    ~Impl() {
        for (auto& b : bodies) {
            if (b.inWorld) world.removeRigidBody(b.body.get());
        }
        for (auto& c : colliders) {
            if (c.object) world.removeCollisionObject(c.object.get());
        }
    }

    PhysicsWorld& owner;
    PairFilter pairFilter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<ColliderSlot> colliders;
    // The fields a collider holds itself, beside its slot in a small record, since they
    // have no setter to tell us of a change: every sync compares them, so the compare
    // reads the collider and this record and nothing else.
    struct FieldCheck {
        enum Type : uint8_t { Free, Box, Sphere, Capsule, Other } type = Free;
        bool trigger = false;
        Collider* collider = nullptr;
        Vector3 center, size;
        float radius = 0, height = 0;
        int32_t direction = 0;
    };
    std::vector<FieldCheck> fieldChecks;  // by collider slot
    std::vector<uint32_t> freeColliders;
    std::vector<BodySlot> bodies;
    std::vector<uint32_t> freeBodies;
    uint32_t matrix[32];  // bit b of row a: layers a and b collide
    uint64_t nextOrder = 1;
    int64_t syncedFrame = -1, syncedStep = -1;
    std::vector<Hit> hits;  // query scratch
    std::vector<uint32_t> overlapScratch;
    std::vector<Collider*> overlapColliders;
    std::vector<Collider*> changed;
    std::vector<Transform*> movedTransforms;
    std::vector<Collider*> pendingColliders;
    std::vector<Rigidbody*> pendingBodies;

    // Trigger pairs of the last step, sorted by the two colliders' entry order; the events
    // are their difference from the step before.
    struct TriggerPair {
        uint64_t triggerOrder, otherOrder;
        Ref<Collider> trigger, other;
    };
    std::vector<uint32_t> triggerSlots;  // collider slots of the triggers in the world
    std::vector<TriggerPair> triggerPairs, newTriggerPairs;
    std::vector<TriggerEvent> triggerEvents;
    std::vector<uint32_t> triggerScratch;
    void updateTriggers();

    // Rays through a level: Bullet's quantized tree (the one it gives static triangle
    // meshes: 16-byte nodes in one array, walked without a stack) over the colliders that
    // stay where they are, which rays walk at about half the price of the broadphase's
    // dynamic tree. The rest (new since the last build, movers, capsules, bodies) are few
    // and tested one by one against their broadphase bounds.
    std::unique_ptr<btQuantizedBvh> staticTree;
    std::vector<Leaf> leaves;
    std::size_t indexedCount = 0;
    std::unordered_map<const Transform*, std::vector<uint32_t>> slotsOf;  // placed collider slots by transform
    std::vector<uint32_t> loose;  // collider slots with an object outside the tree (may hold stale entries)
    bool looseDirty = false;
    // Rays pass over capsules they clearly miss before Bullet's convex cast (RayQuery::wide).
    bool capsuleReject = true;
    mutable uint64_t capsuleRejects = 0;

    // --- slots ---

    Rigidbody* bodyFor(Collider* c) {
        Rigidbody* rb = c->gameObject()->GetComponent<Rigidbody>();
        return rb && owner.placed(rb) ? rb : nullptr;
    }
    bool joinsBody(const ColliderSlot& s) const {
        return !s.character && !s.trigger && s.shape.kind != ColliderShape::Mesh;
    }

    void readPose(const ColliderSlot& s, Vector3& pos, Quaternion& rot) const {
        const Transform& t = s.collider->transform();
        if (s.character) {
            // Upright whatever the object's rotation, unscaled, as walkers expect.
            pos = t.position() + s.collider->center;
            rot = Quaternion::identity();
        } else {
            pos = t.position();
            rot = t.rotation();
        }
    }

    // Builds the Bullet shape of a slot from its collider's shape and scale.
    bool buildShape(ColliderSlot& s) {
        s.mesh.reset();
        s.btShape.reset();
        const ColliderShape& d = s.shape;
        // Extents past a level's size only overflow Bullet's bounds: cut them to the longest cast.
        auto fit = [](float v) { return std::min(std::fabs(v), Physics::kMaxCastDistance); };
        const Vector3 sc = s.character ? Vector3::one() : Vector3(fit(s.scale.x), fit(s.scale.y), fit(s.scale.z));
        s.local.setIdentity();
        s.local.setOrigin(bt(Vector3::Scale(sc, d.center)));
        switch (d.kind) {
            case ColliderShape::Box:
                s.btShape = std::make_unique<btBoxShape>(
                    bt(Vector3::Scale(sc, Vector3(fit(d.size.x), fit(d.size.y), fit(d.size.z))) * 0.5f));
                break;
            case ColliderShape::Sphere:
                s.btShape = std::make_unique<btSphereShape>(fit(fit(d.radius) * std::max({sc.x, sc.y, sc.z})));
                break;
            case ColliderShape::Capsule: {
                const int axis = std::clamp(d.direction, 0, 2);
                const float along = axis == 0 ? sc.x : axis == 1 ? sc.y : sc.z;
                const float across = axis == 0 ? std::max(sc.y, sc.z) : axis == 1 ? std::max(sc.x, sc.z) : std::max(sc.x, sc.y);
                const float r = fit(fit(d.radius) * across);
                const float h = std::max(0.0f, fit(fit(d.height) * along) - 2 * r);  // between the cap centres
                if (axis == 0) s.btShape = std::make_unique<btCapsuleShapeX>(r, h);
                if (axis == 1) s.btShape = std::make_unique<btCapsuleShape>(r, h);
                if (axis == 2) s.btShape = std::make_unique<btCapsuleShapeZ>(r, h);
                break;
            }
            case ColliderShape::Mesh: {
                const MeshAsset* m = AssetsDb::current().mesh(d.mesh);
                if (!m || m->triangles.empty()) {
                    Debug::LogWarning("MeshCollider on \"" + s.collider->gameObject()->path() + "\": no mesh \"" + d.mesh + "\"");
                    return false;
                }
                s.mesh = std::make_unique<btTriangleMesh>();
                auto v = [&](int32_t i) { return bt(Vector3::Scale(s.scale, d.center + m->vertices[i])); };
                for (std::size_t i = 0; i + 2 < m->triangles.size(); i += 3) {
                    s.mesh->addTriangle(v(m->triangles[i]), v(m->triangles[i + 1]), v(m->triangles[i + 2]));
                }
                s.local.setIdentity();  // the centre is in the vertices
                s.btShape = std::make_unique<btBvhTriangleMeshShape>(s.mesh.get(), true);
                break;
            }
        }
        return true;
    }

    btTransform poseTransform(Vector3 pos, Quaternion rot) const { return btTransform(bt(rot), bt(pos)); }

    void addObject(uint32_t idx) {
        ColliderSlot& s = colliders[idx];
        if (!s.btShape) return;
        if (joinsBody(s)) {
            if (Rigidbody* rb = bodyFor(s.collider)) {
                s.body = rb->slot_;
                bodies[s.body - 1].children.push_back(idx);
                rebuildBody(s.body - 1);
                return;
            }
        }
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(s.btShape.get());
        obj->setWorldTransform(poseTransform(s.pos, s.rot) * s.local);
        int flags = s.character ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        obj->setCollisionFlags(flags);
        // A static collider sleeps: Bullet neither refreshes its bounds nor tests it against
        // other sleepers each step. The capsule is moved by Move() and stays awake.
        obj->setActivationState(s.character ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        obj->setUserIndex(kColliderObject);
        obj->setUserIndex2(static_cast<int>(idx));
        world.addCollisionObject(obj.get(), layerGroup(s.layer), static_cast<int>(matrix[s.layer & 31]));
        s.object = std::move(obj);
        markLoose(idx);
    }

    void unindex(ColliderSlot& s) {
        if (s.indexed) leaves[s.leaf].object = nullptr;
        s.indexed = false;
    }

    void markLoose(uint32_t idx) {
        ColliderSlot& s = colliders[idx];
        // Already waiting outside the tree: nothing the next ray's tidy-up would find.
        if (s.listed && !s.indexed) return;
        unindex(s);
        looseDirty = true;
        if (s.listed) return;
        s.listed = true;
        loose.push_back(idx);
    }

    // Drops stale and repeated entries of the loose list; rebuilds the tree once enough
    // still colliders wait outside it (a level just loaded, a batch of props).
    void castRay(RayQuery& q);
    std::vector<const btDbvtNode*> rayStack;  // scratch of the any-hit walk (castRay)
    void prepareRayIndex() {
        if (!looseDirty) return;
        looseDirty = false;
        compactLoose();
        std::size_t waiting = 0;
        for (uint32_t i : loose) waiting += !colliders[i].mover && !colliders[i].character;
        if (waiting == 0 || (waiting * 8 <= indexedCount && waiting < 256)) return;
        buildStaticTree();
        compactLoose();
    }

    void compactLoose() {
        for (uint32_t i : loose) colliders[i].listed = false;
        std::erase_if(loose, [this](uint32_t i) {
            ColliderSlot& s = colliders[i];
            if (s.listed || !s.object || s.indexed) return true;
            s.listed = true;
            return false;
        });
    }

    void buildStaticTree() {
        staticTree.reset();
        leaves.clear();
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
        for (ColliderSlot& s : colliders) {
            s.indexed = false;
            if (!s.object || s.character || s.mover) continue;
            const btBroadphaseProxy* p = s.object->getBroadphaseHandle();
            lo.setMin(p->m_aabbMin);
            hi.setMax(p->m_aabbMax);
            s.indexed = true;
            s.leaf = static_cast<uint32_t>(leaves.size());
            leaves.push_back({s.object.get(), LayerMask::bit(s.layer), s.trigger});
        }
        indexedCount = leaves.size();
        if (leaves.empty()) return;
        staticTree = std::make_unique<btQuantizedBvh>();
        staticTree->setQuantizationValues(lo, hi);
        auto& nodes = staticTree->getLeafNodeArray();
        nodes.reserve(static_cast<int>(leaves.size()));
        for (std::size_t leaf = 0; leaf < leaves.size(); ++leaf) {
            const btBroadphaseProxy* p = leaves[leaf].object->getBroadphaseHandle();
            btQuantizedBvhNode node;
            staticTree->quantize(node.m_quantizedAabbMin, p->m_aabbMin, 0);
            staticTree->quantize(node.m_quantizedAabbMax, p->m_aabbMax, 1);
            node.m_escapeIndexOrTriangleIndex = static_cast<int>(leaf);
            nodes.push_back(node);
        }
        staticTree->buildInternal();
    }

    // Bodies asleep on something that moves or goes must fall or ride along: Bullet wakes
    // sleepers only through bodies that move by themselves.
    void wakeAround(const btCollisionObject* o) {
        btVector3 lo, hi;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
        const btVector3 pad(0.05f, 0.05f, 0.05f);
        lo -= pad;
        hi += pad;
        for (BodySlot& b : bodies) {
            if (!b.inWorld || b.kinematic || b.body.get() == o || b.body->isActive()) continue;
            btVector3 blo, bhi;
            b.body->getAabb(blo, bhi);
            if (TestAabbAgainstAabb2(lo, hi, blo, bhi)) b.body->activate(true);
        }
    }

    void removeObject(uint32_t idx) {
        ColliderSlot& s = colliders[idx];
        if (s.object) {
            wakeAround(s.object.get());
            world.removeCollisionObject(s.object.get());
            unindex(s);
            s.object.reset();
            looseDirty = true;
        }
        if (s.body) {
            BodySlot& b = bodies[s.body - 1];
            std::erase(b.children, idx);
            const uint32_t body = s.body - 1;
            s.body = 0;
            rebuildBody(body);
        }
    }

    uint32_t addCollider(Collider* c) {
        uint32_t idx;
        if (!freeColliders.empty()) {
            idx = freeColliders.back();
            freeColliders.pop_back();
        } else {
            idx = static_cast<uint32_t>(colliders.size());
            colliders.emplace_back();
        }
        ColliderSlot& s = colliders[idx];
        s.collider = c;
        Core::current().world.watch(&c->transform());
        slotsOf[&c->transform()].push_back(idx);
        s.character = dynamic_cast<CharacterController*>(c) != nullptr;
        s.order = nextOrder++;
        s.shape = c->shape();
        s.scale = c->transform().lossyScale();
        s.layer = c->gameObject()->layer() & 31;
        s.trigger = c->isTrigger;
        readPose(s, s.pos, s.rot);
        if (fieldChecks.size() < colliders.size()) fieldChecks.resize(colliders.size());
        FieldCheck& f = fieldChecks[idx];
        f = FieldCheck{};
        f.collider = c;
        f.trigger = c->isTrigger;
        f.center = c->center;
        const std::type_info& type = typeid(static_cast<const Collider&>(*c));
        if (type == typeid(BoxCollider)) {
            f.type = FieldCheck::Box;
            f.size = static_cast<BoxCollider*>(c)->size;
        } else if (type == typeid(SphereCollider)) {
            f.type = FieldCheck::Sphere;
            f.radius = static_cast<SphereCollider*>(c)->radius;
        } else if (type == typeid(CapsuleCollider)) {
            const auto* cap = static_cast<CapsuleCollider*>(c);
            f.type = FieldCheck::Capsule;
            f.radius = cap->radius;
            f.height = cap->height;
            f.direction = cap->direction;
        } else {
            f.type = FieldCheck::Other;  // meshes and capsules of walkers: by their whole shape
        }
        if (buildShape(s)) addObject(idx);
        if (s.trigger) triggerSlots.push_back(idx);
        return idx;
    }

    void removeCollider(uint32_t idx) {
        removeObject(idx);
        ColliderSlot& s = colliders[idx];
        Core::current().world.unwatch(&s.collider->transform());
        if (auto it = slotsOf.find(&s.collider->transform()); it != slotsOf.end()) {
            std::erase(it->second, idx);
            if (it->second.empty()) slotsOf.erase(it);
        }
        if (s.trigger) std::erase(triggerSlots, idx);
        fieldChecks[idx] = FieldCheck{};
        s = ColliderSlot{};
        freeColliders.push_back(idx);
    }

    // Makes the body's shape from its colliders and puts it in the world with its settings.
    void rebuildBody(uint32_t b) {
        BodySlot& s = bodies[b];
        Rigidbody* rb = s.rb;
        if (s.inWorld) {
            world.removeRigidBody(s.body.get());
            s.inWorld = false;
        }
        // One collider at the pivot is the body's shape itself: a compound around it would
        // cost a compound algorithm per contact for nothing.
        std::unique_ptr<btCompoundShape> compound;
        btCollisionShape* shape = nullptr;
        if (s.children.size() == 1 && colliders[s.children[0]].local.getOrigin().isZero()) {
            shape = colliders[s.children[0]].btShape.get();
        } else {
            compound = std::make_unique<btCompoundShape>(false);
            for (uint32_t c : s.children) compound->addChildShape(colliders[c].local, colliders[c].btShape.get());
            shape = compound.get();
        }
        s.mass = rb->mass;
        s.drag = rb->drag;
        s.angularDrag = rb->angularDrag;
        s.kinematic = rb->isKinematic;
        s.gravity = rb->useGravity;
        s.freeze = rb->freezeRotation;
        s.layer = rb->gameObject()->layer() & 31;
        const float mass = s.kinematic ? 0.0f : std::clamp(s.mass, 1e-4f, 1e9f);
        btVector3 inertia(0, 0, 0);
        if (mass > 0 && !s.children.empty()) shape->calculateLocalInertia(mass, inertia);
        if (!s.body) {
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            s.body = std::make_unique<btRigidBody>(info);
            s.body->setWorldTransform(poseTransform(s.pos, s.rot));
            s.body->setInterpolationWorldTransform(s.body->getWorldTransform());
            s.body->setLinearVelocity(bt(pendingVelocity(rb)));
            s.body->setAngularVelocity(bt(pendingAngularVelocity(rb)));
            s.body->setUserIndex(kBodyObject);
            s.body->setUserIndex2(static_cast<int>(b));
        } else {
            s.body->setCollisionShape(shape);
            s.body->setMassProps(mass, inertia);
            s.body->updateInertiaTensor();
        }
        s.compound = std::move(compound);
        int flags = s.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (s.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        s.body->setCollisionFlags(flags);
        s.body->setActivationState(s.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        s.body->setFlags(s.gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
        s.body->setAngularFactor(s.freeze ? 0.0f : 1.0f);
        if (s.freeze) s.body->setAngularVelocity(btVector3(0, 0, 0));
        s.body->setDamping(std::clamp(s.drag, 0.0f, 1.0f), std::clamp(s.angularDrag, 0.0f, 1.0f));
        if (s.children.empty()) return;  // a body without colliders stays out of the world
        world.addRigidBody(s.body.get(), layerGroup(s.layer), static_cast<int>(matrix[s.layer]));
        if (!s.gravity) s.body->setGravity(btVector3(0, 0, 0));
        s.inWorld = true;
    }

    uint32_t addBody(Rigidbody* rb) {
        uint32_t idx;
        if (!freeBodies.empty()) {
            idx = freeBodies.back();
            freeBodies.pop_back();
        } else {
            idx = static_cast<uint32_t>(bodies.size());
            bodies.emplace_back();
        }
        BodySlot& s = bodies[idx];
        s.rb = rb;
        s.pos = rb->transform().position();
        s.rot = rb->transform().rotation();
        rb->slot_ = idx + 1;
        // The static colliders of its object join it.
        for (const auto& comp : rb->gameObject()->components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            if (!c || !owner.placed(c)) continue;
            ColliderSlot& cs = colliders[c->slot_ - 1];
            if (!joinsBody(cs) || !cs.object) continue;
            world.removeCollisionObject(cs.object.get());
            cs.object.reset();
            cs.body = idx + 1;
            s.children.push_back(c->slot_ - 1);
        }
        rebuildBody(idx);
        return idx;
    }

    void removeBody(uint32_t idx) {
        BodySlot& s = bodies[idx];
        pendingVelocity(s.rb) = fromBt(s.body->getLinearVelocity());
        pendingAngularVelocity(s.rb) = fromBt(s.body->getAngularVelocity());
        if (s.inWorld) world.removeRigidBody(s.body.get());
        const std::vector<uint32_t> children = std::move(s.children);
        s.rb->slot_ = 0;  // out of the world before its colliders look for a body again
        s = BodySlot{};
        freeBodies.push_back(idx);
        // Its colliders stay, as static ones.
        for (uint32_t c : children) {
            colliders[c].body = 0;
            addObject(c);
        }
    }

    // --- sync ---

    void sync() {
        Core& rt = Core::current();
        syncedFrame = rt.clock.frameCount();
        syncedStep = rt.clock.fixedStepCount();
        // Shape, scale, layer or trigger changes: out and in again (rare).
        changed.clear();
        // Poses, scales and layers: only the objects the world saw move, not every collider.
        rt.world.takeMoved(movedTransforms);
        for (Transform* t : movedTransforms) {
            // One collider on the object, as on every enemy: no walk over its components.
            const auto it = slotsOf.find(t);
            if (it == slotsOf.end()) continue;
            if (it->second.size() == 1) {
                syncPose(it->second.front());
                continue;
            }
            for (const auto& comp : t->gameObject()->components()) {
                auto* c = dynamic_cast<Collider*>(comp.get());
                if (c && owner.placed(c)) syncPose(c->slot_ - 1);
            }
        }
        for (uint32_t i = 0; i < fieldChecks.size(); ++i) {
            // The colliders lie all over the heap: ask for the ones a few records on early.
            if (i + 8 < fieldChecks.size()) __builtin_prefetch(fieldChecks[i + 8].collider);
            if (fieldsChanged(i) && std::find(changed.begin(), changed.end(), fieldChecks[i].collider) == changed.end()) {
                changed.push_back(fieldChecks[i].collider);
            }
        }
        for (Collider* c : changed) {
            removeCollider(c->slot_ - 1);
            c->slot_ = addCollider(c) + 1;
        }
        for (uint32_t i = 0; i < bodies.size(); ++i) {
            BodySlot& s = bodies[i];
            Rigidbody* rb = s.rb;
            if (!rb) continue;
            if (rb->mass != s.mass || rb->drag != s.drag || rb->angularDrag != s.angularDrag || rb->isKinematic != s.kinematic ||
                rb->useGravity != s.gravity || rb->freezeRotation != s.freeze || (rb->gameObject()->layer() & 31) != s.layer) {
                rebuildBody(i);
            }
            const Vector3 pos = rb->transform().position();
            const Quaternion rot = rb->transform().rotation();
            if (pos == s.pos && rot == s.rot) continue;
            // Moved by its transform: kinematic bodies always are, dynamic ones are teleported.
            s.pos = pos;
            s.rot = rot;
            s.body->setWorldTransform(poseTransform(pos, rot));
            // Bullet gives a kinematic body the velocity from its last pose to this one, so
            // it pushes what it meets; a teleported dynamic body keeps no such history.
            if (!s.kinematic) {
                s.body->setInterpolationWorldTransform(s.body->getWorldTransform());
                s.body->activate(true);
            }
            if (s.inWorld) {
                world.updateSingleAabb(s.body.get());
                if (s.kinematic) wakeAround(s.body.get());
            }
        }
    }

    bool fieldsChanged(uint32_t i) const {
        const FieldCheck& f = fieldChecks[i];
        if (f.type == FieldCheck::Free) return false;
        const Collider* c = f.collider;
        if (c->isTrigger != f.trigger || c->center != f.center) return true;
        switch (f.type) {
            case FieldCheck::Box: return static_cast<const BoxCollider*>(c)->size != f.size;
            case FieldCheck::Sphere: return static_cast<const SphereCollider*>(c)->radius != f.radius;
            case FieldCheck::Capsule: {
                const auto* cap = static_cast<const CapsuleCollider*>(c);
                return cap->radius != f.radius || cap->height != f.height || cap->direction != f.direction;
            }
            default: return !(c->shape() == colliders[i].shape);
        }
    }

    void syncPose(uint32_t i) {
        ColliderSlot& s = colliders[i];
        Collider* c = s.collider;
        const Vector3 scale = s.character ? s.scale : c->transform().lossyScale();
        if (scale != s.scale || (c->gameObject()->layer() & 31) != s.layer) {
            changed.push_back(c);
            return;
        }
        if (!s.object) return;
        Vector3 pos;
        Quaternion rot;
        readPose(s, pos, rot);
        if (pos == s.pos && rot == s.rot) return;
        s.pos = pos;
        s.rot = rot;
        wakeAround(s.object.get());
        s.object->setWorldTransform(poseTransform(pos, rot) * s.local);
        world.updateSingleAabb(s.object.get());
        wakeAround(s.object.get());
        // Something moved once will likely move again: it leaves the tree for good.
        s.mover = true;
        markLoose(i);
    }

    void writeBack() {
        for (BodySlot& s : bodies) {
            if (!s.rb || !s.inWorld || s.kinematic) continue;
            const btTransform& t = s.body->getWorldTransform();
            Transform& tr = s.rb->transform();
            tr.setPosition(fromBt(t.getOrigin()));
            if (!s.freeze) tr.setRotation(fromBt(t.getRotation()));
            // Cache what the transform reports, so the next sync sees no move of its own.
            s.pos = tr.position();
            s.rot = tr.rotation();
        }
    }

    // --- queries ---

    // The collider behind a hit on a collision object (and compound child), or none.
    int64_t colliderOf(const btCollisionObject* o, int child) const {
        const int idx = o->getUserIndex2();
        if (o->getUserIndex() == kColliderObject) return idx;
        if (o->getUserIndex() == kBodyObject) {
            const BodySlot& b = bodies[idx];
            if (b.children.empty()) return -1;
            return b.children[child >= 0 && child < static_cast<int>(b.children.size()) ? child : 0];
        }
        return -1;
    }

    // Stable nearest-first order with one hit per collider.
    void dedupeAndSort(std::vector<Hit>& h) {
        std::sort(h.begin(), h.end(), [](const Hit& a, const Hit& b) {
            return a.slot != b.slot ? a.slot < b.slot : a.fraction < b.fraction;
        });
        h.erase(std::unique(h.begin(), h.end(), [](const Hit& a, const Hit& b) { return a.slot == b.slot; }), h.end());
        std::sort(h.begin(), h.end(), [this](const Hit& a, const Hit& b) {
            return a.fraction != b.fraction ? a.fraction < b.fraction : colliders[a.slot].order < colliders[b.slot].order;
        });
    }

    RaycastHit toHit(const Hit& h, float length) const {
        RaycastHit out;
        Collider* c = colliders[h.slot].collider;
        out.collider = c;
        out.gameObject = c->gameObject();
        out.point = h.point;
        out.normal = h.normal;
        out.distance = h.fraction * length;
        return out;
    }
};

namespace {

// Query filtering inside Bullet's traversal: layer mask and triggers.
bool acceptsProxy(const btBroadphaseProxy* p, uint32_t mask, bool triggers, const btCollisionObject* skip) {
    if ((static_cast<uint32_t>(p->m_collisionFilterGroup) & mask) == 0) return false;
    const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (o == skip || o->getUserIndex() == kNone) return false;
    return triggers || !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

// Whether an any-hit cast passes through the collider in this slot.
bool ignores(const PhysicsWorld::Impl& w, const Physics::CastDef& def, int64_t slot) {
    const Collider* c = w.colliders[static_cast<std::size_t>(slot)].collider;
    return std::find(def.ignore.begin(), def.ignore.end(), c) != def.ignore.end();
}

// Bullet's narrow phase for everything but boxes: one collider's hits along the ray. With
// `any`, only whether a collider it does not ignore is hit; the first such hit drops the
// closest fraction to 0, which ends Bullet's tests of the object.
struct RayCollector : btCollisionWorld::RayResultCallback {
    RayCollector(const PhysicsWorld::Impl& w, btVector3 from, btVector3 to, bool all, std::vector<PhysicsWorld::Impl::Hit>& out,
                 const Physics::CastDef* any)
        : w_(w), from_(from), to_(to), all_(all), out_(out), any_(any) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const int64_t slot = w_.colliderOf(r.m_collisionObject, child);
        if (slot < 0) return m_closestHitFraction;
        if (any_) {
            if (ignores(w_, *any_, slot)) return m_closestHitFraction;
            found_ = true;
            m_collisionObject = r.m_collisionObject;
            m_closestHitFraction = 0;
            return 0;
        }
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() > 0) n.normalize();
        btVector3 p;
        p.setInterpolate3(from_, to_, r.m_hitFraction);
        PhysicsWorld::Impl::Hit h{static_cast<uint32_t>(slot), r.m_hitFraction, fromBt(p), fromBt(n)};
        m_collisionObject = r.m_collisionObject;
        if (all_) {
            out_.push_back(h);
            return m_closestHitFraction;
        }
        out_.clear();
        out_.push_back(h);
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
    const PhysicsWorld::Impl& w_;
    btVector3 from_, to_;
    bool all_;
    std::vector<PhysicsWorld::Impl::Hit>& out_;
    const Physics::CastDef* any_;
    bool found_ = false;
};

// A ray through the level, with the layer mask and triggers filtered per collision object
// before any narrow test. Boxes, most of a level, are hit by Bullet's slab test in the box's
// own frame: exact for a box, and a fraction of the price of the general convex cast, which
// would otherwise be most of an all-hits query. Other shapes take Bullet's narrow phase.
struct RayQuery : btNodeOverlapCallback {
    RayQuery(const PhysicsWorld::Impl& w, btVector3 from, btVector3 to, uint32_t mask, bool triggers, bool all,
             std::vector<PhysicsWorld::Impl::Hit>& out, const Physics::CastDef* any = nullptr)
        : w_(w), from_(from), to_(to), fromT_(btQuaternion::getIdentity(), from), toT_(btQuaternion::getIdentity(), to),
          mask_(mask), triggers_(triggers), narrow_(w, from, to, all || any, out, any) {
        const btVector3 dir = (to - from).normalized();
        inverse_.setValue(dir[0] == 0 ? BT_LARGE_FLOAT : 1 / dir[0], dir[1] == 0 ? BT_LARGE_FLOAT : 1 / dir[1],
                          dir[2] == 0 ? BT_LARGE_FLOAT : 1 / dir[2]);
        for (int i = 0; i < 3; ++i) signs_[i] = inverse_[i] < 0;
        length_ = dir.dot(to - from);
    }

    // A leaf of the static tree: its bounds are already known to meet the ray.
    void processNode(int, int leaf) override {
        const PhysicsWorld::Impl::Leaf& l = w_.leaves[static_cast<std::size_t>(leaf)];
        if (l.object && (l.layerBit & mask_) && (triggers_ || !l.trigger)) test(l.object);
    }
    // Anything else: first its broadphase bounds.
    void testBounded(btCollisionObject* o) {
        if (narrow_.found_) return;
        const btBroadphaseProxy* p = o->getBroadphaseHandle();
        if (!p) return;
        const btVector3 bounds[2] = {p->m_aabbMin, p->m_aabbMax};
        btScalar tmin = 1, lambdaMin = 0;
        if (btRayAabb2(from_, inverse_, signs_, bounds, tmin, lambdaMin, length_)) test(o);
    }

    void test(btCollisionObject* o) {
        // An any-hit cast that has its answer: the rest of the walk tests nothing.
        if (narrow_.found_) return;
        if (!acceptsProxy(o->getBroadphaseHandle(), mask_, triggers_, nullptr)) return;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) {
            if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE && w_.capsuleReject &&
                passesOver(o->getWorldTransform(), *static_cast<const btCapsuleShape*>(shape))) {
                ++w_.capsuleRejects;
                return;
            }
            btCollisionWorld::rayTestSingle(fromT_, toT_, o, shape, o->getWorldTransform(), narrow_);
            return;
        }
        const btTransform& t = o->getWorldTransform();
        const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        const btVector3 from = t.invXform(from_);
        // Like the convex cast: a ray that starts inside the box does not hit it.
        if (std::fabs(from.x()) <= half.x() && std::fabs(from.y()) <= half.y() && std::fabs(from.z()) <= half.z()) return;
        btScalar fraction = narrow_.m_closestHitFraction;
        btVector3 normal;
        if (!btRayAabb(from, t.invXform(to_), -half, half, fraction, normal)) return;
        const int64_t slot = w_.colliderOf(o, -1);
        if (slot < 0) return;
        if (narrow_.any_) {
            if (!ignores(w_, *narrow_.any_, slot)) narrow_.found_ = true;
            return;
        }
        btVector3 point;
        point.setInterpolate3(from_, to_, fraction);
        // Bullet's slab normal faces along the ray.
        PhysicsWorld::Impl::Hit h{static_cast<uint32_t>(slot), fraction, fromBt(point), fromBt(t.getBasis() * -normal)};
        if (!narrow_.all_) {
            narrow_.out_.clear();
            narrow_.m_closestHitFraction = fraction;
        }
        narrow_.out_.push_back(h);
    }

    // Whether Bullet's cast cannot report the capsule: the ray passes so wide of it, or starts
    // so deep inside it (a sight ray from the caster's own eye), that the cast finds nothing.
    // The capsule is all margin (its radius around the core segment), and the cast stops
    // within 0.01 of a surface, far inside the slack here, so any capsule it might hit still
    // goes to it.
    bool passesOver(const btTransform& t, const btCapsuleShape& c) const {
        constexpr double kSlack = 0.05;
        btVector3 top(0, 0, 0);
        top[c.getUpAxis()] = c.getHalfHeight();
        const Vector3 from = fromBt(t.invXform(from_)), a = fromBt(top), b = fromBt(-top);
        const double radius = std::max(c.getRadius(), c.getMargin());
        if (segmentDistance(from, from, a, b) < radius - kSlack) return true;
        return segmentDistance(from, fromBt(t.invXform(to_)), a, b) > radius + kSlack;
    }

    const PhysicsWorld::Impl& w_;
    btVector3 from_, to_;
    btTransform fromT_, toT_;
    btVector3 inverse_;
    unsigned int signs_[3];
    btScalar length_;
    uint32_t mask_;
    bool triggers_;
    RayCollector narrow_;
};

struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    SweepCollector(const PhysicsWorld::Impl& w, uint32_t mask, bool triggers, std::vector<PhysicsWorld::Impl::Hit>& out)
        : w_(w), mask_(mask), triggers_(triggers), out_(out) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return acceptsProxy(p, mask_, triggers_, nullptr); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const int64_t slot = w_.colliderOf(r.m_hitCollisionObject, child);
        if (slot < 0) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() > 0) n.normalize();
        out_.push_back({static_cast<uint32_t>(slot), r.m_hitFraction, fromBt(r.m_hitPointLocal), fromBt(n)});
        return m_closestHitFraction;
    }
    const PhysicsWorld::Impl& w_;
    uint32_t mask_;
    bool triggers_;
    std::vector<PhysicsWorld::Impl::Hit>& out_;
};

// The collider slot of what a contact with `self` touches (the contact tolerance of
// OverlapSphere), or -1 when it is not in touch or no collider of ours.
int64_t touchedSlot(const PhysicsWorld::Impl& w, const btCollisionObject* self, const btManifoldPoint& cp,
                    const btCollisionObjectWrapper* w0, int index0, const btCollisionObjectWrapper* w1, int index1) {
    if (cp.getDistance() > 1e-4f) return -1;
    const bool otherIs1 = w0->getCollisionObject() == self;
    const btCollisionObject* other = otherIs1 ? w1->getCollisionObject() : w0->getCollisionObject();
    return w.colliderOf(other, otherIs1 ? index1 : index0);
}

// The collider slots of what touches `self`, each contact once per shape.
struct SlotCollector : btCollisionWorld::ContactResultCallback {
    SlotCollector(const PhysicsWorld::Impl& w, const btCollisionObject* self, std::vector<uint32_t>& out)
        : w_(w), self_(self), out_(out) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        const int64_t slot = touchedSlot(w_, self_, cp, w0, index0, w1, index1);
        if (slot >= 0) out_.push_back(static_cast<uint32_t>(slot));
        return 0;
    }
    const PhysicsWorld::Impl& w_;
    const btCollisionObject* self_;
    std::vector<uint32_t>& out_;
};

struct OverlapCollector : SlotCollector {
    OverlapCollector(const PhysicsWorld::Impl& w, const btCollisionObject* self, uint32_t mask, bool triggers,
                     std::vector<uint32_t>& out)
        : SlotCollector(w, self, out), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return acceptsProxy(p, mask_, triggers_, self_); }
    uint32_t mask_;
    bool triggers_;
};

// Whether a collision object is a lone collider an any-hit cast ignores; a body's children
// are told apart only by its hits.
bool ignoresObject(const PhysicsWorld::Impl& w, const Physics::CastDef& def, const btBroadphaseProxy* p) {
    const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    return o->getUserIndex() == kColliderObject && ignores(w, def, o->getUserIndex2());
}

// The swept sphere of an any-hit cast: the first collider it does not ignore sets the
// closest fraction to 0, and Bullet's sweep then tests no further object.
struct AnySweep : btCollisionWorld::ConvexResultCallback {
    AnySweep(const PhysicsWorld::Impl& w, const Physics::CastDef& def) : w_(w), def_(def) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return !found_ && acceptsProxy(p, def_.layerMask, def_.triggers == QueryTriggers::Collide, nullptr) &&
               !ignoresObject(w_, def_, p);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const int64_t slot = w_.colliderOf(r.m_hitCollisionObject, child);
        if (slot < 0 || ignores(w_, def_, slot)) return m_closestHitFraction;
        found_ = true;
        m_closestHitFraction = 0;
        return 0;
    }
    const PhysicsWorld::Impl& w_;
    const Physics::CastDef& def_;
    bool found_ = false;
};

// What the sphere of an any-hit cast overlaps where it starts, with the same contact
// tolerance as OverlapSphere; once it has an answer no further object is tested.
struct AnyOverlap : btCollisionWorld::ContactResultCallback {
    AnyOverlap(const PhysicsWorld::Impl& w, const Physics::CastDef& def, const btCollisionObject* self)
        : w_(w), def_(def), self_(self) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return !found_ && acceptsProxy(p, def_.layerMask, def_.triggers == QueryTriggers::Collide, self_) &&
               !ignoresObject(w_, def_, p);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        const int64_t slot = touchedSlot(w_, self_, cp, w0, index0, w1, index1);
        if (slot >= 0 && !ignores(w_, def_, slot)) found_ = true;
        return 0;
    }
    const PhysicsWorld::Impl& w_;
    const Physics::CastDef& def_;
    const btCollisionObject* self_;
    bool found_ = false;
};

}  // namespace

// What a trigger overlaps: bodies and walker capsules of the layers its own collides with.
struct TriggerCollector : SlotCollector {
    TriggerCollector(const PhysicsWorld::Impl& w, const btCollisionObject* self, uint32_t mask, std::vector<uint32_t>& out)
        : SlotCollector(w, self, out), mask_(mask) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        if (!acceptsProxy(p, mask_, false, self_)) return false;
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (o->getUserIndex() == kBodyObject) return true;
        return o->getUserIndex() == kColliderObject && w_.colliders[static_cast<std::size_t>(o->getUserIndex2())].character;
    }
    uint32_t mask_;
};

void PhysicsWorld::Impl::updateTriggers() {
    triggerEvents.clear();
    newTriggerPairs.clear();
    for (uint32_t t : triggerSlots) {
        const ColliderSlot& s = colliders[t];
        if (!s.object) continue;
        triggerScratch.clear();
        TriggerCollector cb(*this, s.object.get(), matrix[s.layer], triggerScratch);
        world.contactTest(s.object.get(), cb);
        std::sort(triggerScratch.begin(), triggerScratch.end());
        triggerScratch.erase(std::unique(triggerScratch.begin(), triggerScratch.end()), triggerScratch.end());
        for (uint32_t o : triggerScratch) {
            newTriggerPairs.push_back({s.order, colliders[o].order, s.collider, colliders[o].collider});
        }
    }
    auto less = [](const TriggerPair& a, const TriggerPair& b) {
        return a.triggerOrder != b.triggerOrder ? a.triggerOrder < b.triggerOrder : a.otherOrder < b.otherOrder;
    };
    std::sort(newTriggerPairs.begin(), newTriggerPairs.end(), less);
    // One walk over both sorted lists: pairs only in the old one ended, only in the new one began.
    std::size_t i = 0, j = 0;
    while (i < triggerPairs.size() || j < newTriggerPairs.size()) {
        if (j == newTriggerPairs.size() || (i < triggerPairs.size() && less(triggerPairs[i], newTriggerPairs[j]))) {
            triggerEvents.push_back({triggerPairs[i].trigger, triggerPairs[i].other, false});
            ++i;
        } else if (i == triggerPairs.size() || less(newTriggerPairs[j], triggerPairs[i])) {
            triggerEvents.push_back({newTriggerPairs[j].trigger, newTriggerPairs[j].other, true});
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    triggerPairs.swap(newTriggerPairs);
}

namespace {
// The broadphase's walk for crowded levels: it offers every proxy whose fattened bounds
// meet the ray; those in the static tree are skipped, the rest get the exact bounds test.
struct LooseRayWalk : btBroadphaseRayCallback {
    LooseRayWalk(const PhysicsWorld::Impl& w, RayQuery& q) : w_(w), q_(q) {
        const btVector3 d = q.to_ - q.from_;
        m_rayDirectionInverse.setValue(d[0] == 0 ? BT_LARGE_FLOAT : 1 / d[0], d[1] == 0 ? BT_LARGE_FLOAT : 1 / d[1],
                                       d[2] == 0 ? BT_LARGE_FLOAT : 1 / d[2]);
        for (int i = 0; i < 3; ++i) m_signs[i] = m_rayDirectionInverse[i] < 0;
        m_lambda_max = 1;
    }
    bool process(const btBroadphaseProxy* p) override {
        auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
        if (o->getUserIndex() == kColliderObject) {
            const auto& s = w_.colliders[static_cast<std::size_t>(o->getUserIndex2())];
            if (s.indexed) return true;
        } else if (o->getUserIndex() != kBodyObject) {
            return true;
        }
        q_.testBounded(o);
        return true;
    }
    const PhysicsWorld::Impl& w_;
    RayQuery& q_;
};

// The broadphase's two trees walked as Bullet's rayTest walks them (the same bounds test,
// so the same proxies are offered), but the nearer child first and only until an any-hit
// ray has its answer: Bullet's own walk cannot stop, and in a crowd most of it came after
// the first blocker.
void walkUntilFound(const btDbvt& tree, LooseRayWalk& walk, const RayQuery& q, std::vector<const btDbvtNode*>& stack) {
    if (!tree.m_root) return;
    const btVector3 dir = q.to_ - q.from_;
    stack.clear();
    stack.push_back(tree.m_root);
    while (!stack.empty() && !q.narrow_.found_) {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
        btScalar tmin = 1, lambdaMin = 0;
        if (!btRayAabb2(q.from_, walk.m_rayDirectionInverse, walk.m_signs, bounds, tmin, lambdaMin, walk.m_lambda_max)) {
            continue;
        }
        if (node->isleaf()) {
            walk.process(static_cast<const btBroadphaseProxy*>(node->data));
            continue;
        }
        // Pushed last, popped first: the child whose middle lies less far along the ray.
        const bool firstNearer = dir.dot(node->childs[0]->volume.Center()) <= dir.dot(node->childs[1]->volume.Center());
        stack.push_back(node->childs[firstNearer ? 1 : 0]);
        stack.push_back(node->childs[firstNearer ? 0 : 1]);
    }
}
}  // namespace

void PhysicsWorld::Impl::castRay(RayQuery& q) {
    prepareRayIndex();
    if (staticTree) staticTree->reportRayOverlappingNodex(&q, q.from_, q.to_);
    // A handful of capsules and bodies are cheaper one by one than through the broadphase
    // tree; a crowd of them (hundreds of enemies) is not.
    if (loose.size() + bodies.size() > kLooseRayWalk) {
        LooseRayWalk walk(*this, q);
        if (q.narrow_.any_) {
            for (const btDbvt& tree : broadphase.m_sets) walkUntilFound(tree, walk, q, rayStack);
        } else {
            broadphase.rayTest(q.from_, q.to_, walk);
        }
        return;
    }
    for (uint32_t i : loose) {
        if (colliders[i].object && !colliders[i].indexed) q.testBounded(colliders[i].object.get());
    }
    for (BodySlot& b : bodies) {
        if (b.inWorld) q.testBounded(b.body.get());
    }
}

// --- PhysicsWorld ---

PhysicsWorld& PhysicsWorld::current() { return Core::current().service<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::find() { return currentService<PhysicsWorld>(); }

namespace {
// Room for the hits of a crowded cast, taken once: an enemy's sight and shots then never
// grow a list mid-level when a cast meets more than any before it.
constexpr std::size_t kHitRoom = 64;

template <typename T>
void keepRoom(std::vector<T>& v) {
    if (v.capacity() < kHitRoom) v.reserve(kHitRoom);
}
}  // namespace

PhysicsWorld::PhysicsWorld(uint64_t runtimeSerial) : serial_(runtimeSerial), impl_(std::make_unique<Impl>(*this)) {
    keepRoom(impl_->hits);
    keepRoom(impl_->overlapScratch);
    keepRoom(impl_->overlapColliders);
}

PhysicsWorld::~PhysicsWorld() = default;

bool PhysicsWorld::contains(const Collider* c) const { return c->slot_ != 0 && c->worldSerial_ == serial_; }
bool PhysicsWorld::contains(const Rigidbody* b) const { return b->slot_ != 0 && b->worldSerial_ == serial_; }
bool PhysicsWorld::placed(const Collider* c) const { return contains(c) && c->slot_ != kPending; }
bool PhysicsWorld::placed(const Rigidbody* b) const { return contains(b) && b->slot_ != kPending; }

// Entries wait until the next query or step: code that adds a component and then sets its
// fields (size, isKinematic...) gets what it set, not the defaults.
void PhysicsWorld::add(Collider* c) {
    if (contains(c)) return;
    c->worldSerial_ = serial_;
    c->slot_ = kPending;
    impl_->pendingColliders.push_back(c);
}

void PhysicsWorld::remove(Collider* c) {
    if (placed(c)) impl_->removeCollider(c->slot_ - 1);
    if (contains(c) && c->slot_ == kPending) std::erase(impl_->pendingColliders, c);
    c->slot_ = 0;
}

void PhysicsWorld::add(Rigidbody* b) {
    if (contains(b)) return;
    b->worldSerial_ = serial_;
    b->slot_ = kPending;
    impl_->pendingBodies.push_back(b);
}

void PhysicsWorld::remove(Rigidbody* b) {
    if (placed(b)) impl_->removeBody(b->slot_ - 1);
    if (contains(b) && b->slot_ == kPending) std::erase(impl_->pendingBodies, b);
    b->slot_ = 0;
}

void PhysicsWorld::flushPending() {
    Impl& m = *impl_;
    if (m.pendingBodies.empty() && m.pendingColliders.empty()) return;
    // Bodies first, so colliders entering with them join them at once.
    for (Rigidbody* b : m.pendingBodies) m.addBody(b);
    m.pendingBodies.clear();
    const std::size_t added = m.pendingColliders.size();
    for (Collider* c : m.pendingColliders) c->slot_ = m.addCollider(c) + 1;
    m.pendingColliders.clear();
    // A level's worth of colliders inserted one by one leaves the broadphase trees lopsided;
    // rebuilding them once makes every later ray walk a balanced tree.
    if (added >= 64) m.broadphase.optimize();
}

Vector3 PhysicsWorld::velocity(const Rigidbody* b) const {
    return placed(b) ? fromBt(impl_->bodies[b->slot_ - 1].body->getLinearVelocity()) : b->velocity_;
}

void PhysicsWorld::setVelocity(Rigidbody* b, Vector3 v) {
    if (!placed(b)) {
        b->velocity_ = v;
        return;
    }
    btRigidBody* body = impl_->bodies[b->slot_ - 1].body.get();
    body->setLinearVelocity(bt(v));
    body->activate(true);
}

Vector3 PhysicsWorld::angularVelocity(const Rigidbody* b) const {
    return placed(b) ? fromBt(impl_->bodies[b->slot_ - 1].body->getAngularVelocity()) : b->angularVelocity_;
}

void PhysicsWorld::setAngularVelocity(Rigidbody* b, Vector3 w) {
    if (!placed(b)) {
        b->angularVelocity_ = w;
        return;
    }
    const Impl::BodySlot& s = impl_->bodies[b->slot_ - 1];
    btRigidBody* body = s.body.get();
    body->setAngularVelocity(s.freeze ? btVector3(0, 0, 0) : bt(w));  // a frozen body never turns
    body->activate(true);
}

void PhysicsWorld::step(float dt) {
    if (dt <= 0) return;
    flushPending();
    impl_->sync();
    // maxSubSteps 0: exactly one Bullet step of dt, no interpolation or accumulator.
    impl_->world.stepSimulation(dt, 0, dt);
    impl_->writeBack();
    impl_->updateTriggers();
    // Both sides hear of it, as long as both are still there; the list stays for readers.
    auto tell = [](Collider* self, Collider* other, bool entered) {
        GameObject* go = self->gameObject();
        for (std::size_t i = 0; i < go->components().size(); ++i) {
            Component* c = go->components()[i].get();
            if (!(c->hooks() & kHookTrigger) || c->destroyed() || !c->isActiveAndEnabled()) continue;
            if (entered) {
                c->OnTriggerEnter(other);
            } else {
                c->OnTriggerExit(other);
            }
        }
    };
    for (const TriggerEvent& e : impl_->triggerEvents) {
        Collider* trigger = e.trigger.get();
        Collider* other = e.other.get();
        if (!trigger || !other) continue;
        tell(trigger, other, e.entered);
        if (Collider* t = e.trigger.get(); t && e.other.get()) tell(other, t, e.entered);
    }
}

const std::vector<TriggerEvent>& PhysicsWorld::triggerEvents() const { return impl_->triggerEvents; }

void PhysicsWorld::sync() {
    flushPending();
    impl_->sync();
}

void PhysicsWorld::syncForQuery() {
    flushPending();
    const Core& rt = Core::current();
    if (impl_->syncedFrame != rt.clock.frameCount() || impl_->syncedStep != rt.clock.fixedStepCount()) impl_->sync();
}

namespace {
float castLength(float maxDistance) {
    if (!(maxDistance > 0)) return 0;
    return std::min(maxDistance, Physics::kMaxCastDistance);
}

// A cast's unit direction, length and ends, worked out in one place that is never inlined:
// where the compiler fuses multiplies and adds (aarch64), the same expression inlined into
// two casts can round apart, and a ray grazing a capsule then hits in one and not the other.
struct CastLine {
    Vector3 dir;
    float len = 0;
    btVector3 from, to;
};
[[gnu::noinline]] CastLine castLine(Vector3 origin, Vector3 direction, float maxDistance) {
    CastLine l;
    l.dir = direction.normalized();
    l.len = castLength(maxDistance);
    l.from = bt(origin);
    l.to = bt(origin + l.dir * l.len);
    return l;
}
}  // namespace

bool PhysicsWorld::raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t mask, QueryTriggers triggers,
                           RaycastHit* hit) {
    const CastLine line = castLine(origin, direction, maxDistance);
    const float len = line.len;
    if (line.dir == Vector3::zero() || len <= 0) return false;
    syncForQuery();
    Impl& m = *impl_;
    m.hits.clear();
    RayQuery cb(m, line.from, line.to, mask, triggers == QueryTriggers::Collide, false, m.hits);
    m.castRay(cb);
    if (m.hits.empty()) return false;
    if (hit) *hit = m.toHit(m.hits.front(), len);
    return true;
}

void PhysicsWorld::setCapsuleRayReject(bool on) { impl_->capsuleReject = on; }
uint64_t PhysicsWorld::capsuleRayRejects() const { return impl_->capsuleRejects; }

void PhysicsWorld::raycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t mask, QueryTriggers triggers,
                              std::vector<RaycastHit>& out) {
    out.clear();
    keepRoom(out);
    const CastLine line = castLine(origin, direction, maxDistance);
    const float len = line.len;
    if (line.dir == Vector3::zero() || len <= 0) return;
    syncForQuery();
    Impl& m = *impl_;
    m.hits.clear();
    RayQuery cb(m, line.from, line.to, mask, triggers == QueryTriggers::Collide, true, m.hits);
    m.castRay(cb);
    m.dedupeAndSort(m.hits);
    for (const auto& h : m.hits) out.push_back(m.toHit(h, len));
}

void PhysicsWorld::overlapSphere(Vector3 center, float radius, uint32_t mask, QueryTriggers triggers,
                                 std::vector<Collider*>& out) {
    out.clear();
    if (!(radius >= 0)) return;
    syncForQuery();
    Impl& m = *impl_;
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    m.overlapScratch.clear();
    OverlapCollector cb(m, &probe, mask, triggers == QueryTriggers::Collide, m.overlapScratch);
    m.world.contactTest(&probe, cb);
    std::vector<uint32_t>& s = m.overlapScratch;
    std::sort(s.begin(), s.end(), [&m](uint32_t a, uint32_t b) { return m.colliders[a].order < m.colliders[b].order; });
    s.erase(std::unique(s.begin(), s.end()), s.end());
    for (uint32_t i : s) out.push_back(m.colliders[i].collider);
}

void PhysicsWorld::sphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance, uint32_t mask,
                                 QueryTriggers triggers, std::vector<RaycastHit>& out) {
    out.clear();
    keepRoom(out);
    if (!(radius > 0)) return;
    Impl& m = *impl_;
    // What the sphere already overlaps where it starts: distance 0, before everything else.
    std::vector<Collider*>& overlapping = m.overlapColliders;
    overlapSphere(origin, radius, mask, triggers, overlapping);
    for (Collider* c : overlapping) {
        RaycastHit h;
        h.collider = c;
        h.gameObject = c->gameObject();
        h.point = origin;
        h.normal = -direction.normalized();
        out.push_back(h);
    }
    const CastLine line = castLine(origin, direction, maxDistance);
    const float len = line.len;
    if (line.dir == Vector3::zero() || len <= 0) return;
    btSphereShape sphere(radius);
    m.hits.clear();
    SweepCollector cb(m, mask, triggers == QueryTriggers::Collide, m.hits);
    const btTransform from(btQuaternion::getIdentity(), line.from);
    const btTransform to(btQuaternion::getIdentity(), line.to);
    m.world.convexSweepTest(&sphere, from, to, cb);
    m.dedupeAndSort(m.hits);
    for (const auto& h : m.hits) {
        Collider* c = m.colliders[h.slot].collider;
        if (std::find(overlapping.begin(), overlapping.end(), c) != overlapping.end()) continue;
        out.push_back(m.toHit(h, len));
    }
}

// The same steps as raycastAll and sphereCastAll (the same checks of the arguments, the same
// sync), each stopping at its first collider that counts.
bool PhysicsWorld::castHitsAny(const Physics::CastDef& def) {
    Impl& m = *impl_;
    const CastLine line = castLine(def.origin, def.direction, def.distance);
    const bool triggers = def.triggers == QueryTriggers::Collide;
    const bool along = line.dir != Vector3::zero() && line.len > 0;
    if (def.radius == 0) {
        if (!along) return false;
        syncForQuery();
        m.hits.clear();
        RayQuery q(m, line.from, line.to, def.layerMask, triggers, true, m.hits, &def);
        m.castRay(q);
        return q.narrow_.found_;
    }
    if (!(def.radius > 0)) return false;
    syncForQuery();
    {
        btSphereShape sphere(std::max(def.radius, 1e-4f));
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(def.origin)));
        AnyOverlap cb(m, def, &probe);
        m.world.contactTest(&probe, cb);
        if (cb.found_) return true;
    }
    if (!along) return false;
    btSphereShape sphere(def.radius);
    AnySweep cb(m, def);
    const btTransform from(btQuaternion::getIdentity(), line.from);
    const btTransform to(btQuaternion::getIdentity(), line.to);
    m.world.convexSweepTest(&sphere, from, to, cb);
    return cb.found_;
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    Impl& m = *impl_;
    const uint32_t before = m.matrix[a];
    if (ignore) {
        m.matrix[a] &= ~(1u << b);
        m.matrix[b] &= ~(1u << a);
    } else {
        m.matrix[a] |= 1u << b;
        m.matrix[b] |= 1u << a;
    }
    if (m.matrix[a] == before) return;
    // New filter masks take effect for pairs only when the objects enter the broadphase again.
    for (auto& s : m.colliders) {
        if (!s.object) continue;
        m.world.removeCollisionObject(s.object.get());
        m.world.addCollisionObject(s.object.get(), layerGroup(s.layer), static_cast<int>(m.matrix[s.layer]));
    }
    for (auto& s : m.bodies) {
        if (!s.inWorld) continue;
        m.world.removeRigidBody(s.body.get());
        m.world.addRigidBody(s.body.get(), layerGroup(s.layer), static_cast<int>(m.matrix[s.layer]));
        if (!s.gravity) s.body->setGravity(btVector3(0, 0, 0));
    }
}

bool PhysicsWorld::ignoresLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (impl_->matrix[a] & (1u << b)) == 0;
}

Vector3 PhysicsWorld::gravity() const { return fromBt(impl_->world.getGravity()); }

void PhysicsWorld::setGravity(Vector3 g) {
    impl_->world.setGravity(bt(g));
    for (auto& s : impl_->bodies) {
        if (s.inWorld && s.gravity) s.body->setGravity(bt(g));
    }
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size() - impl_->freeColliders.size(); }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size() - impl_->freeBodies.size(); }

// --- character capsule ---
//
// Collide and slide on Bullet's convex sweeps rather than btKinematicCharacterController:
// the stock controller answers only onGround(), while Move() must say which sides it
// touched (sides, above, below), and its ghost object's pair cache takes contacts from the
// broadphase as they come, whereas the walker must skip triggers and follow the collision
// matrix of its own layer. Every move here is three sweeps (up by the step height, along,
// down), and whatever it meets on the way along counts as a wall, so steps above the step
// height and slopes steeper than the limit are never climbed.

namespace {

struct CharacterSweep : btCollisionWorld::ClosestConvexResultCallback {
    CharacterSweep(btVector3 from, btVector3 to, const btCollisionObject* self, uint32_t mask)
        : ClosestConvexResultCallback(from, to), self_(self), mask_(mask), dir_(to - from) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (o == self_ || o->getUserIndex() == kNone) return false;
        if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        return (static_cast<uint32_t>(p->m_collisionFilterGroup) & mask_) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface we move away from (or along) does not stop us: no sticking to what we touch.
        if (n.dot(dir_) >= 0) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    const btCollisionObject* self_;
    uint32_t mask_;
    btVector3 dir_;
};

struct GroundRay : btCollisionWorld::ClosestRayResultCallback {
    GroundRay(btVector3 from, btVector3 to, const btCollisionObject* self, uint32_t mask)
        : ClosestRayResultCallback(from, to), self_(self), mask_(mask) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (o == self_ || o->getUserIndex() == kNone) return false;
        if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        return (static_cast<uint32_t>(p->m_collisionFilterGroup) & mask_) != 0;
    }
    const btCollisionObject* self_;
    uint32_t mask_;
};

}  // namespace

CharacterMove PhysicsWorld::moveCharacter(CharacterController* cc, Vector3 motion) {
    CharacterMove out;
    syncForQuery();
    if (!placed(cc)) {
        // Disabled or inactive: it stays where it is, as a capsule that is not there.
        out.center = cc->transform().position() + cc->center;
        return out;
    }
    Impl& m = *impl_;
    Impl::ColliderSlot& s = m.colliders[cc->slot_ - 1];
    if (!s.object) {
        out.center = s.pos;
        return out;
    }
    // From where its transform is now: a walker placed by the level this very frame moves
    // from its new place, whatever the last sync saw.
    {
        Vector3 pos;
        Quaternion rot;
        m.readPose(s, pos, rot);
        if (pos != s.pos) {
            s.pos = pos;
            s.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(pos)));
            m.world.updateSingleAabb(s.object.get());
        }
    }
    const auto* shape = static_cast<const btConvexShape*>(s.btShape.get());
    const btCollisionObject* self = s.object.get();
    const uint32_t mask = m.matrix[s.layer];
    const btVector3 up(0, 1, 0);
    const float skin = std::max(cc->skinWidth, 0.001f);
    const float cosLimit = std::cos(std::clamp(cc->slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad) - 1e-4f;
    const float stepOffset = std::max(cc->stepOffset, 0.0f);
    const bool wasGrounded = cc->isGrounded();
    const btVector3 start = bt(s.pos);
    const float startFeet = start.y() - std::max(cc->height * 0.5f, cc->radius);
    const float vertical = motion.y;
    const btVector3 horizontal(motion.x, 0, motion.z);

    struct Sweep {
        bool hit = false;
        float fraction = 1;
        btVector3 normal{0, 0, 0}, point{0, 0, 0};
    };
    auto sweep = [&](btVector3 from, btVector3 to) {
        Sweep r;
        if ((to - from).length2() < 1e-12f) return r;
        CharacterSweep cb(from, to, self, mask);
        m.world.convexSweepTest(shape, btTransform(btQuaternion::getIdentity(), from),
                                btTransform(btQuaternion::getIdentity(), to), cb);
        if (cb.hasHit()) {
            r.hit = true;
            r.fraction = cb.m_closestHitFraction;
            r.normal = cb.m_hitNormalWorld.length2() > 0 ? cb.m_hitNormalWorld.normalized() : up;
            r.point = cb.m_hitPointWorld;
        }
        return r;
    };
    // How far it may go from `from` along the unit `dir`, up to `dist`, keeping the skin from
    // what it meets. The sweep reaches a skin further than the move: one that ended exactly on
    // a contact would find it or not as the rounding went, and a walker left flush stays flush.
    struct Advance {
        float dist;
        Sweep hit;
    };
    auto advance = [&](btVector3 from, btVector3 dir, float dist) {
        const Sweep r = sweep(from, from + dir * (dist + skin));
        return Advance{r.hit ? std::clamp(r.fraction * (dist + skin) - skin, 0.0f, dist) : dist, r};
    };
    // The face under a contact: a capsule resting on an edge reads the rounded normal, but
    // the step it stands on is flat.
    auto groundNormal = [&](const Sweep& r, btVector3 center) {
        btVector3 inward = r.point - center;
        inward.setY(0);
        if (inward.length2() > 1e-10f) inward = inward.normalized() * 0.01f;
        const btVector3 from = r.point + inward + up * 0.05f, to = r.point + inward - up * 0.1f;
        GroundRay ray(from, to, self, mask);
        m.world.rayTest(from, to, ray);
        return ray.hasHit() ? ray.m_hitNormalWorld.normalized() : r.normal;
    };

    auto attempt = [&](float stepUp, uint32_t& flags, bool& grounded, bool& steepLanding) {
        btVector3 p = start;
        flags = 0;
        grounded = false;
        steepLanding = false;
        // 1. Up: the step height (when walking on the ground) and any upward motion.
        const float upDist = stepUp + std::max(vertical, 0.0f);
        float climbed = 0;
        if (upDist > 0) {
            const Advance a = advance(p, up, upDist);
            climbed = a.dist;
            if (a.hit.hit && vertical > 0) flags |= kCollidedAbove;
            p += up * climbed;
        }
        const float raised = std::min(climbed, stepUp);
        // 2. Along: slide over what it meets; walls and steep slopes never lift it.
        btVector3 rem = horizontal;
        for (int i = 0; i < 4 && rem.length2() > 1e-10f; ++i) {
            const float len = rem.length();
            const Advance a = advance(p, rem / len, len);
            if (!a.hit.hit) {
                p += rem;
                break;
            }
            const float d = a.dist;
            p += rem / len * d;
            // Everything met on the way counts as a wall: slopes and steps are climbed by the
            // step up and the step down, never by sliding up what it bumps into.
            btVector3 n = a.hit.normal;
            flags |= kCollidedSides;
            n.setY(0);
            if (n.length2() < 1e-8f) break;
            n.normalize();
            btVector3 left = rem / len * (len - d);
            left -= n * left.dot(n);
            if (left.dot(horizontal) <= 0) break;
            rem = left;
        }
        // 3. Down: back by the step, the downward motion, and (on the ground) a snap of one
        // step height so it follows the ground down slopes and steps.
        const float must = raised + std::max(-vertical, 0.0f);
        const float snap = wasGrounded && vertical <= 0 ? stepOffset : 0.0f;
        const float downDist = must + snap;
        if (downDist > 0) {
            const Advance a = advance(p, -up, downDist);
            const Sweep& r = a.hit;
            if (!r.hit) {
                p -= up * must;
            } else {
                const float d = a.dist;
                // Ground: a walkable contact, or an edge over walkable ground no higher than
                // the step height (so it does not perch on the rim of a taller step).
                const bool ground = r.normal.y() >= cosLimit ||
                                    (groundNormal(r, p - up * d).y() >= cosLimit &&
                                     r.point.y() <= startFeet + stepOffset + skin);
                if (ground) {
                    p -= up * d;
                    grounded = true;
                    flags |= kCollidedBelow;
                } else {
                    // Too steep to stand on: slide down its face for the rest of the fall.
                    steepLanding = true;
                    flags |= kCollidedSides;
                    const float first = std::min(d, must);
                    p -= up * first;
                    const float leftover = must - first;
                    btVector3 slide = -up - r.normal * (-up).dot(r.normal);
                    if (leftover > 0 && slide.length2() > 1e-8f) {
                        slide.normalize();
                        p += slide * advance(p, slide, leftover).dist;
                    }
                }
            }
        }
        return p;
    };

    uint32_t flags = 0;
    bool grounded = false, steep = false;
    const bool stepping = wasGrounded && horizontal.length2() > 1e-10f && stepOffset > 0;
    btVector3 p = attempt(stepping ? stepOffset : 0.0f, flags, grounded, steep);
    // The step carried it onto ground too steep to stand on: that is a slope, not a step.
    if (stepping && steep) p = attempt(0.0f, flags, grounded, steep);

    s.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
    m.world.updateSingleAabb(s.object.get());
    m.wakeAround(s.object.get());
    s.pos = fromBt(p);
    out.center = s.pos;
    out.flags = flags;
    out.grounded = grounded;
    return out;
}

}  // namespace engine

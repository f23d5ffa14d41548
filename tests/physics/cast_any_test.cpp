// The any-hit cast against the all-hits casts it stands in for: it answers yes exactly when
// RaycastAll or SphereCastAll lists a collider it does not ignore.

#include <algorithm>
#include <cmath>
#include <random>

#include "physics_fixture.h"

namespace physicstest {
namespace {

class CastAnyTest : public PhysicsTest {
protected:
    struct Placed {
        Vector3 centre;
        float reach;
    };

    // Capsules of every axis, turned and some scaled, rotated boxes, some of them triggers, on
    // layers 13 and 14, and bodies of two overlapping colliders, so a cast often meets both.
    void build(int capsules, int boxes, int bodies) {
        for (int i = 0; i < capsules; ++i) {
            GameObject* go = make("Capsule " + std::to_string(i));
            go->setLayer(13 + i % 2);
            const Vector3 centre(uniform(-15, 15), uniform(-2, 4), uniform(-15, 15));
            go->transform().setPosition(centre);
            go->transform().setRotation(Quaternion::Euler(uniform(-180, 180), uniform(-180, 180), uniform(-180, 180)));
            if (i % 3 == 0) go->transform().setLocalScale({uniform(0.5f, 2), uniform(0.5f, 2), uniform(0.5f, 2)});
            auto* cap = go->AddComponent<CapsuleCollider>();
            cap->radius = uniform(0.1f, 1.0f);
            cap->height = i % 7 == 0 ? 0.0f : uniform(0, 4);
            cap->direction = i % 3;
            cap->isTrigger = i % 5 == 0;
            colliders_.push_back(cap);
            placed_.push_back({centre, cap->radius * 2 + cap->height});
        }
        for (int i = 0; i < boxes; ++i) {
            const Vector3 centre(uniform(-15, 15), uniform(-2, 4), uniform(-15, 15));
            const Vector3 size(uniform(0.2f, 3), uniform(0.2f, 3), uniform(0.2f, 3));
            GameObject* go = box("Box " + std::to_string(i), centre, size, 13 + i % 2);
            go->transform().setRotation(Quaternion::Euler(uniform(-180, 180), uniform(-180, 180), uniform(-180, 180)));
            go->GetComponent<BoxCollider>()->isTrigger = i % 6 == 0;
            colliders_.push_back(go->GetComponent<BoxCollider>());
            placed_.push_back({centre, size.magnitude()});
        }
        for (int i = 0; i < bodies; ++i) {
            const Vector3 centre(uniform(-15, 15), uniform(-2, 4), uniform(-15, 15));
            GameObject* go = make("Body " + std::to_string(i));
            go->setLayer(13);
            go->transform().setPosition(centre);
            go->AddComponent<Rigidbody>()->isKinematic = true;
            auto* base = go->AddComponent<BoxCollider>();
            base->size = {1, 2, 1};
            colliders_.push_back(base);
            auto* top = go->AddComponent<CapsuleCollider>();
            top->radius = 0.6f;
            top->center = {0, 0.5f, 0};
            colliders_.push_back(top);
            placed_.push_back({centre, 2});
        }
        step();
    }

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // Random casts around the placed colliders, each checked against the all-hits cast.
    void compare(int casts) {
        const uint32_t masks[] = {LayerMask::bit(13) | LayerMask::bit(14), LayerMask::bit(13), LayerMask::bit(14),
                                  LayerMask::kDefaultRaycastLayers, 0};
        std::vector<RaycastHit> all;
        for (int r = 0; r < casts; ++r) {
            const Placed& p = placed_[static_cast<std::size_t>(pick(static_cast<int>(placed_.size())))];
            const Vector3 aim = p.centre + Vector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)) * p.reach * 0.6f;
            // Some start at the centre of a collider or near it, inside it or on its skin, as
            // a sight cast leaves its caster's capsule.
            const Vector3 near = p.centre + Vector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)) * p.reach * 0.3f;
            const int kind = r % 10;
            Physics::CastDef def;
            def.origin = kind == 0   ? p.centre
                         : kind == 1 ? near
                                     : aim + Vector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)) * 20;
            def.direction = r % 97 == 0 ? Vector3::zero() : aim - def.origin;
            def.distance = r % 89 == 0 ? 0.0f : r % 5 == 0 ? (aim - def.origin).magnitude() * uniform(0.5f, 1.5f) : 60.0f;
            def.radius = r % 2 == 0 ? 0.0f : r % 53 == 0 ? -0.2f : uniform(0.005f, 0.6f);
            def.layerMask = masks[pick(5)];
            def.triggers = r % 3 == 0 ? QueryTriggers::Ignore : QueryTriggers::Collide;
            if (def.radius == 0) {
                Physics::RaycastAll(def.origin, def.direction, def.distance, def.layerMask, def.triggers, all);
            } else {
                Physics::SphereCastAll(def.origin, def.radius, def.direction, def.distance, def.layerMask, def.triggers,
                                       all);
            }
            // Ignore none, some or all of what the cast meets (the nearest often, as the
            // caster's own capsule), now and then with a stranger or an empty slot between.
            const int ignoring = std::min<int>(pick(5), static_cast<int>(all.size()));
            int slot = 0;
            for (int k = 0; k < ignoring && slot < 4; ++k) {
                if (pick(4) == 0) ++slot;  // an empty slot
                const std::size_t which = pick(2) == 0 ? static_cast<std::size_t>(k) : static_cast<std::size_t>(pick(static_cast<int>(all.size())));
                if (slot < 4) def.ignore[static_cast<std::size_t>(slot++)] = all[which].collider.get();
            }
            if (slot < 4 && pick(6) == 0) def.ignore[static_cast<std::size_t>(slot)] = stranger();
            const bool want = std::any_of(all.begin(), all.end(), [&](const RaycastHit& h) {
                return std::find(def.ignore.begin(), def.ignore.end(), h.collider.get()) == def.ignore.end();
            });
            const bool got = Physics::CastHitsAny(def);
            ASSERT_EQ(got, want) << "cast " << r << " radius " << def.radius << " hits " << all.size() << " from ("
                                 << def.origin.x << ", " << def.origin.y << ", " << def.origin.z << ") along ("
                                 << def.direction.x << ", " << def.direction.y << ", " << def.direction.z << ") for "
                                 << def.distance << " mask " << def.layerMask << " ignoring " << ignoring;
            ++(got ? hits_ : misses_);
            if (!got && !all.empty()) ++passedThrough_;
            if (def.radius > 0 && !all.empty() && all.front().distance == 0) ++startedInside_;
        }
    }

    // A collider somewhere in the world, hit or not.
    const Collider* stranger() { return colliders_[static_cast<std::size_t>(pick(static_cast<int>(colliders_.size())))]; }

    std::mt19937 rng_{11};
    std::vector<Placed> placed_;
    std::vector<const Collider*> colliders_;
    int hits_ = 0, misses_ = 0, passedThrough_ = 0, startedInside_ = 0;
};

// A crowd past the one-by-one count (the broadphase's walk) and a handful tested one by one;
// both fill every kind of cast with real answers: hits, misses, misses only because of what
// is ignored, and spheres that start inside something.
TEST_F(CastAnyTest, AnswersAsTheAllHitsCastsDo) {
    build(90, 40, 20);
    compare(4000);
    EXPECT_GT(hits_, 500);
    EXPECT_GT(misses_, 500);
    EXPECT_GT(passedThrough_, 500);
    EXPECT_GT(startedInside_, 100);
}

// Movers leave the static ray tree: past the one-by-one count they are found through the
// broadphase's trees, which an any-hit ray leaves at its first blocker. (The crowd above
// stands still, so the static tree holds all of it.)
TEST_F(CastAnyTest, AnswersAsTheAllHitsCastsDoInACrowdOfMovers) {
    build(200, 40, 20);
    auto nudge = [&](std::size_t every) {
        for (std::size_t i = 0; i < colliders_.size(); i += every) {
            Transform& t = colliders_[i]->gameObject()->transform();
            t.setPosition(t.position() + Vector3(uniform(-1, 1), 0, uniform(-1, 1)));
        }
        step();
    };
    nudge(1);
    for (int i = 0; i < 6; ++i) step();
    nudge(4);
    compare(3000);
    EXPECT_GT(hits_, 400);
    EXPECT_GT(passedThrough_, 400);
}

TEST_F(CastAnyTest, AnswersAsTheAllHitsCastsDoInASmallWorld) {
    build(8, 6, 4);
    compare(2000);
    EXPECT_GT(hits_, 80);
    EXPECT_GT(passedThrough_, 200);
    EXPECT_GT(startedInside_, 40);
}

}  // namespace
}  // namespace physicstest

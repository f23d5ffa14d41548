// Rays pass over capsules they clearly miss or start deep inside before Bullet's cast: the distance between
// segments it rests on, and hits that are the same with the skip as without it.

#include <cmath>
#include <cstring>
#include <random>

#include "engine/physics/segment_distance.h"
#include "physics_fixture.h"

namespace physicstest {
namespace {

TEST(SegmentDistance, ClosestPointsOfCrossingParallelAndDegenerateSegments) {
    struct Case {
        const char* what;
        Vector3 p0, p1, q0, q1;
        double want;
    };
    const Case cases[] = {
        {"crossing above", {-1, 0, 0}, {1, 0, 0}, {0, 2, -1}, {0, 2, 1}, 2},
        {"skew, inner points", {-1, 0, 0}, {1, 0, 0}, {0.5f, -1, 3}, {0.5f, 1, 3}, 3},
        {"past one end", {-1, 0, 0}, {1, 0, 0}, {3, 0, -1}, {3, 0, 1}, 2},
        {"past both ends", {0, 0, 0}, {1, 0, 0}, {4, 4, 0}, {4, 8, 0}, 5},
        {"parallel, overlapping", {0, 0, 0}, {4, 0, 0}, {1, 3, 0}, {6, 3, 0}, 3},
        {"parallel, apart", {0, 0, 0}, {1, 0, 0}, {4, 4, 0}, {9, 4, 0}, 5},
        {"collinear, apart", {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {5, 0, 0}, 2},
        {"touching", {0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}, 0},
        {"point and segment", {1, 1, 0}, {1, 1, 0}, {0, 0, 0}, {2, 0, 0}, 1},
        {"segment and point past its end", {0, 0, 0}, {0, 0, 1}, {0, 3, 5}, {0, 3, 5}, 5},
        {"two points", {1, 2, 3}, {1, 2, 3}, {1, 2, 5}, {1, 2, 5}, 2},
        {"reversed", {1, 0, 0}, {-1, 0, 0}, {0, 2, 1}, {0, 2, -1}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(engine::segmentDistance(c.p0, c.p1, c.q0, c.q1), c.want, 1e-6) << c.what;
        EXPECT_NEAR(engine::segmentDistance(c.q0, c.q1, c.p0, c.p1), c.want, 1e-6) << c.what << " (swapped)";
    }
}

class CapsuleRejectTest : public PhysicsTest {};

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(Vector3 a, Vector3 b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z); }

// Capsules of every axis, scaled and turned, in a crowd past the one-by-one count, and rays
// that graze them, start deep inside them or on their skin, pass near their caps or far away: every hit list is
// the same to the bit with the skip as without it, and the skip takes some of the casts.
TEST_F(CapsuleRejectTest, HitsAreTheSameWithAndWithoutTheSkip) {
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    struct Placed {
        Vector3 centre;
        float reach;
    };
    std::vector<Placed> placed;
    for (int i = 0; i < 120; ++i) {
        GameObject* go = make("Capsule " + std::to_string(i));
        go->setLayer(13);
        const Vector3 centre(uniform(-15, 15), uniform(-2, 4), uniform(-15, 15));
        go->transform().setPosition(centre);
        go->transform().setRotation(Quaternion::Euler(uniform(-180, 180), uniform(-180, 180), uniform(-180, 180)));
        if (i % 3 == 0) go->transform().setLocalScale({uniform(0.5f, 2), uniform(0.5f, 2), uniform(0.5f, 2)});
        auto* cap = go->AddComponent<CapsuleCollider>();
        cap->radius = uniform(0.05f, 1.0f);
        cap->height = i % 7 == 0 ? 0.0f : uniform(0, 4);  // some are spheres
        cap->direction = i % 3;
        cap->center = i % 4 == 0 ? Vector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)) : Vector3::zero();
        placed.push_back({centre, cap->radius * 2 + cap->height});
    }
    step();
    engine::PhysicsWorld& world = engine::PhysicsWorld::current();
    const uint64_t rejectsBefore = world.capsuleRayRejects();
    std::size_t hits = 0;
    std::vector<RaycastHit> with, without;
    for (int r = 0; r < 4000; ++r) {
        const Placed& p = placed[static_cast<std::size_t>(r) % placed.size()];
        // Aimed at a point around the capsule at about its reach, so many rays graze it.
        const Vector3 aim = p.centre + Vector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)) * p.reach * 0.6f;
        // Some start at the pivot or near it, inside the capsule or on its skin, as a sight
        // ray leaves its caster's capsule.
        const Vector3 near = p.centre + Vector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)) * p.reach * 0.3f;
        const Vector3 from = r % 10 == 0   ? p.centre
                             : r % 10 == 1 ? near
                                           : aim + Vector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)) * 20;
        const Vector3 dir = aim - from;
        const float length = r % 5 == 0 ? dir.magnitude() * uniform(0.5f, 1.5f) : 60.0f;
        world.setCapsuleRayReject(true);
        Physics::RaycastAll(from, dir, length, LayerMask::bit(13), QueryTriggers::Collide, with);
        world.setCapsuleRayReject(false);
        Physics::RaycastAll(from, dir, length, LayerMask::bit(13), QueryTriggers::Collide, without);
        ASSERT_EQ(with.size(), without.size()) << "ray " << r;
        for (std::size_t k = 0; k < with.size(); ++k) {
            EXPECT_EQ(with[k].collider.get(), without[k].collider.get()) << "ray " << r;
            EXPECT_TRUE(sameBits(with[k].point, without[k].point)) << "ray " << r;
            EXPECT_TRUE(sameBits(with[k].normal, without[k].normal)) << "ray " << r;
            EXPECT_TRUE(sameBits(with[k].distance, without[k].distance)) << "ray " << r;
        }
        hits += with.size();
    }
    world.setCapsuleRayReject(true);
    EXPECT_GT(hits, 1000u);
    EXPECT_GT(world.capsuleRayRejects() - rejectsBefore, 5000u);
}

}  // namespace
}  // namespace physicstest

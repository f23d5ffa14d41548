// The effects' parts on their own: the particle pool, the bullet-hole ring, the surface a hit
// shows, and which records start an effect. No GL here.

#include <gtest/gtest.h>

#include "support/allocation_counter.h"
#include "front/decals.h"
#include "front/effect_surface.h"
#include "front/effects.h"
#include "front/particles.h"
#include "platform/physics.h"

namespace {

using front::Surface;

TEST(ParticlePool, FullItHandsOutItsOldestAndSpentOnesGo) {
    front::ParticlePool pool({.capacity = 3});
    for (int i = 0; i < 3; ++i) {
        front::Particle& p = pool.emit();
        p.position = {static_cast<float>(i), 0, 0};
        p.life = 1.0f + static_cast<float>(i);
    }
    EXPECT_EQ(pool.count(), 3);
    EXPECT_EQ(pool.reused(), 0u);
    pool.emit().position = {9, 0, 0};  // takes the first one's place, the oldest
    EXPECT_EQ(pool.count(), 3);
    EXPECT_EQ(pool.reused(), 1u);
    bool first = false, newest = false;
    for (const front::Particle& p : pool) first |= p.position.x == 0, newest |= p.position.x == 9;
    EXPECT_FALSE(first);
    EXPECT_TRUE(newest);
    pool.emit().position = {8, 0, 0};  // then the second
    for (const front::Particle& p : pool) EXPECT_NE(p.position.x, 1) << "the second oldest stayed";

    // Lives end: the newest two have a life of 1 s, the third one 3 s.
    pool.step(0.5f);
    EXPECT_EQ(pool.count(), 3);
    pool.step(0.6f);
    ASSERT_EQ(pool.count(), 1);
    EXPECT_EQ(pool.begin()->position.x, 2);
    pool.step(2);
    EXPECT_EQ(pool.count(), 0);
}

// The quality level's budget: a limit below the room holds like a full pool, and lowering it
// drops those beyond it at once; none (0) or one past the room is the room.
TEST(ParticlePool, ALimitBelowItsRoomHoldsLikeAFullPool) {
    front::ParticlePool pool({.capacity = 8});
    pool.setLimit(3);
    for (int i = 0; i < 5; ++i) pool.emit().position = {static_cast<float>(i), 0, 0};
    EXPECT_EQ(pool.count(), 3);
    EXPECT_EQ(pool.reused(), 2u);
    for (const front::Particle& p : pool) EXPECT_GE(p.position.x, 2) << "the oldest two went";
    pool.setLimit(2);
    EXPECT_EQ(pool.count(), 2);
    pool.setLimit(0);
    EXPECT_EQ(pool.limit(), 8);
    pool.setLimit(100);
    EXPECT_EQ(pool.limit(), 8);
    for (int i = 0; i < 6; ++i) pool.emit();
    EXPECT_EQ(pool.count(), 8);
}

TEST(ParticlePool, MovesByItsVelocityAndFallsByItsGravity) {
    front::ParticlePool pool({.capacity = 4});
    front::Particle& p = pool.emit();
    p.life = 10;
    p.velocity = {1, 0, 0};
    p.gravity = 10;
    for (int i = 0; i < 10; ++i) pool.step(0.1f);
    EXPECT_NEAR(pool.begin()->position.x, 1, 1e-4f);
    EXPECT_LT(pool.begin()->position.y, -4) << "about half g t squared";
    EXPECT_GT(pool.begin()->position.y, -6);
}

TEST(DecalRing, KeepsTheNewestUpToItsCapacityAndFadesThemAtTheEnd) {
    front::DecalRing ring({.capacity = 2, .lifeSeconds = 10, .fadeSeconds = 2});
    for (int i = 0; i < 3; ++i) {
        front::Decal d;
        d.point = {static_cast<float>(i), 0, 0};
        d.born = i;
        ring.add(d);
    }
    ASSERT_EQ(ring.count(), 2);
    EXPECT_EQ(ring.at(0).point.x, 1) << "oldest first, the first gone";
    EXPECT_EQ(ring.at(1).point.x, 2);
    const front::Decal& d = ring.at(0);  // born at 1
    EXPECT_EQ(ring.opacity(d, 5), 1);
    EXPECT_NEAR(ring.opacity(d, 10), 0.5, 1e-9) << "half way through its fade";
    EXPECT_EQ(ring.opacity(d, 11), 0);
    EXPECT_FALSE(ring.live(d, 11.5));
}

TEST(EffectSurface, TheHitsMaterialThenItsLayerChooseTheSurface) {
    struct Case {
        const char* material;
        int layer;
        bool soldier;
        Surface want;
    } const cases[] = {
        {"grass", LayerMask::kGround, false, Surface::Ground},
        {"snow", LayerMask::kGround, false, Surface::Snow},
        {"iceRock", LayerMask::kBuildings, false, Surface::Snow},
        {"sand", LayerMask::kGround, false, Surface::Sand},
        {"sandbag", LayerMask::kCover, false, Surface::Sand},
        {"concrete", LayerMask::kBuildings, false, Surface::Concrete},
        {"rock", LayerMask::kBuildings, false, Surface::Concrete},
        {"metal", LayerMask::kCover, false, Surface::Metal},
        {"olive", LayerMask::kCover, false, Surface::Metal},      // a vehicle's paint
        {"woodCrate", LayerMask::kCover, false, Surface::Wood},
        {"bark", LayerMask::kBuildings, false, Surface::Wood},    // a tree's trunk
        {"faction2", 0, false, Surface::Soldier},                 // a soldier's jacket, on any layer
        {"", LayerMask::kEnemies, false, Surface::Soldier},       // the enemy's capsule
        {"concrete", LayerMask::kBuildings, true, Surface::Soldier},  // under a body that takes damage
        // A material the table does not know: by its layer.
        {"", LayerMask::kGround, false, Surface::Ground},
        {"paint", LayerMask::kCover, false, Surface::Wood},
        {"", LayerMask::kBuildings, false, Surface::Concrete},
        {"", 0, false, Surface::Concrete},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(front::surfaceFor(c.material, c.layer, c.soldier), c.want)
            << "'" << c.material << "' on layer " << c.layer << (c.soldier ? " of a soldier" : "") << ": got "
            << front::surfaceName(front::surfaceFor(c.material, c.layer, c.soldier)) << ", want " << front::surfaceName(c.want);
    }
    EXPECT_EQ(front::surfaceOf(nullptr), Surface::Ground) << "a hit object already gone";
}

TEST(Effects, ARecordStartsItsEffectInTheFrameAfterItWasMadeOnly) {
    front::Effects fx;
    fx.beginFrame(1.0);
    EXPECT_TRUE(fx.fresh(0.99f)) << "the first frame takes what was made just before it";
    EXPECT_FALSE(fx.fresh(0.8f)) << "but not what is long past";
    fx.beginFrame(1.0 + 1 / 60.0);
    EXPECT_TRUE(fx.fresh(static_cast<float>(1.0 + 1 / 60.0)));
    EXPECT_TRUE(fx.fresh(1.01f));
    EXPECT_FALSE(fx.fresh(1.0f)) << "made before the last frame began";
    fx.beginFrame(1.0 + 1 / 60.0);
    EXPECT_FALSE(fx.fresh(1.01f)) << "paused: the same time again starts nothing";

    fx.impact({0, 0, 5}, {0, 1, 0}, Surface::Concrete);
    EXPECT_EQ(fx.impactsStarted(), 1);
    EXPECT_GT(fx.particles().count(), 0);
    EXPECT_EQ(fx.decals().count(), 1);
    fx.impact({0, 1, 5}, {0, 0, -1}, Surface::Soldier);
    EXPECT_EQ(fx.decals().count(), 1) << "no hole in a soldier";
    fx.beginFrame(0.5);
    EXPECT_EQ(fx.particles().count(), 0) << "a clock that went back is another game";
    EXPECT_EQ(fx.decals().count(), 0);
}

// An impact's particles are gone within their life, its hole stays; the pool never grows.
TEST(Effects, ImpactsAndBlastsEndWithinTheirLifeAndAWarmFrameAllocatesNothing) {
    front::Effects fx({.particles = {256}});
    std::vector<front::EffectInstance> out;
    out.reserve(static_cast<std::size_t>(fx.capacity()));
    double now = 0;
    fx.beginFrame(now);
    auto frame = [&](bool fight) {
        now += 1 / 60.0;
        fx.beginFrame(now);
        if (fight) {
            fx.impact({0, 0, 5}, {0, 1, 0}, Surface::Metal);
            fx.muzzle({0, 1.5f, 0}, {0, 0, 1});
            fx.tracer({0, 1.5f, 0}, {0, 0, 40});
            fx.shell({0.2f, 1.4f, 0.3f}, {1, 0.5f, 0});
            fx.rotorDust({0, 0, 20}, 10, Surface::Sand);
            if (static_cast<int>(now * 60) % 30 == 0) fx.blast({3, 0.3f, 8}, 0.3f);
        }
        out.clear();
        fx.fill(out, now);
    };
    for (int i = 0; i < 120; ++i) frame(true);  // warm: the pool full, the oldest reused
    EXPECT_EQ(fx.particles().count(), fx.particles().capacity());
    EXPECT_GT(fx.particles().reused(), 0u);
    const long before = gAllocations.load();
    for (int i = 0; i < 120; ++i) frame(true);
    EXPECT_EQ(gAllocations.load() - before, 0) << "allocations in 120 frames of a fight";
    for (int i = 0; i < 60 * 4; ++i) frame(false);  // the longest life is a blast's smoke, 3.2 s
    EXPECT_EQ(fx.particles().count(), 0);
    EXPECT_GT(fx.decals().count(), 0) << "the holes stay a while";
    EXPECT_EQ(static_cast<int>(out.size()), fx.decals().count());
}

}  // namespace

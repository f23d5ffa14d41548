// The NPC weapon: bursts at the fire rate, the reload, what a shot hits, where it aims and
// its seeded spread.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/runtime/runtime.h"
#include "npc_fixture.h"
#include "platform/audio.h"
#include "platform/kit_npc_weapon.h"
#include "platform/random.h"
#include "platform/time.h"

namespace kittest {
namespace {

// Plays an NPCAttack against a player capsule in a running test game and checks the weapon by what
// it reports and what it damages. SetUp puts shooter and player on one line, and a test then sets
// the gun's fields, calls Fire and steps frames. The first shot goes inside Fire itself; the rest
// of a burst needs frames, which the two waiting helpers supply. Results come from the gun's
// counters and last shot, and from the hit points the fixture keeps for the player.
class NpcAttackTest : public NpcTest {
protected:
    // A shooter at the origin (eye point 0.4 up) and the player 10 m along +x.
    void SetUp() override {
        // The base goes first: it makes the registry that npc() registers the shooter with.
        NpcTest::SetUp();
        body = player({10, 0, 0});
        shooter = npc("Shooter", {0, 0, 0});
        gun = shooter->gameObject()->AddComponent<NPCAttack>();
        // Without spread a shot follows its aim exactly, so hits and directions can be compared
        // with fixed numbers.
        gun->inaccuracy = 0;
    }
    // Runs frames until the weapon has fired `shots` more (or `seconds` pass); the game
    // time of each new shot.
    std::vector<float> shotTimes(int shots, float seconds = 5) {
        std::vector<float> times;
        // Counts from here, so the shot Fire has already released is left out: for a burst of
        // three, ask for two more.
        const int start = gun->shotsFired();
        // At most seconds * 60 frames, 300 by default. On running out the list is short or empty,
        // which callers use to show that nothing fired.
        for (int f = 0; f < static_cast<int>(seconds * 60) && gun->shotsFired() - start < shots; ++f) {
            step();
            if (gun->shotsFired() - start > static_cast<int>(times.size())) times.push_back(gun->lastShot().time);
        }
        return times;
    }
    // Rounded, not cut off, so a float product just under a whole number does not lose a frame.
    void wait(float seconds) { step(static_cast<int>(std::lround(seconds * 60))); }

    GameObject* body = nullptr;
    StandInNpc* shooter = nullptr;
    NPCAttack* gun = nullptr;
};

// Shots go out on frames, so a measured interval may miss the set one by up to a frame.
constexpr float kFrame = 1.0f / 60.0f;

TEST_F(NpcAttackTest, OneFireIsOneBurstAtTheFireRate) {
    gun->fireRate = 0.1f;
    gun->burstShots = 3;
    const float t0 = Time::time();
    ASSERT_EQ(gun->Fire(), NPCAttack::FireResult::Started);
    EXPECT_EQ(gun->shotsFired(), 1) << "the first shot goes at once";
    EXPECT_FLOAT_EQ(gun->lastShotTime(), t0);
    EXPECT_EQ(gun->Fire(), NPCAttack::FireResult::Busy) << "a burst runs";

    const std::vector<float> more = shotTimes(2, 1);
    ASSERT_EQ(more.size(), 2u);
    EXPECT_NEAR(more[0] - t0, 0.1f, kFrame + 1e-4f);
    EXPECT_NEAR(more[1] - more[0], 0.1f, kFrame + 1e-4f);
    EXPECT_FALSE(gun->firing());
    // 0.3 s is three times the fire rate, long enough for a fourth shot to show.
    EXPECT_TRUE(shotTimes(1, 0.3f).empty()) << "three shots in all";
    EXPECT_EQ(gun->bulletsLeft(), 27);
    // Three hits at 10 points each: 100 - 30 = 70.
    EXPECT_FLOAT_EQ(health->hitPoints, 70) << "every shot hit the player";

    // The burst is over, but the fire rate holds the next one back.
    gun->fireRate = 0.5f;
    // Asks on every frame, so a refused Fire must not push the next permitted shot back either.
    while (Time::time() - gun->lastShotTime() < 0.5f) {
        EXPECT_EQ(gun->Fire(), NPCAttack::FireResult::Busy);
        step();
    }
    EXPECT_EQ(gun->Fire(), NPCAttack::FireResult::Started);
}

TEST_F(NpcAttackTest, AnEmptyMagazineEndsTheBurstAndReloadsOnItsOwn) {
    gun->fireRate = 0.05f;
    gun->burstShots = 3;
    gun->magazineSize = 4;
    gun->reloadTime = 1;
    gun->Awake();  // a fresh magazine of the new size, as a scene value would give
    ASSERT_EQ(gun->bulletsLeft(), 4);
    gun->Fire();
    shotTimes(2, 1);
    // The first burst used three of four rounds. 0.2 s outlasts the 0.05 s fire rate, so the next
    // Fire gets the last round.
    wait(0.2f);
    ASSERT_EQ(gun->Fire(), NPCAttack::FireResult::Started);
    const float lastShot = gun->lastShotTime();
    EXPECT_EQ(gun->bulletsLeft(), 0);
    EXPECT_TRUE(gun->reloading()) << "a burst of one: the magazine ran dry";
    EXPECT_EQ(gun->Fire(), NPCAttack::FireResult::Reloading);
    EXPECT_TRUE(shotTimes(1, 0.5f).empty());
    EXPECT_EQ(gun->shotsFired(), 4);

    // Fire calls during the reload must not start it over, or this loop would not end after the
    // one second checked below.
    while (gun->reloading()) {
        EXPECT_EQ(gun->Fire(), NPCAttack::FireResult::Reloading);
        step();
    }
    EXPECT_NEAR(Time::time() - lastShot, 1.0f, kFrame + 1e-4f);
    EXPECT_EQ(gun->bulletsLeft(), 4);
    EXPECT_FALSE(gun->Reload()) << "full";
    EXPECT_EQ(gun->Fire(), NPCAttack::FireResult::Started);
}

TEST_F(NpcAttackTest, WhatStandsInTheWayDecides) {
    struct Case {
        const char* what;
        int layer;
        bool trigger;
        bool blocks;
    };
    const Case cases[] = {
        {"a wall", 10, false, true},
        {"cover", 19, false, true},
        {"terrain", 20, false, true},
        {"a prop on the default layer", 0, false, false},
        {"an effect on ignore-ray-casts", 2, false, false},
        {"a trigger on the wall layer", 10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* w = wall({5, 0.5f, 0}, {0.5f, 3, 3}, c.layer);
        w->GetComponent<BoxCollider>()->isTrigger = c.trigger;
        const float before = health->hitPoints;
        // Time for the previous case's burst and fire rate to run out; otherwise Fire would answer
        // Busy.
        wait(0.5f);
        ASSERT_EQ(gun->Fire(), NPCAttack::FireResult::Started);
        EXPECT_EQ(health->hitPoints < before, !c.blocks);
        EXPECT_EQ(gun->lastShot().hit.get(), c.blocks ? w : body);
        EXPECT_EQ(gun->lastShot().damaged, !c.blocks);
        // The wall is 0.5 thick around x = 5, so its near face is at 4.75; the player's capsule at
        // x = 10 is met at 9.5.
        EXPECT_NEAR(gun->lastShot().end.x, c.blocks ? 4.75f : 9.5f, 0.05f) << "the near face of what it hit";
        GameObject::Destroy(w);
        // A frame for the destroyed wall to go before the next case builds at the same spot.
        step();
    }
}

TEST_F(NpcAttackTest, ShotsAtAnotherEnemyDamageItWithTheShooterAsAttacker) {
    StandInNpc* other = npc("Other", {0, 0, 8}, 1);
    shooter->TargetAIComponent = other;
    shooter->lastVisibleTargetPosition = {0, 0.5f, 8};
    gun->burstShots = 1;
    ASSERT_EQ(gun->Fire(), NPCAttack::FireResult::Started);
    auto* damage = other->GetComponent<DamageReceiver>();
    EXPECT_FLOAT_EQ(damage->hitPoints, 90);
    EXPECT_EQ(damage->lastAttacker(), shooter->gameObject());
    EXPECT_FLOAT_EQ(other->attackedTime, Time::time());
    EXPECT_FLOAT_EQ(health->hitPoints, 100);
}

TEST_F(NpcAttackTest, AimsAtTheAimPointThenTheEnemyTargetThenThePlayer) {
    const Vector3 eye{0, 0.4f, 0};
    auto direction = [&] {
        wait(0.5f);
        EXPECT_EQ(gun->Fire(), NPCAttack::FireResult::Started);
        return gun->lastShot().direction;
    };
    auto near = [](Vector3 a, Vector3 b) { return Vector3::Distance(a, b) < 1e-4f; };

    EXPECT_TRUE(near(direction(), (Vector3{10, 0.5f, 0} - eye).normalized())) << "the player's aim point";
    StandInNpc* other = npc("Other", {-6, 0, 0}, 1);
    shooter->TargetAIComponent = other;
    // One metre above the other enemy's own position, so aiming at its transform would fail the
    // check.
    shooter->lastVisibleTargetPosition = {-6, 1, 0};
    EXPECT_TRUE(near(direction(), (Vector3{-6, 1, 0} - eye).normalized())) << "the last visible target point";
    gun->SetAimPoint({0, 0.4f, -3});
    // The point is level with the eye at 0.4, so the direction has no vertical part.
    EXPECT_TRUE(near(direction(), Vector3{0, 0, -1})) << "the behaviour's aim point";
    gun->ClearAimPoint();
    shooter->TargetAIComponent = nullptr;
    EXPECT_TRUE(near(direction(), (Vector3{10, 0.5f, 0} - eye).normalized()));

    GameObject* muzzle = make("Muzzle", shooter->gameObject());
    muzzle->transform().setLocalPosition({0, 1, 0});
    gun->muzzle = &muzzle->transform();
    direction();
    // The shooter stands at the origin, so the muzzle's local height of 1 is also its world
    // height; shots now start there, not at the eye.
    EXPECT_TRUE(near(gun->lastShot().origin, Vector3{0, 1, 0}));
}

TEST_F(NpcAttackTest, SpreadStaysWithinTheInaccuracyAndRepeatsForASeed) {
    gun->inaccuracy = 3;
    gun->fireRate = 0;
    gun->burstShots = 1;
    // More than the 20 shots of a run, so no reload interrupts the sequence.
    gun->magazineSize = 100;
    const Vector3 line = (Vector3{10, 0.5f, 0} - Vector3{0, 0.4f, 0}).normalized();
    auto fire = [&](uint32_t seed) {
        Random::InitState(seed);
        gun->Awake();  // a full magazine each time
        std::vector<Vector3> dirs;
        for (int i = 0; i < 20; ++i) {
            step();
            gun->Fire();
            dirs.push_back(gun->lastShot().direction);
        }
        return dirs;
    };
    // The run for seed 8 must come last: the shot memory checked below then holds the end of c.
    const std::vector<Vector3> a = fire(7), b = fire(7), c = fire(8);
    bool differs = false;
    float widest = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i], b[i]) << "shot " << i;
        differs |= !(a[i] == c[i]);
        widest = std::max(widest, Vector3::Angle(a[i], line));
    }
    EXPECT_TRUE(differs) << "another seed, other shots";
    ASSERT_EQ(gun->recentShots().size(), NPCAttack::kShotMemory) << "the last few shots, no more";
    EXPECT_EQ(gun->recentShots().back().direction, c.back());
    EXPECT_EQ(gun->recentShots().front().direction, c[c.size() - NPCAttack::kShotMemory]);
    EXPECT_GT(widest, 0.5f);
    // Up to 3 degrees on each of two perpendicular axes gives at most 3 * sqrt(2), about 4.24
    // degrees, at the corner.
    EXPECT_LE(widest, 3 * std::sqrt(2.0f) + 1e-3f);
}

TEST_F(NpcAttackTest, ShotsSoundOnlyWithClips) {
    gun->burstShots = 2;
    gun->fireRate = 0.05f;
    gun->Fire();
    shotTimes(1);
    EXPECT_EQ(shooter->GetComponent<AudioSource>(), nullptr) << "no clips, no source";

    gun->fireSounds = {rt().assets.clip("gunshot")};
    ASSERT_NE(gun->fireSounds[0], nullptr);
    wait(0.5f);
    gun->Fire();
    shotTimes(1);
    // Both shots of the second burst; the first burst had no clips and adds nothing.
    EXPECT_EQ(rt().audio.count("gunshot"), 2);
    auto* source = shooter->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->spatialBlend, 1);
}

}  // namespace
}  // namespace kittest

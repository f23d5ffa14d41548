// Perception and combat: factions, sight range and its widening, the lean object, the
// facing and range of a shot, the shot cadence, chasing and giving up.

#include <cmath>

#include "ai_fixture.h"

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

// Adds exact placing by eye distance to the AI fixture, for the tests whose limits are measured
// from the enemy's eye and not along the ground.
class AiCombatTest : public AiTest {
protected:
    // The player's feet so that its aim point lies `eyeDistance` from the enemy's eye along
    // +z.
    void playerAtEyeDistance(AI* ai, float eyeDistance) {
        const Vector3 eye = ai->eyePoint();
        const float aimY = pivotAboveFeet() + ai->playerAimHeight();  // feet on the ground at 0
        // The eye distance is the slanted side of a right triangle and dy its upright side, so the
        // root below gives the distance along the ground: for 5 and a dy of 3, the player stands 4
        // ahead. The eye distance must not be less than the height difference.
        const float dy = aimY - eye.y;
        placePlayer({eye.x, 0, eye.z + std::sqrt(eyeDistance * eyeDistance - dy * dy)});
    }
};

// What decides is the health a hit finds, not what it leaves. The first hit takes 100 down to 60
// and changes nothing; the second finds 60, which is under 65, and turns the enemy against the
// player.
TEST_F(AiCombatTest, FactionOneIgnoresThePlayerUntilAHitBelow65Percent) {
    placePlayer({0, 0, 0});
    AI* ai = enemy("Friend", {.at = {0, 0, 10}, .yaw = 180, .faction = 1});
    // Four seconds with the player 10 units ahead, long enough for an ordinary enemy to have
    // picked it.
    step(60 * 4);
    EXPECT_FALSE(ai->target);
    EXPECT_EQ(ai->state(), AI::State::Guarding);

    auto* damage = ai->GetComponent<DamageReceiver>();
    damage->ApplyDamage(40, body);  // finds 100: no turn yet
    step(90);
    EXPECT_FALSE(ai->target);
    damage->ApplyDamage(1, body);   // finds 60
    EXPECT_TRUE(ai->playerAttacked);
    EXPECT_EQ(ai->target.get(), &body->transform());
    step(90);
    EXPECT_EQ(ai->state(), AI::State::Attacking);
    EXPECT_FALSE(ai->sightBlocked);
}

// The player stands at 30.5, just outside the normal 30. Search and sight are checked separately:
// first the enemy's own search, then CanSeeTarget on a target set by hand.
TEST_F(AiCombatTest, SightRangeIsAttackRangeAmtAndAHitTriplesIt) {
    AI* ai = enemy("Guard", {.at = {0, 0, 0}});
    step(10);
    playerAtEyeDistance(ai, 30.5f);
    step(60 * 3);
    EXPECT_FALSE(ai->target) << "the query gives no player beyond 30";
    ai->targetPlayer();
    EXPECT_FALSE(ai->CanSeeTarget());
    EXPECT_TRUE(ai->sightBlocked);
    // Cleared so that the target found after the hit can only come from the enemy's own search.
    ai->target = nullptr;

    ai->GetComponent<DamageReceiver>()->ApplyDamage(1);  // no attacker: just the hit time
    // A little over two seconds, time for the search to run with the widened range: 3 times 30 is
    // 90, and 30.5 now lies well inside it.
    step(60 * 2 + 10);
    EXPECT_EQ(ai->attackRangeAmt, 90);
    EXPECT_EQ(ai->target.get(), &body->transform());
    EXPECT_EQ(ai->state(), AI::State::Attacking);
}

TEST_F(AiCombatTest, LeaningPlayerIsTrackedByItsLeanObjectBeyondTwoUnits) {
    placePlayer({0, 0, 0});
    AI* ai = enemy("Watcher", {.at = {0, 0, 10}, .yaw = 180, .spawned = true});
    step(5);
    ai->targetPlayer();
    ASSERT_TRUE(ai->CanSeeTarget());
    // The baseline for an upright player; the same flag must turn true once the lean object is the
    // target.
    EXPECT_FALSE(ai->pursueTarget);

    hold(kit::Control::LeanRight);
    step(30);
    // Makes sure the player really leans, or the checks below would be testing an upright one.
    ASSERT_GT(std::fabs(walker->leanAmt), 0.1f);
    EXPECT_TRUE(ai->CanSeeTarget());
    EXPECT_EQ(ai->target.get(), &lean->transform());
    EXPECT_EQ(ai->targetEyeHeight, 0);
    EXPECT_TRUE(ai->pursueTarget);

    // Within 2 units the body again, leaning or not.
    placePlayer({0, 0, 8.5f});
    step(2);
    ai->CanSeeTarget();
    EXPECT_EQ(ai->target.get(), &body->transform());
    EXPECT_FLOAT_EQ(ai->targetEyeHeight, ai->playerAimHeight());

    // Ten units away again, and since the lean control is still held the lean object must become
    // the target once more.
    placePlayer({0, 0, 0});
    step(2);
    ai->CanSeeTarget();
    ASSERT_EQ(ai->target.get(), &lean->transform());
    // The half second that follows lets the player straighten up before the enemy looks again.
    hold(kit::Control::LeanRight, false);
    step(30);
    ai->CanSeeTarget();
    EXPECT_EQ(ai->target.get(), &body->transform());
    EXPECT_FALSE(ai->pursueTarget);
}

TEST_F(AiCombatTest, WallsOnTheSearchMaskBlockSightOthersDoNot) {
    placePlayer({0, 0, 0});
    AI* ai = enemy("Watcher", {.at = {0, 0, 10}, .yaw = 180, .spawned = true});
    step(5);
    struct Case {
        int layer;
        bool blocks;
    };
    // Two layers that block sight and two that don't. The wall stands at z = 5, halfway between
    // the player at 0 and the enemy at 10, so only its layer can make the difference.
    for (const Case c : {Case{10, true}, Case{19, true}, Case{0, false}, Case{2, false}}) {
        GameObject* w = wall({0, 1, 5}, {4, 2, 0.5f}, c.layer);
        step();
        // The target is set anew for each wall, so that no case depends on what the one before
        // left behind.
        ai->targetPlayer();
        EXPECT_EQ(ai->CanSeeTarget(), !c.blocks) << "layer " << c.layer;
        EXPECT_EQ(ai->sightBlocked, c.blocks) << "layer " << c.layer;
        GameObject::Destroy(w);
        step();
    }
}

TEST_F(AiCombatTest, ShootsOnlyNearerThanShootRangeAndFacingWithinShootAngle) {
    struct Case {
        float distance, degrees;
        bool shoots;
    };
    // The first two cases bracket the angle limit at the same distance, 2.9 degrees in and 3.0
    // out. The third faces the player exactly but stands at 15, which is already too far, as the
    // range must be less than that.
    for (const Case c : {Case{14, 2.9f, true}, Case{14, 3.0f, false}, Case{15, 0, false}}) {
        AI* ai = enemy("Shooter", {.at = {0, 0, 0}, .spawned = true});
        ai->rotationSpeed = 0;  // keep the facing the case sets
        step(5);
        // Read after the five steps, so the angle is measured from where the enemy really stands.
        const Vector3 at = ai->transform().position();
        const float a = c.degrees * kDegToRad;
        // The angle is taken from +z, the way the enemy faces: 14 units at 2.9 degrees puts the
        // player about 0.71 to the side and 13.98 ahead.
        placePlayer({at.x + c.distance * std::sin(a), 0, at.z + c.distance * std::cos(a)});
        step();
        ai->targetPlayer();
        const SequenceHandle h = attack(ai);
        // An unfinished attack straight after the call means that a shot was begun.
        EXPECT_EQ(!ai->attackFinished, c.shoots) << c.distance << " units, " << c.degrees << " degrees";
        // Only this step's decision: later steps see the target from elsewhere.
        if (!c.shoots) ai->stopSequence(h);
        // Half a second is longer than the 0.35 before the shot and shorter than any full cycle,
        // so a shooting case fires exactly once.
        step(30);
        EXPECT_EQ(ai->NPCAttackComponent->shotsFired(), c.shoots ? 1 : 0) << c.distance << ", " << c.degrees;
        GameObject::Destroy(ai->gameObject());
        step();
    }
}

TEST_F(AiCombatTest, ShotCadenceWithAOneSecondClipOrTheAnimator) {
    // Legacy: 0.35 before the shot, then the clip (1 s) + 0.35 + random 0..0.75 after it;
    // the animator's recovery leaves the clip out.
    struct Case {
        bool mecanim;
        float base;
    };
    // The base is the shortest gap between two shots: 0.35 + 1 + 0.35 = 1.7 with the legacy clip,
    // and 0.35 + 0.35 = 0.7 with the animator.
    for (const Case c : {Case{false, 1.7f}, Case{true, 0.7f}}) {
        placePlayer({0, 0, 0});
        AI* ai = enemy("Shooter", {.at = {0, 0, 10}, .yaw = 180, .spawned = true, .mecanim = c.mecanim});
        if (!c.mecanim) {
            // The expected 1.7 rests on this clip length, so it is checked before any timing.
            ASSERT_FLOAT_EQ(ai->AnimationComponent->clipLength("shoot"), 1.0f);
        }
        step(5);
        ai->targetPlayer();
        const SequenceHandle h = attack(ai);
        ASSERT_FALSE(ai->attackFinished);
        if (c.mecanim) {
            step();
            const Animator& an = *ai->AnimatorComponent;
            // The animator may still be blending into the state, in which case "Attack" is the
            // next state and not yet the current one.
            EXPECT_TRUE(an.currentStateName() == "Attack" || an.nextStateName() == "Attack");
        }
        NPCAttack* gun = ai->NPCAttackComponent.get();
        std::vector<float> shots;
        for (int i = 0; i < 60 * 10; ++i) {
            // A shot is noticed as a change of the counter across one step, so its recorded time
            // is exact to a frame.
            const int before = gun->shotsFired();
            step();
            if (gun->shotsFired() != before) shots.push_back(Time::time());
        }
        EXPECT_TRUE(h.running());
        // Even the longest legacy gap, about 2.52 s, fits four shots into the ten seconds: near
        // 0.35, 2.87, 5.39 and 7.91.
        ASSERT_GE(shots.size(), 4u) << c.mecanim;
        for (size_t i = 1; i < shots.size(); ++i) {
            const float gap = shots[i] - shots[i - 1];
            EXPECT_GE(gap, c.base - 0.02f) << c.mecanim << " shot " << i;
            // The random part adds up to 0.75, and 0.02 plus three frames allow for waits that end
            // on whole frames. For the legacy case the limit is 1.7 + 0.75 + 0.02 + 0.05 = 2.52.
            EXPECT_LE(gap, c.base + 0.75f + 0.02f + 3.0f / 60) << c.mecanim << " shot " << i;
        }
        // Each shot holds idle moves back for 2 s.
        EXPECT_NEAR(ai->attackTime, shots.back() + 2, 1.0f / 60);
        GameObject::Destroy(ai->gameObject());
        step();
    }
}

TEST_F(AiCombatTest, OutOfSightItRunsToTheTargetForSixSecondsThenGivesUp) {
    placePlayer({0, 0, 20});
    // The wall is 30 wide and centred on x = 0, so it hides the player both at x = 0 and after the
    // later move to x = 6.
    wall({0, 1.5f, 10}, {30, 3, 1}, 10, true);
    step(2);
    AI* ai = enemy("Chaser", {.at = {0, 0, 0}, .spawned = true});
    // At 0.3 units a second the enemy covers under 2 units in six seconds, while the wall is 10
    // away, so it can't win back sight and spoil the timeout.
    ai->runSpeed = 0.3f;  // far from rounding the wall in 6 s
    step(5);
    ai->targetPlayer();
    // The timeout is a point in time, not a duration, so it is set from the current clock.
    ai->timeout = Time::time() + 6;
    const SequenceHandle h = attack(ai);
    step(60);
    EXPECT_TRUE(ai->sightBlocked);
    EXPECT_LT(flat(ai->agent->destination(), {0, 0, 20}), 0.5f);
    EXPECT_FALSE(ai->agent->isStopped());
    // Moved while out of sight: the destination must follow the hidden player and not stay at the
    // place first aimed for.
    placePlayer({6, 0, 20});
    step(30);
    EXPECT_LT(flat(ai->agent->destination(), {6, 0, 20}), 0.5f) << "the target's current position";
    EXPECT_TRUE(h.running());

    // With the 90 steps before, this makes 6.5 s, past the six-second timeout.
    step(60 * 5);
    EXPECT_FALSE(h.running());
    EXPECT_FALSE(ai->target);
    EXPECT_FALSE(ai->targetCol);
    EXPECT_EQ(ai->speedAmt, 0);
    EXPECT_TRUE(ai->agent->isStopped());
}

// The player stands at 31, one unit outside the 30 of attackRangeAmt.
TEST_F(AiCombatTest, BeyondAttackRangeAmtANonHunterDropsItsTargetAtOnce) {
    placePlayer({0, 0, 31});
    AI* ai = enemy("Guard", {.at = {0, 0, 0}, .spawned = true});
    // Set to a running value so that the fall back to walkSpeed can be seen at the end.
    ai->speedAmt = 6;
    step(5);
    ai->targetPlayer();
    // Having heard the player must not keep the chase alive at this distance.
    ai->heardPlayer = true;
    const SequenceHandle h = attack(ai);
    EXPECT_FALSE(h.running());
    EXPECT_FALSE(ai->target);
    EXPECT_EQ(ai->speedAmt, ai->walkSpeed);
}

// The enemy is created with faction 1 on purpose, to show that huntPlayer overrides it.
TEST_F(AiCombatTest, HunterIsFactionTwoAndChasesThePlayerASecondAfterEnabling) {
    placePlayer({0, 0, 25});
    AI* ai = enemy("Hunter", {.at = {0, 0, 0}, .faction = 1, .huntPlayer = true});
    // 50 steps are about 0.83 s, still short of the one-second wait; the 20 that follow bring it
    // to about 1.17 s.
    step(50);
    EXPECT_EQ(ai->state(), AI::State::Spawning);
    EXPECT_FALSE(ai->target);
    step(20);
    EXPECT_EQ(ai->state(), AI::State::Hunting);
    EXPECT_EQ(ai->factionNum, 2);
    EXPECT_EQ(ai->attackRange, 2048);
    // Only attackRange is raised for a hunter; attackRangeAmt stays at the usual 30.
    EXPECT_EQ(ai->attackRangeAmt, 30);
    EXPECT_EQ(ai->target.get(), &body->transform());
    EXPECT_LT(flat(ai->agent->destination(), {0, 0, 25}), 0.5f);
    step(60);
    EXPECT_GT(ai->transform().position().z, 2.0f);
}

TEST_F(AiCombatTest, ACrouchingOrPronePlayerIsPickedOnlyWithinTheSneakRange) {
    struct Case {
        kit::Control stance;  // Jump: standing
        float distance;
        bool picked;
    };
    // The distances bracket the sneak ranges: 11.5 and 12.5 for crouching, 8.5 and 9.5 for lying
    // prone. The standing player at 29 shows that neither limit applies without a stance.
    const Case cases[] = {
        {kit::Control::Jump, 29, true},      {kit::Control::Crouch, 11.5f, true},
        {kit::Control::Crouch, 12.5f, false}, {kit::Control::Prone, 8.5f, true},
        {kit::Control::Prone, 9.5f, false},
    };
    for (const Case& c : cases) {
        placePlayer({0, 0, 0});
        step(2);
        if (c.stance != kit::Control::Jump) press(c.stance);
        step(10);
        // Confirms the stance, so that a missed key press can't pass for a result about range.
        ASSERT_EQ(walker->crouched, c.stance == kit::Control::Crouch);
        ASSERT_EQ(walker->prone, c.stance == kit::Control::Prone);
        AI* ai = enemy("Guard", {.at = {0, 0, c.distance}, .yaw = 180});
        step(60 * 2 + 10);
        EXPECT_EQ(ai->target.get() == &body->transform(), c.picked) << c.distance;
        GameObject::Destroy(ai->gameObject());
        // The stance control is a toggle, so a second press stands the player up for the next
        // case.
        if (c.stance != kit::Control::Jump) press(c.stance);
        step(10);
    }
}

TEST_F(AiCombatTest, GunfireIsHeardForTwoSecondsWithinListenRangeUnlessSilent) {
    struct Case {
        float secondsAgo;
        bool silent;
        float eyeDistance;
        bool heard;
    };
    // Each later case changes one thing in the first: the age of the shot, the silencer or the
    // distance. Both limits are strict, so exactly 2.0 s and exactly 30 units are not heard.
    const Case cases[] = {{1.9f, false, 25, true}, {2.0f, false, 25, false}, {1.9f, true, 25, false},
                          {1.9f, false, 30, false}};
    // The cases alter the pistol's fields, which matter only if it is the weapon in hand.
    ASSERT_EQ(playerWeapons->current(), pistol);
    for (const Case& c : cases) {
        AI* ai = enemy("Listener", {.at = {0, 0, 0}, .spawned = true});
        step(5);
        playerAtEyeDistance(ai, c.eyeDistance);
        GameObject* w = wall({0, 1.5f, 5}, {6, 3, 0.5f});
        step();
        ai->targetPlayer();
        // With sight ruled out, a true answer further down can come only from hearing.
        ASSERT_FALSE(ai->CanSeeTarget()) << "the wall hides the player";
        // No step follows before the check, so the shot's age is exactly that of the case and the
        // timeout can be compared with now + 6 for equality.
        const float now = Time::time();
        pistol->silent = c.silent;
        pistol->lastShotTime = now - c.secondsAgo;
        EXPECT_EQ(ai->CanSeeTarget(), c.heard) << c.secondsAgo << " s, silent " << c.silent << ", " << c.eyeDistance;
        EXPECT_EQ(ai->heardPlayer, c.heard);
        // Read only within listenRange.
        EXPECT_EQ(ai->WeaponBehaviorComponent.get(), c.eyeDistance < 30 ? pistol : nullptr);
        if (c.heard) {
            EXPECT_EQ(ai->timeout, now + 6);
            // What the watch step does with it: the attack runs while the player is chased.
            attack(ai);
            step(30);
            EXPECT_LT(flat(ai->agent->destination(), body->transform().position()), 0.5f);
        }
        GameObject::Destroy(ai->gameObject());
        GameObject::Destroy(w);
        step();
    }
}

TEST_F(AiCombatTest, AnIdleEnemyWithoutATargetHearsNothing) {
    AI* ai = enemy("Guard", {.at = {0, 0, 0}});
    // At 25 the player is near enough to be heard, as the test above shows, but with no target the
    // enemy never comes to listen.
    ai->attackRange = 10;  // the registry never hands it the player at 25
    step(10);
    playerAtEyeDistance(ai, 25);
    // The shot time is renewed every second, so the two-second hearing window stays open for all
    // four seconds.
    for (int i = 0; i < 4; ++i) {
        pistol->lastShotTime = Time::time();
        step(60);
    }
    EXPECT_FALSE(ai->heardPlayer);
    EXPECT_FALSE(ai->target);
    EXPECT_EQ(ai->state(), AI::State::Guarding);
}

TEST_F(AiCombatTest, SwitchedOffInTheMiddleOfAShotItShootsAndMovesAgainWhenSwitchedOn) {
    placePlayer({0, 0, 0});
    AI* ai = enemy("Guard", {.at = {0, 0, 10}, .yaw = 180});
    NPCAttack* gun = ai->NPCAttackComponent.get();
    // Waits up to five seconds for a frame in which a shot cycle is open and the enemy is turning
    // too, the state the switch-off has to interrupt.
    int frames = 0;
    while ((ai->attackFinished || !ai->turning) && frames++ < 60 * 5) step();
    ASSERT_FALSE(ai->attackFinished) << "no shot cycle began";
    ASSERT_TRUE(ai->turning);

    // At this moment attackFinished is still false and turning still true, so the enemy comes back
    // with both cut off half way.
    ai->gameObject()->SetActive(false);
    step(10);
    ai->gameObject()->SetActive(true);
    // Counted after switching on, so only shots from the new run can satisfy the check.
    const int shots = gun->shotsFired();
    run(5);
    EXPECT_GT(gun->shotsFired(), shots) << "it shoots again";

    // Out of shooting range it runs after the player again.
    placePlayer({0, 0, -14});
    // From about z = 10 to the player at -14 is 24 units, beyond the shooting range of 15 but
    // within the 30 of sight, so the enemy has to run, toward smaller z.
    const float z = ai->transform().position().z;
    run(3);
    EXPECT_LT(ai->transform().position().z, z - 1) << "it moves again";
}

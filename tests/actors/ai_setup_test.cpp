// The enable set-up, the start step, the spawn check and the debug drawing.

#include <cmath>

#include "ai_fixture.h"
#include "platform/debug_draw.h"
#include "platform/random.h"

// Checks what an enemy sets up while it is being enabled and what changes once frames run. The
// fixture's enemy() switches the object on after all components and fields are in place, so enable
// results can be read before the first step. Registration, the spawn chance and the missing-mesh
// case are read after stepping. Tests that must change a field before enabling ask for an inactive
// enemy and switch it on themselves.
TEST_F(AiTest, EnableFindsItsPartsAndThePlayerAndSetsTheAgentUp) {
    AI* ai = enemy("Soldier", {.at = {5, 0, 5}});
    EXPECT_EQ(ai->myTransform.get(), &ai->transform());
    EXPECT_EQ(ai->startPosition, Vector3(5, 0, 5));
    EXPECT_EQ(ai->searchMask, 1584128);
    EXPECT_EQ(ai->playerObj.get(), body);
    EXPECT_EQ(ai->playerTransform.get(), &body->transform());
    EXPECT_EQ(ai->FPSWalker.get(), walker);
    EXPECT_EQ(ai->objectWithAnims.get(), &ai->transform());
    ASSERT_TRUE(ai->agent);
    EXPECT_EQ(ai->agent->speed, 6);
    EXPECT_EQ(ai->agent->acceleration, 60);
    EXPECT_FLOAT_EQ(ai->agent->radius, 0.4f);
    // 1.8 is the height the fixture gives the capsule, so a waypoint counts as reached within 2.25
    // units.
    EXPECT_FLOAT_EQ(ai->pickNextWaypointDistance, 1.25f * 1.8f);
    EXPECT_EQ(ai->attackRangeAmt, 30);
    EXPECT_TRUE(ai->NPCAttackComponent);

    // The fixture adds no audio source, so this one was made by the enable itself.
    ASSERT_TRUE(ai->footStepsFx);
    const AudioSource& fx = *ai->footStepsFx;
    EXPECT_EQ(fx.spatialBlend, 1);
    EXPECT_EQ(fx.maxDistance, 10);
    EXPECT_EQ(fx.dopplerLevel, 0);
    EXPECT_TRUE(fx.bypassEffects && fx.bypassListenerEffects && fx.bypassReverbZones);
    EXPECT_EQ(fx.rolloffMode, AudioRolloffMode::Linear);

    // Legacy clips: "shoot" once on layer 0, the others looping underneath.
    Animation* anim = ai->AnimationComponent.get();
    ASSERT_TRUE(anim);
    EXPECT_EQ(anim->state("shoot")->wrapMode, WrapMode::Once);
    EXPECT_EQ(anim->state("shoot")->layer, 0);
    for (const char* clip : {"idle", "walk", "run"}) {
        EXPECT_EQ(anim->state(clip)->wrapMode, WrapMode::Loop) << clip;
        EXPECT_EQ(anim->state(clip)->layer, -1) << clip;
    }
    step();
    EXPECT_TRUE(anim->IsPlaying("idle"));
    EXPECT_EQ(registry->Npcs().size(), 1u);
    EXPECT_EQ(ai->NPCMgrObj.get(), registry->gameObject());
}

TEST_F(AiTest, AnimatorPathSetsTheEnableBooleans) {
    AI* ai = enemy("Soldier", {.at = {5, 0, 5}, .mecanim = true});
    Animator* an = ai->AnimatorComponent.get();
    ASSERT_TRUE(an);
    EXPECT_FALSE(ai->AnimationComponent);
    EXPECT_TRUE(an->GetBool("idle"));
    EXPECT_FALSE(an->GetBool("walk"));
    EXPECT_FALSE(an->GetBool("Run"));
    // No log line may mention a parameter, so the Soldier controller has to accept the names set
    // during enabling.
    EXPECT_EQ(logLinesWith("parameter"), 0);
}

TEST_F(AiTest, RandomSpawnChanceKeepsOrRemovesTheEnemy) {
    struct Case {
        float chance;
        bool stays;
    };
    // Chances of 1 and 0 fix the outcome whatever the random draw is.
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        AI* ai = enemy("Soldier", {.at = {5, 0, 5}, .active = false});
        // Set while the enemy is still inactive, because the chance has to be in place before it
        // wakes.
        ai->randomSpawnChance = c.chance;
        // The reference turns false once the object is destroyed, so it can be tested after the
        // step where a plain pointer would dangle.
        const Ref<GameObject> go = ai->gameObject();
        go->SetActive(true);
        step();
        EXPECT_EQ(static_cast<bool>(go), c.stays) << c.chance;
        int live = 0;
        // Counts live references instead of the list's size, so an entry left by a destroyed enemy
        // does not count.
        for (const Ref<NPC>& n : registry->Npcs()) live += static_cast<bool>(n);
        EXPECT_EQ(live, c.stays ? 1 : 0) << c.chance;
        if (c.stays) GameObject::Destroy(go.get());
        step();
    }
}

TEST_F(AiTest, EnabledTwiceAddsASecondFootstepSourceButStartsOnce) {
    AI* ai = enemy("Soldier", {.at = {5, 0, 5}});
    step();
    // Switching off and on runs the enable again, and that adds another source; the start step ran
    // in the frame before and must not register the enemy twice.
    ai->gameObject()->SetActive(false);
    ai->gameObject()->SetActive(true);
    step();
    int sources = 0;
    for (const auto& c : ai->gameObject()->components()) sources += dynamic_cast<AudioSource*>(c.get()) != nullptr;
    EXPECT_EQ(sources, 2);
    EXPECT_EQ(registry->Npcs().size(), 1u);
}

TEST_F(AiTest, WithoutANavigationMeshItLogsOnceAndNeverMoves) {
    // The ground reaches from -40 to 40, so x = 200 has no mesh under it.
    AI* ai = enemy("Lost", {.at = {200, 0, 0}});
    ai->footSteps = {rt().assets.clip("footstep")};
    // With clips set and the player 5 units away, silence and a null target can only come from
    // being stuck.
    placePlayer({195, 0, 0});
    step(60 * 5);
    EXPECT_EQ(logLinesWith(AI::kNoNavmeshLog), 1);
    EXPECT_EQ(ai->state(), AI::State::Stuck);
    EXPECT_EQ(ai->transform().position(), Vector3(200, 0, 0));
    EXPECT_EQ(rt().audio.plays().size(), 0u);
    EXPECT_FALSE(ai->target);
}

TEST_F(AiTest, DebugDrawingIsRecordedOnlyWhileSwitchedOnAndAsked) {
    AI* ai = enemy("Soldier", {.at = {0, 0, 10}, .spawned = true});
    ai->lastVisibleTargetPosition = {0, 0.45f, 0};
    step();
    EXPECT_TRUE(DebugDraw::lines().empty());
    // Two switches have to be on: this global one and the enemy's own drawDebugGizmos.
    DebugDraw::setEnabled(true);
    step();
    EXPECT_TRUE(DebugDraw::lines().empty()) << "drawDebugGizmos is off";
    ai->drawDebugGizmos = true;
    ai->target = &body->transform();
    ai->targetEyeHeight = 0.45f;
    step();
    // Asserted before indexing, since a shorter list would be read past its end.
    ASSERT_EQ(DebugDraw::spheres().size(), 3u);
    EXPECT_EQ(DebugDraw::spheres()[0].color, DebugDraw::kYellow);
    EXPECT_EQ(DebugDraw::spheres()[1].center, ai->transform().position() + Vector3(0, 0.4f, 0));
    ASSERT_EQ(DebugDraw::lines().size(), 2u);
    // The player's capsule lies on the line to the last seen point: red.
    EXPECT_EQ(DebugDraw::lines()[0].color, DebugDraw::kRed);
    EXPECT_EQ(DebugDraw::lines()[1].color, DebugDraw::kYellow);
    // The point now lies beside the enemy at the same z, so the line no longer passes through the
    // player.
    ai->lastVisibleTargetPosition = {5, 0.45f, 10};
    step();
    EXPECT_EQ(DebugDraw::lines()[0].color, DebugDraw::kGreen);
    // Switching off empties the recorded lines at once, without another frame.
    DebugDraw::setEnabled(false);
    EXPECT_TRUE(DebugDraw::lines().empty());
}

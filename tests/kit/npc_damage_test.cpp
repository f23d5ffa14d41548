// The damage component on an enemy: every hit is noted, the once-only retaliation, and a
// death that cleans the registry and the spawner.

#include <gtest/gtest.h>

#include "npc_fixture.h"
#include "platform/kit_spawner.h"
#include "platform/navigation.h"
#include "platform/time.h"

namespace kittest {
namespace {

class NpcDamageTest : public NpcTest {};

TEST_F(NpcDamageTest, EveryHitSetsAttackedTimeAndTheAttacker) {
    GameObject* body = player({10, 0, 0});
    StandInNpc* n = npc("Rifleman", {0, 0, 0});
    auto* damage = n->GetComponent<DamageReceiver>();
    // Moves the clock on before the hit, so a time left from the start cannot pass for the new
    // one.
    step(30);
    damage->ApplyDamage(5, body);
    EXPECT_FLOAT_EQ(n->attackedTime, Time::time());
    EXPECT_EQ(damage->lastAttacker(), body);
    step(30);
    damage->ApplyDamage(5);  // nobody in particular: the time still counts, the attacker stays
    EXPECT_FLOAT_EQ(n->attackedTime, Time::time());
    EXPECT_EQ(damage->lastAttacker(), body);
    EXPECT_FLOAT_EQ(damage->hitPoints, 90);
    step(30);
    // The clock has moved since the last real hit, so a wrongly noted one would change this value.
    const float before = n->attackedTime;
    damage->ApplyDamage(0, body);  // no damage is no hit
    damage->ApplyDamage(-4, body);
    EXPECT_FLOAT_EQ(n->attackedTime, before);
}

TEST_F(NpcDamageTest, RetaliationIsDecidedOnceOnTheFirstHitThatFindsHealthBelow65Percent) {
    enum Attacker { ThePlayer, AnEnemy, Nobody };
    struct Case {
        const char* what;
        Attacker by;
        bool ignoreFriendlyFire;
        std::vector<float> hits;  // of 100 hit points
        // True once the decision is used up, even if it did not lead to a target.
        bool damaged;
        bool turnsOnAttacker;
    };
    // Each hit checks the health from before it, out of 100. A first hit of 40 finds 100 and
    // leaves 60; the next finds 60, below 65, and decides. 35 leaves exactly 65, which is not
    // below, while 35.5 leaves 64.5, which is.
    const Case cases[] = {
        {"the hit that takes it below 65% is not the one that decides", ThePlayer, false, {40}, false, false},
        {"the next one does", ThePlayer, false, {40, 1}, true, true},
        {"exactly 65% is not below", ThePlayer, false, {35, 1}, false, false},
        {"just below", ThePlayer, false, {35.5f, 1}, true, true},
        {"ignoring friendly fire still uses up the decision", ThePlayer, true, {40, 1}, true, false},
        {"another enemy becomes the target", AnEnemy, false, {40, 1}, true, true},
        {"ignoreFriendlyFire is about the player only", AnEnemy, true, {40, 1}, true, true},
        {"an unknown attacker decides nothing", Nobody, false, {40, 1, 1}, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the last case's characters. The step below completes the removal, so that tag
        // lookups cannot find an old player beside the new one.
        for (GameObject* old : GameObject::FindGameObjectsWithTag("Enemy")) GameObject::Destroy(old);
        if (GameObject* p = GameObject::FindWithTag("Player")) GameObject::Destroy(p);
        step();
        const std::string tag = std::to_string(n++);
        GameObject* body = player({10, 0, 0});
        StandInNpc* self = npc("Self " + tag, {0, 0, 0}, 1);
        self->ignoreFriendlyFire = c.ignoreFriendlyFire;
        StandInNpc* other = npc("Other " + tag, {0, 0, 5}, 2);
        // Differs from the player's 0.5, so the copied eye height shows whose it is.
        other->eyeHeight = 0.7f;
        GameObject* attacker = c.by == ThePlayer ? body : c.by == AnEnemy ? other->gameObject() : nullptr;
        auto* damage = self->GetComponent<DamageReceiver>();
        // No frame runs between the hits, so the outcome rests on health alone and not on time.
        for (float h : c.hits) damage->ApplyDamage(h, attacker);

        EXPECT_EQ(self->damaged, c.damaged);
        EXPECT_EQ(self->playerAttacked, c.by == ThePlayer && c.turnsOnAttacker);
        if (!c.turnsOnAttacker) {
            EXPECT_FALSE(self->target);
        } else if (c.by == ThePlayer) {
            EXPECT_EQ(self->target.get(), &body->transform());
            EXPECT_FLOAT_EQ(self->targetEyeHeight, 0.5f);
            EXPECT_FALSE(self->TargetAIComponent);
        } else {
            EXPECT_EQ(self->target.get(), &other->transform());
            EXPECT_EQ(self->TargetAIComponent.get(), other);
            EXPECT_FLOAT_EQ(self->targetEyeHeight, 0.7f);
        }
    }
}

TEST_F(NpcDamageTest, AfterTheDecisionLaterHitsChangeNoTarget) {
    GameObject* body = player({10, 0, 0});
    StandInNpc* self = npc("Self", {0, 0, 0});
    StandInNpc* other = npc("Other", {0, 0, 5}, 1);
    auto* damage = self->GetComponent<DamageReceiver>();
    // Takes 100 to 60; the next hit finds 60 and settles on the other enemy. The player's hit
    // after that is still noted as the last attacker but moves no target.
    damage->ApplyDamage(40, other->gameObject());
    damage->ApplyDamage(10, other->gameObject());
    ASSERT_EQ(self->TargetAIComponent.get(), other);
    damage->ApplyDamage(10, body);
    EXPECT_EQ(self->TargetAIComponent.get(), other);
    EXPECT_FALSE(self->playerAttacked);
    EXPECT_EQ(damage->lastAttacker(), body);
}

TEST_F(NpcDamageTest, ALeanColliderCountsAsThePlayer) {
    GameObject* body = player({10, 0, 0});
    // A child of the player without the player's own role: as an attacker it must lead to the
    // player's transform, not to its own.
    GameObject* lean = make("Lean", body);
    StandInNpc* self = npc("Self", {0, 0, 0});
    auto* damage = self->GetComponent<DamageReceiver>();
    damage->ApplyDamage(40, lean);
    damage->ApplyDamage(1, lean);
    EXPECT_TRUE(self->playerAttacked);
    EXPECT_EQ(self->target.get(), &body->transform());
}

TEST_F(NpcDamageTest, DeathCleansRegistryAndSpawnerStopsTheEnemyAndLeavesTheBody) {
    GameObject* env = make("Env");
    GameObject* templ = make("Soldier", env);
    // Inactive, so the template does not start, register or count as an enemy itself; only the
    // spawner's copy does.
    templ->SetActive(false);
    templ->setTag("Enemy");
    templ->AddComponent<DamageReceiver>()->hitPoints = 30;
    templ->AddComponent<NavMeshAgent>();
    templ->AddComponent<StandInNpc>();
    GameObject* spawnerObj = make("Spawner", env);
    spawnerObj->transform().setPosition({4, 0, 4});
    auto* spawner = spawnerObj->AddComponent<NPCSpawner>();
    spawner->NPCPrefab = templ;
    step(3);  // the spawner's Start makes one; the enemy registers at its own Start
    ASSERT_EQ(spawner->spawnedNpcs().size(), 1u);
    // The cast holds because the template's NPC component is a StandInNpc.
    auto* n = static_cast<StandInNpc*>(spawner->spawnedNpcs()[0].get());
    ASSERT_EQ(registry->Npcs().size(), 1u);
    EXPECT_EQ(registry->Npcs()[0].get(), n);
    const int ticks = n->ticks;
    EXPECT_GT(ticks, 0);
    GameObject* enemy = n->gameObject();
    auto* agent = enemy->GetComponent<NavMeshAgent>();

    // Exactly the 30 hit points set on the template, so one hit kills.
    GameObject* body = enemy->GetComponent<DamageReceiver>()->ApplyDamage(30, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(registry->Npcs().empty());
    EXPECT_TRUE(spawner->spawnedNpcs().empty());
    // The enemy's components can still be read here and at the tick check below; they go with the
    // object in the step that follows.
    EXPECT_TRUE(agent->isStopped());
    EXPECT_EQ(body->name(), "Soldier 1 (dead)");
    EXPECT_EQ(body->tag(), "Untagged");
    EXPECT_EQ(body->transform().parent(), &env->transform());
    // The soldier has not left the spawner's position, so its body lies there.
    EXPECT_EQ(body->transform().position(), (Vector3{4, 0, 4}));
    EXPECT_EQ(n->ticks, ticks);
    const Ref<GameObject> gone = enemy;
    step();
    EXPECT_FALSE(gone);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Enemy").empty());
    // Counts spawns made, not soldiers alive: it stays at 1 with the list empty, and no
    // replacement has come yet.
    EXPECT_EQ(spawner->spawnCount(), 1);
}

}  // namespace
}  // namespace kittest

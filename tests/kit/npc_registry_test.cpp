// The NPC registry: membership and the closest-target query (factions, sneaking, ties, the
// player).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "npc_fixture.h"

namespace kittest {
namespace {

using Result = NPCRegistry::TargetResult;

// The relation is checked as a directed table: each of the factions 0 to 4 is asked about all
// five, itself included, so a wrong yes shows as well as a missing one. Hostility need not be
// mutual. Faction 3 is hostile to 0 and 4, while neither of those is hostile to 3. The player is a
// separate question: 0 and 4 fight no faction here and still may target the player, and 1 may not.
TEST(NpcFactions, HostilityTable) {
    struct Case {
        int32_t faction;
        std::vector<int32_t> hostileTo;
        bool player;
    };
    const Case cases[] = {{1, {2, 3}, false}, {2, {1, 3}, true}, {3, {0, 1, 2, 4}, true}, {0, {}, true}, {4, {}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faction);
        for (int32_t other = 0; other <= 4; ++other) {
            const bool want = std::find(c.hostileTo.begin(), c.hostileTo.end(), other) != c.hostileTo.end();
            EXPECT_EQ(NPCRegistry::hostile(c.faction, other), want) << "against " << other;
        }
        EXPECT_EQ(NPCRegistry::mayTargetPlayer(c.faction), c.player);
    }
}

class NpcRegistryTest : public NpcTest {};

// The fixture's npc() has already registered A, and no frame runs here, so the enemy's own Start
// adds nothing. Register and Unregister report whether they changed the list: a duplicate, a null
// and a second removal answer false and leave it alone.
TEST_F(NpcRegistryTest, RegisterOnceUnregisterOnce) {
    StandInNpc* a = npc("A", {0, 0, 0});  // registered by the fixture
    EXPECT_FALSE(registry->Register(a));
    EXPECT_FALSE(registry->Register(nullptr));
    ASSERT_EQ(registry->Npcs().size(), 1u);
    EXPECT_TRUE(registry->Unregister(a));
    EXPECT_FALSE(registry->Unregister(a));
    EXPECT_TRUE(registry->Npcs().empty());
    // An empty registry is still the one that find() returns.
    EXPECT_EQ(NPCRegistry::find(), registry);
}

// Each row builds one asking enemy at the origin, perhaps a player on +x and up to three other
// enemies, then checks both the returned result and the fields the query writes on the asking
// enemy. The range is 30 throughout, so the crouched limit is 0.4 x 30 = 12 m and the prone limit
// 0.3 x 30 = 9 m. The rows at 12.5 and 11.5, and at 9.5 and 8.5, sit on either side of them.
TEST_F(NpcRegistryTest, ClosestTargetTable) {
    struct Other {
        int32_t faction;
        float distance;
        bool active = true;
    };
    enum Posture { Standing, Crouched, Prone };
    struct Case {
        const char* what;
        int32_t faction;
        float playerDistance;  // < 0: no player in the scene
        Posture posture;
        bool heard;
        std::vector<Other> others;  // in registration order, each in its own direction
        Result want;
        int wantIndex;  // the other enemy targeted, for Enemy
    };
    const Case cases[] = {
        {"faction 1 is never given the player", 1, 5, Standing, false, {}, Result::None, -1},
        {"faction 1 targets faction 2, not its own", 1, 5, Standing, false, {{1, 3}, {2, 10}}, Result::Enemy, 1},
        {"faction 2 takes the nearer enemy", 2, 10, Standing, false, {{1, 8}}, Result::Enemy, 0},
        {"faction 2 takes the nearer player", 2, 8, Standing, false, {{3, 10}}, Result::Player, -1},
        {"a tie between player and enemy goes to the enemy", 2, 10, Standing, false, {{1, 10}}, Result::Enemy, 0},
        {"faction 2 ignores faction 2", 2, -1, Standing, false, {{2, 4}}, Result::None, -1},
        {"faction 3 ignores its own and takes the rest", 3, -1, Standing, false, {{3, 2}, {0, 6}}, Result::Enemy, 1},
        {"another faction targets no enemy but the player", 5, 12, Standing, false, {{1, 3}, {2, 4}}, Result::Player, -1},
        {"an enemy at the range is out", 2, -1, Standing, false, {{1, 30}}, Result::None, -1},
        {"an enemy just inside the range", 2, -1, Standing, false, {{1, 29.9f}}, Result::Enemy, 0},
        {"the player at the range is out", 2, 30, Standing, false, {}, Result::None, -1},
        {"the player just inside the range", 2, 29.9f, Standing, false, {}, Result::Player, -1},
        {"an equal distance goes to the earlier enemy", 2, -1, Standing, false, {{3, 7}, {1, 7}}, Result::Enemy, 0},
        {"the nearest of three", 2, -1, Standing, false, {{1, 9}, {3, 5}, {1, 6}}, Result::Enemy, 1},
        {"an inactive enemy is passed over", 2, -1, Standing, false, {{1, 3, false}, {1, 9}}, Result::Enemy, 1},
        {"crouched beyond 0.4 x range", 2, 12.5f, Crouched, false, {}, Result::None, -1},
        {"crouched within 0.4 x range", 2, 11.5f, Crouched, false, {}, Result::Player, -1},
        {"prone beyond 0.3 x range", 2, 9.5f, Prone, false, {}, Result::None, -1},
        {"prone within 0.3 x range", 2, 8.5f, Prone, false, {}, Result::Player, -1},
        {"a heard player is seen at full range, crouched", 2, 25, Crouched, true, {}, Result::Player, -1},
        {"a heard player is seen at full range, prone", 2, 25, Prone, true, {}, Result::Player, -1},
        {"a sneaking player out of range leaves the enemy", 2, 15, Crouched, false, {{1, 20}}, Result::Enemy, 0},
        {"faction 3 takes the nearer player", 3, 4, Standing, false, {{2, 6}}, Result::Player, -1},
    };
    const float range = 30;
    int n = 0;
    for (const Case& c : cases) {
        // Names the row in a failure message, since the expectations below are shared by the whole
        // table.
        SCOPED_TRACE(c.what);
        // A fresh little world for each case, in the same runtime.
        for (const Ref<NPC>& r : registry->Npcs()) {
            if (r) GameObject::Destroy(r->gameObject());
        }
        // Destroyed objects last until the end of the frame. The step below has to finish that
        // frame before the next row is built, or its queries could meet the previous row's player
        // and enemies.
        if (GameObject* p = GameObject::FindWithTag("Player")) GameObject::Destroy(p);
        step();

        // The number keeps object names distinct from row to row, as in "Self 4" and "Other 4.0".
        const std::string tag = std::to_string(n++);
        StandInNpc* self = npc("Self " + tag, {0, 0, 0}, c.faction);
        // Hearing is a flag on the asking enemy, not on the player. It lifts the sneaking limits:
        // a crouched player at 25 m is past 12 m, yet is a target once heard.
        self->heardPlayer = c.heard;
        Transform* playerT = nullptr;
        if (c.playerDistance >= 0) {
            playerT = &player({c.playerDistance, 0, 0})->transform();
            // player() assigns the posture member, so these writes must follow that call. Both
            // flags are written, and Standing leaves both false.
            posture->crouched = c.posture == Crouched;
            posture->prone = c.posture == Prone;
        }
        std::vector<StandInNpc*> others;
        for (std::size_t i = 0; i < c.others.size(); ++i) {
            // Along an axis each (the player has +x), so equal distances are exactly equal.
            const Vector3 axes[] = {{0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
            // There are three directions, so a row can hold at most three others; a fourth needs
            // another entry in axes. A diagonal direction would bring rounding into the distances
            // and spoil the tie rows.
            const Vector3 at = axes[i] * c.others[i].distance;
            StandInNpc* o = npc("Other " + tag + "." + std::to_string(i), at, c.others[i].faction);
            // Eye heights run 0.5, 0.6, 0.7 by index, so a height copied from the wrong enemy
            // shows up below.
            o->eyeHeight = 0.5f + 0.1f * static_cast<float>(i);
            // Deactivation comes after npc() has registered the enemy, so the row tests the
            // query's own check for inactive objects.
            if (!c.others[i].active) o->gameObject()->SetActive(false);
            others.push_back(o);
        }

        EXPECT_EQ(registry->FindClosestTarget(self->gameObject(), range, c.faction), c.want);
        switch (c.want) {
            case Result::None:
                // The asking enemy is new in each row, so empty handles here mean that the query
                // wrote nothing to them.
                EXPECT_FALSE(self->target);
                EXPECT_FALSE(self->TargetAIComponent);
                break;
            case Result::Player:
                EXPECT_EQ(self->target.get(), playerT);
                EXPECT_FLOAT_EQ(self->targetEyeHeight, 0.5f) << "a quarter of the 2 m body capsule";
                EXPECT_FALSE(self->TargetAIComponent);
                EXPECT_EQ(self->lastVisibleTargetPosition, Vector3::zero()) << "not written for the player";
                break;
            case Result::Enemy: {
                StandInNpc* o = others[static_cast<std::size_t>(c.wantIndex)];
                EXPECT_EQ(self->target.get(), &o->transform());
                EXPECT_EQ(self->TargetAIComponent.get(), o);
                EXPECT_FLOAT_EQ(self->targetEyeHeight, o->eyeHeight);
                // The remembered point is the target's eye, not its feet. An enemy 8 m along +z
                // with an eye height of 0.5 gives (0, 0.5, 8).
                const Vector3 eye = o->transform().position() + Vector3::up() * o->eyeHeight;
                EXPECT_LT(Vector3::Distance(self->lastVisibleTargetPosition, eye), 1e-5f);
                break;
            }
        }
    }
}

// Past a few dozen enemies the query looks near ones up on a grid of their positions; the
// answer must stay the one a pass over the list gives, through moves, faction changes,
// deactivation, deaths and new enemies, with ties on equal distances and an enemy far out;
// factions and deaths also change between two queries of one pass, as when a hunter takes
// its faction in the frame the guards look for targets.
TEST_F(NpcRegistryTest, ACrowdGetsTheAnswerOfAPassOverTheList) {
    std::mt19937 rng(7);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<StandInNpc*> crowd;
    auto add = [&](Vector3 at) {
        StandInNpc* n = npc("Crowd " + std::to_string(crowd.size()), at, pick(4));
        crowd.push_back(n);
    };
    // Whole metres in two clusters, so many distances are equal; some share a spot.
    for (int i = 0; i < 160; ++i) {
        const float cx = i % 2 ? -40.0f : 25.0f;
        add({cx + static_cast<float>(pick(30)), static_cast<float>(pick(3)), static_cast<float>(pick(30) - 15)});
    }
    add({10000, 0, -10000});
    add(crowd[5]->transform().position());

    // The rule, from the list itself.
    auto expected = [&](const StandInNpc* self, float range) -> NPC* {
        NPC* best = nullptr;
        float bestDistance = range;
        const Vector3 at = self->transform().position();
        for (const Ref<NPC>& r : registry->Npcs()) {
            NPC* o = r.get();
            if (!o || o == self || !o->gameObject()->activeInHierarchy()) continue;
            if (!NPCRegistry::hostile(self->factionNum, o->factionNum)) continue;
            const float d = Vector3::Distance(at, o->transform().position());
            if (d < range && d < bestDistance) {
                best = o;
                bestDistance = d;
            }
        }
        return best;
    };
    int round = 0, found = 0;
    auto checkAll = [&](const std::function<void()>& between = {}) {
        SCOPED_TRACE("round " + std::to_string(round++));
        for (StandInNpc* self : crowd) {
            if (between) between();
            if (!Ref<NPC>(self) || !self->gameObject()->activeInHierarchy()) continue;
            for (float range : {4.0f, 30.0f, 90.0f, INFINITY}) {
                self->TargetAIComponent = nullptr;
                NPC* want = expected(self, range);
                const Result got = registry->FindClosestTarget(self->gameObject(), range, self->factionNum);
                ASSERT_EQ(got, want ? Result::Enemy : Result::None) << self->gameObject()->name() << " at " << range;
                ASSERT_EQ(self->TargetAIComponent.get(), want) << self->gameObject()->name() << " at " << range;
                // The enemy's own call, without the look-up among its components.
                self->TargetAIComponent = nullptr;
                ASSERT_EQ(registry->FindClosestTarget(*self, range, self->factionNum), got);
                ASSERT_EQ(self->TargetAIComponent.get(), want) << self->gameObject()->name() << " at " << range;
                found += want != nullptr;
            }
        }
    };
    checkAll();
    for (int i = 0; i < 12; ++i) {
        StandInNpc* n = crowd[static_cast<std::size_t>(pick(160))];
        n->transform().setPosition(n->transform().position() + Vector3(static_cast<float>(pick(9) - 4), 0, 3));
    }
    checkAll();
    for (int i = 0; i < 40; ++i) crowd[static_cast<std::size_t>(pick(160))]->factionNum = pick(4);
    checkAll();
    checkAll([&] { crowd[static_cast<std::size_t>(pick(160))]->factionNum = pick(4); });
    for (int i = 0; i < 20; ++i) crowd[static_cast<std::size_t>(pick(160))]->gameObject()->SetActive(i % 2 == 0);
    checkAll();
    for (int i = 0; i < 10; ++i) GameObject::Destroy(crowd[static_cast<std::size_t>(pick(160))]->gameObject());
    checkAll();  // gone at once, though the objects last until the end of the frame
    int deaths = 0;
    checkAll([&] {
        if (deaths < 6 && pick(20) == 0) {
            GameObject::Destroy(crowd[static_cast<std::size_t>(pick(160))]->gameObject());
            ++deaths;
        }
    });
    step();
    // Only the addresses of the gone ones are compared, to drop them from the crowd.
    std::erase_if(crowd, [&](StandInNpc* n) {
        return std::none_of(registry->Npcs().begin(), registry->Npcs().end(), [&](const Ref<NPC>& r) { return r.get() == n; });
    });
    add({-30, 0, 0});
    checkAll();
    EXPECT_GT(found, 500) << "the layout must give the query something to find";
}

// The grid keeps each side's crowd apart by faction; a faction written between two queries
// of one frame, however it is written, moves the enemy to its new side at once.
TEST_F(NpcRegistryTest, AFactionChangeBetweenTwoQueriesMovesTheEnemyToItsNewSide) {
    StandInNpc* self = npc("Self", {-5, 0, 0}, 2);
    std::vector<StandInNpc*> side;
    for (int i = 0; i < 80; ++i) side.push_back(npc("Side " + std::to_string(i), {static_cast<float>(i), 0, 0}, 2));
    StandInNpc* far = npc("Far", {900, 0, 0}, 1);
    auto nearest = [&] {
        self->TargetAIComponent = nullptr;
        registry->FindClosestTarget(self->gameObject(), 1000, 2);
        return self->TargetAIComponent.get();
    };
    // The second query of unchanged positions reads the grid.
    EXPECT_EQ(nearest(), far);
    EXPECT_EQ(nearest(), far);
    side[40]->factionNum = far->factionNum;  // from another enemy's field
    EXPECT_EQ(nearest(), side[40]);
    EXPECT_EQ(nearest(), side[40]);
    side[40]->factionNum = 2;
    side[10]->factionNum = 7;  // a faction 2 does not target
    EXPECT_EQ(nearest(), far);
    const uint64_t changes = FactionNumber::changes();
    side[10]->factionNum = 7;
    side[11]->factionNum = side[12]->factionNum;
    EXPECT_EQ(FactionNumber::changes(), changes) << "writing the same faction is no change";
    side[3]->factionNum = 3;
    EXPECT_EQ(nearest(), side[3]);
}

// The enemy's own faction is 1, and the same pair is asked about with 2 and then with 1. The
// answer follows the argument, so a caller has to pass the faction it means.
TEST_F(NpcRegistryTest, QueryUsesTheFactionGivenAndLeavesAStaleTargetWhenNothingIsFound) {
    StandInNpc* self = npc("Self", {0, 0, 0}, 1);
    StandInNpc* other = npc("Other", {5, 0, 0}, 2);
    // The enemy's own field says 1, the caller says 2: faction 2 does not target faction 2.
    EXPECT_EQ(registry->FindClosestTarget(self->gameObject(), 30, 2), Result::None);
    EXPECT_EQ(registry->FindClosestTarget(self->gameObject(), 30, 1), Result::Enemy);
    GameObject::Destroy(other->gameObject());
    step();
    // Nothing found: the query changes nothing, the behaviour decides what a lost target means.
    EXPECT_EQ(registry->FindClosestTarget(self->gameObject(), 30, 1), Result::None);
    EXPECT_EQ(self->TargetAIComponent.get(), nullptr) << "the handle of the gone enemy reads empty";
    // Self, of faction 1, is still registered and hostile to faction 2, so None here comes from
    // the asking object having no NPC or being null, not from an empty list.
    EXPECT_EQ(registry->FindClosestTarget(make("No NPC"), 30, 2), Result::None);
    EXPECT_EQ(registry->FindClosestTarget(nullptr, 30, 2), Result::None);
}

// The range of 10 tells the two candidates apart: the tagged player stands at 20 m and the decoy
// at 3 m, so a result of Player can come only from the explicit transform.
TEST_F(NpcRegistryTest, ThePlayerIsTheBehavioursPlayerTransformBeforeTheTag) {
    GameObject* tagged = player({20, 0, 0});
    GameObject* decoy = make("Decoy Player");
    decoy->transform().setPosition({3, 0, 0});
    decoy->AddComponent<CapsuleCollider>()->height = 4;
    StandInNpc* self = npc("Self", {0, 0, 0}, 2);
    EXPECT_EQ(self->player(), &tagged->transform());
    self->playerTransform = &decoy->transform();
    EXPECT_EQ(registry->FindClosestTarget(self->gameObject(), 10, 2), Result::Player);
    EXPECT_EQ(self->target.get(), &decoy->transform());
    // The aim height is a quarter of the capsule: 4 m gives 1.0.
    EXPECT_FLOAT_EQ(self->targetEyeHeight, 1.0f) << "a capsule collider serves when there is no walker";
}

}  // namespace
}  // namespace kittest

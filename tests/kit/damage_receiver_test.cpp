// The kit's damage component: lethal damage swaps the enemy for an untagged dead body.

#include <gtest/gtest.h>

#include "platform/kit.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace {

// Builds tagged enemies under an environment root, damages or kills them through DamageReceiver,
// and inspects the returned body, the tags and the hierarchy. The enemy helper makes the objects,
// and enemiesLeft counts them by tag, so a kill shows before any frame has run. A call to step()
// then ends the frame, which is when the killed object itself goes away.
class DamageReceiverTest : public EngineTest {
protected:
    // An enemy standing turned in an environment root.
    DamageReceiver* enemy(const std::string& name, bool withBody) {
        // gtest builds a new fixture for each test, so env starts null there; later calls in the
        // same test share the root.
        if (!env) env = make("Env");
        GameObject* go = make(name, env);
        go->setTag("Enemy");
        // Position, turn and scale all differ from the defaults, so a body left at the identity
        // pose would fail the checks.
        go->transform().setPosition({3, 0, 7});
        go->transform().setEulerAngles({0, 90, 0});
        go->transform().setLocalScale({2, 2, 2});
        auto* d = go->AddComponent<DamageReceiver>();
        d->hitPoints = 50;
        if (withBody) {
            // The replacement starts as an inactive child of the enemy, so Kill has to move it out
            // and switch it on. Its Text tells it apart from a newly made body.
            GameObject* body = make("Dead Body", go);
            body->AddComponent<Text>()->text = "ragdoll";
            body->SetActive(false);
            d->deadReplacement = body;
        }
        return d;
    }
    int enemiesLeft() { return static_cast<int>(GameObject::FindGameObjectsWithTag("Enemy").size()); }

    GameObject* env = nullptr;
};

TEST_F(DamageReceiverTest, OnlyLethalDamageKills) {
    DamageReceiver* d = enemy("Enemy 1", false);
    struct Case {
        float damage;
        float hitPoints;
        bool dead;
    };
    // The rows share one receiver and must stay in this order: 50 - 30 = 20, 20 - 19.5 = 0.5, 0.5
    // - 0.5 = 0. Negative and zero damage leave the 50 untouched.
    const Case cases[] = {{-20, 50, false}, {0, 50, false}, {30, 20, false}, {19.5f, 0.5f, false}, {0.5f, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        const bool killed = d->ApplyDamage(c.damage) != nullptr;
        EXPECT_EQ(killed, c.dead);
        EXPECT_FLOAT_EQ(d->hitPoints, c.hitPoints);
        EXPECT_EQ(d->dead(), c.dead);
    }
    EXPECT_EQ(d->ApplyDamage(100), nullptr) << "killed twice";
}

TEST_F(DamageReceiverTest, KilledEnemyLeavesAnUntaggedBodyAtItsPoseInItsPlace) {
    for (const bool withBody : {false, true}) {
        SCOPED_TRACE(withBody ? "dead replacement" : "new body");
        const std::string name = withBody ? "Rifleman" : "Scout";
        DamageReceiver* d = enemy(name, withBody);
        GameObject* self = d->gameObject();
        const Vector3 position = self->transform().position();
        const Quaternion rotation = self->transform().rotation();
        ASSERT_EQ(enemiesLeft(), 1);

        GameObject* body = d->Kill();
        ASSERT_NE(body, nullptr);
        // Out of the count at once; the enemy object goes at the end of the frame.
        EXPECT_EQ(enemiesLeft(), 0);
        EXPECT_FALSE(self->activeInHierarchy());
        EXPECT_EQ(body->name(), name + " (dead)");
        EXPECT_EQ(body->tag(), "Untagged");
        EXPECT_TRUE(body->activeInHierarchy());
        EXPECT_EQ(body->transform().parent(), &env->transform());
        EXPECT_EQ(body->transform().position(), position);
        EXPECT_LT(Quaternion::Angle(body->transform().rotation(), rotation), 1e-3f);
        EXPECT_NEAR(body->transform().lossyScale().x, 2, 1e-5f);
        if (withBody) {
            ASSERT_NE(body->GetComponent<Text>(), nullptr);
            EXPECT_EQ(body->GetComponent<Text>()->text, "ragdoll");
        }

        // A Ref turns false once its object is destroyed, while the raw pointer self must not be
        // used after the step.
        const Ref<GameObject> bodyRef = body;
        const Ref<GameObject> enemyRef = self;
        step();
        EXPECT_FALSE(enemyRef);
        ASSERT_TRUE(bodyRef);
        EXPECT_EQ(rt().world.findByPath("Env/" + name + " (dead)"), bodyRef.get());
    }
}

TEST_F(DamageReceiverTest, TaggedReplacementIsUntaggedSoTheLevelCanBeCleared) {
    DamageReceiver* d = enemy("Enemy 1", true);
    d->deadReplacement->setTag("Enemy");
    GameObject* body = d->Kill();
    EXPECT_EQ(body->tag(), "Untagged");
    EXPECT_EQ(enemiesLeft(), 0);
}

}  // namespace

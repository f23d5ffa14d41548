// The 24 environments as the generator wrote them: every mode of every level loads, its
// enemies come to life on the mesh, each within reach of the start, an enemy of Green 1
// hears a shot fired behind a wall and comes for the player, and the helicopter of the even
// levels circles overhead by game time without a collider.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "actors/ai.h"
#include "actors/rotater.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/navigation.h"
#include "engine/runtime/runtime.h"
#include "levels/level_selection.h"
#include "platform/camera.h"
#include "platform/kit_weapons.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "play/level_table.h"
#include "support/engine_fixture.h"

namespace {

class LevelContentTest : public EngineTest {
protected:
    void TearDown() override {
        LevelSelection::Gareen = LevelSelection::snow = LevelSelection::desert = 0;
        EngineTest::TearDown();
    }
};

TEST_F(LevelContentTest, EveryModeOfEveryLevelComesAliveWithReachableEnemies) {
    const char* roots[] = {"GreenScene", "snowScene", "DesertScene"};
    const Mode modes[] = {Mode::Green, Mode::Snow, Mode::Desert};
    for (int level = 1; level <= 8; ++level) {
        for (int m = 0; m < 3; ++m) {
            SCOPED_TRACE(std::string(roots[m]) + " " + std::to_string(level));
            LevelSelection::Gareen = m == 0 ? level : 0;
            LevelSelection::snow = m == 1 ? level : 0;
            LevelSelection::desert = m == 2 ? level : 0;
            const std::size_t logged = rt().log.lines().size();
            load("lv-" + std::to_string(level));
            step(60 * 3);
            const std::vector<GameObject*> enemies = GameObject::FindGameObjectsWithTag("Enemy");
            EXPECT_EQ(static_cast<int>(enemies.size()), 3 + level);
            const engine::NavMesh* mesh = rt().service<engine::Navigation>().meshOf(GameObject::Find(roots[m]));
            ASSERT_NE(mesh, nullptr);
            const Vector3 start = levelRow(modes[m], level)->start;
            for (GameObject* e : enemies) {
                AI* ai = e->GetComponent<AI>();
                ASSERT_NE(ai, nullptr) << e->name();
                const AI::State s = ai->state();
                EXPECT_TRUE(s == AI::State::Guarding || s == AI::State::Patrolling || s == AI::State::Hunting ||
                            s == AI::State::Attacking)
                    << e->name() << " " << AI::stateName(s);
                EXPECT_TRUE(ai->agent->isOnNavMesh()) << e->name();
                const engine::NavPath path = mesh->findPath(start, e->transform().position());
                EXPECT_EQ(path.status, engine::NavStatus::Ok) << e->name();
                EXPECT_FALSE(path.partial) << e->name() << " cannot be reached from the start";
            }
            for (std::size_t i = logged; i < rt().log.lines().size(); ++i) {
                EXPECT_NE(rt().log.lines()[i].level, engine::LogLevel::Error) << rt().log.lines()[i].text;
            }
        }
    }
}

TEST_F(LevelContentTest, AGuardInGreenOneHearsAShotBehindTheBarnAndAttacks) {
    LevelSelection::Gareen = 1;
    load("lv-1");
    GameObject* guard = GameObject::Find("GreenScene/Guard 2");
    ASSERT_NE(guard, nullptr);
    // South of the Barn, which stands between the player and Guard 2's post to the north.
    GameObject* player = GameObject::Find("Player Rig/Player");
    player->transform().setPosition({-58.16f, 0.9f, 45.0f});
    step(60 * 2);
    AI* ai = guard->GetComponent<AI>();
    EXPECT_EQ(ai->state(), AI::State::Guarding);
    EXPECT_FALSE(ai->heardPlayer);
    PlayerWeapons* pw = Camera::main()->gameObject()->GetComponentInChildren<PlayerWeapons>();
    ASSERT_NE(pw, nullptr);
    ASSERT_EQ(pw->PullTrigger(), PlayerWeapons::Fire::Fired);
    step(90);
    EXPECT_TRUE(ai->heardPlayer);
    EXPECT_EQ(ai->target.get(), &player->transform());
    EXPECT_NE(ai->state(), AI::State::Guarding);
}

TEST_F(LevelContentTest, TheHelicopterOfAnEvenLevelCirclesOverheadByGameTimeAndBlocksNothing) {
    const char* roots[] = {"GreenScene", "snowScene", "DesertScene"};
    const float dt = 1.0f / 60;
    for (int level : {2, 4, 6, 8}) {
        for (int m = 0; m < 3; ++m) {
            SCOPED_TRACE(std::string(roots[m]) + " " + std::to_string(level));
            LevelSelection::Gareen = m == 0 ? level : 0;
            LevelSelection::snow = m == 1 ? level : 0;
            LevelSelection::desert = m == 2 ? level : 0;
            load("lv-" + std::to_string(level));
            step();
            const std::string path = std::string(roots[m]) + "/Flying Helicopter";
            GameObject* pivot = GameObject::Find(path);
            GameObject* body = GameObject::Find(path + "/Body");
            GameObject* rotor = GameObject::Find(path + "/Body/Main Rotor");
            ASSERT_TRUE(pivot && body && rotor);
            const rotater* turn = pivot->GetComponent<rotater>();
            ASSERT_NE(turn, nullptr);
            EXPECT_NE(turn->xSpeed, 0);
            const Vector3 centre = pivot->transform().position();
            const Vector3 start = body->transform().position();
            const float radius = std::hypot(start.x - centre.x, start.z - centre.z);
            EXPECT_GT(radius, 20);
            EXPECT_GE(start.y, 20);
            EXPECT_LE(start.y, 35);

            // One second: the body has swung xSpeed degrees about the vertical through the
            // centre, at the same height, nose along its path.
            step(60);
            const Vector3 at = body->transform().position();
            const Vector3 expected = centre + Quaternion::AngleAxis(turn->xSpeed * 60 * dt, Vector3::up()) * (start - centre);
            EXPECT_NEAR(Vector3::Distance(at, expected), 0, 0.05f) << at.x << " " << at.z;
            EXPECT_NEAR(at.y, start.y, 1e-3f);
            step();
            const Vector3 path1 = body->transform().position() - at;
            EXPECT_LT(Vector3::Angle(body->transform().forward(), path1), 1.0f);

            // Nothing of it is in the physics world: shots and sight lines go through.
            EXPECT_TRUE(Physics::OverlapSphere(body->transform().position(), 6, ~0u).empty());

            // Paused: the circle stands still, while the rotors turn per frame as they do.
            Time::setTimeScale(0);
            const Vector3 held = body->transform().position();
            const Quaternion spin = rotor->transform().localRotation();
            step(5);  // short of a whole turn of the main rotor (12 degrees a frame)
            EXPECT_EQ(body->transform().position(), held);
            EXPECT_GT(Quaternion::Angle(rotor->transform().localRotation(), spin), 1);
            Time::setTimeScale(1);
        }
    }
}

}  // namespace

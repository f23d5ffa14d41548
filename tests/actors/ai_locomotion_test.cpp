// Locomotion and animation: speed thresholds on both animation paths, moves held during a
// shot, footsteps and the 4 s turn.

#include <cmath>

#include "ai_fixture.h"

namespace {
// Calls SetSpeed, MoveTowards, PlayFootSteps and RotateTowards by hand on enemies made with
// spawned = true, so no spawn or patrol sequence changes the speeds meanwhile. Results are read
// back from the animation state, the agent and the audio log, with step() moving time on by 1/60 s
// a frame. fadingIn asks where a clip's fade is heading, not its present weight, so a pose counts
// in the same frame that SetSpeed picks it.
bool fadingIn(const Animation& anim, const char* clip) {
    const AnimationState* s = anim.state(clip);
    return s && s->enabled && s->fadeTarget == 1;
}
}  // namespace

TEST_F(AiTest, SetSpeedPicksRunWalkOrIdleOnBothAnimationPaths) {
    struct Case {
        float speed;
        const char* pose;  // "run", "walk" or "idle"
    };
    // Both edges are exclusive: 1.01 runs but exactly 1 still walks, and 0.001 walks while 0 and
    // below stand idle.
    const Case cases[] = {{1.01f, "run"}, {1, "walk"}, {0.001f, "walk"}, {0, "idle"}, {-1, "idle"}};
    AI* legacy = enemy("Legacy", {.at = {0, 0, 0}, .spawned = true});
    AI* mecanim = enemy("Mecanim", {.at = {5, 0, 0}, .spawned = true, .mecanim = true});
    for (AI* ai : {legacy, mecanim}) {
        ai->walkStepTime = 0.5f;
        ai->runStepTime = 0.25f;
    }
    step();
    for (const Case& c : cases) {
        const std::string pose = c.pose;
        const float interval = pose == "run" ? 0.25f : pose == "walk" ? 0.5f : -1.0f;
        for (AI* ai : {legacy, mecanim}) {
            ai->SetSpeed(c.speed);
            EXPECT_EQ(ai->stepInterval, interval) << c.speed;
        }
        EXPECT_TRUE(fadingIn(*legacy->AnimationComponent, c.pose)) << c.speed;
        const Animator& an = *mecanim->AnimatorComponent;
        EXPECT_EQ(an.GetBool("Run"), pose == "run") << c.speed;
        EXPECT_EQ(an.GetBool("Walk"), pose == "walk") << c.speed;
        EXPECT_EQ(an.GetBool("Idle"), pose == "idle") << c.speed;
        step();
    }
    // Standing while a shot's hold lasts keeps the animator out of idle.
    mecanim->attackTime = Time::time() + 1;
    // The loop ended on -1 with Idle true, so SetSpeed has to clear the flag here, not just leave
    // it alone.
    mecanim->SetSpeed(0);
    EXPECT_FALSE(mecanim->AnimatorComponent->GetBool("Idle"));
    // With attackTime in the past, the unfinished attack alone must keep Idle off.
    mecanim->attackTime = Time::time() - 1;
    mecanim->attackFinished = false;
    mecanim->SetSpeed(0);
    EXPECT_FALSE(mecanim->AnimatorComponent->GetBool("Idle"));
}

TEST_F(AiTest, MoveTowardsDuringAShotLeavesTheAgentAlone) {
    AI* ai = enemy("Soldier", {.at = {0, 0, 0}, .spawned = true});
    step(5);
    ai->agent->Stop();  // as an attack or an idle guard leaves it
    ai->speedAmt = 3;
    ai->MoveTowards({10, 0, 0});
    EXPECT_LT(flat(ai->agent->destination(), {10, 0, 0}), 0.3f);
    EXPECT_EQ(ai->agent->speed, 3);
    EXPECT_FALSE(ai->agent->isStopped()) << "a move sends a stopped agent on again";

    // The new speed and point differ from the first move's, so whatever leaks through shows: the
    // agent must keep 3 and (10, 0, 0).
    ai->attackFinished = false;
    ai->speedAmt = 6;
    ai->MoveTowards({-10, 0, 5});
    EXPECT_LT(flat(ai->agent->destination(), {10, 0, 0}), 0.3f);
    EXPECT_EQ(ai->agent->speed, 3);
    EXPECT_EQ(ai->stepInterval, 1) << "no SetSpeed either";
}

TEST_F(AiTest, FootstepsFollowTheStepIntervalAndNeedClips) {
    AI* ai = enemy("Walker", {.at = {0, 0, 0}, .spawned = true});
    AI* silent = enemy("Silent", {.at = {5, 0, 0}, .spawned = true});
    ai->footSteps = {rt().assets.clip("footstep")};
    step();
    for (AI* a : {ai, silent}) {
        a->startSequence(a->PlayFootSteps());
        a->SetSpeed(0.5f);  // walking, walkStepTime 1
    }
    // Empties the log, so only plays from the five seconds below are counted.
    rt().audio.take();
    std::vector<float> times;
    for (int i = 0; i < 60 * 5; ++i) {
        step();
        for (const auto& play : rt().audio.take()) {
            EXPECT_EQ(play.path, ai->gameObject()->path());
            EXPECT_EQ(play.clip, "footstep");
            times.push_back(Time::time());
        }
    }
    ASSERT_GE(times.size(), 4u);
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_GT(times[i] - times[i - 1], 1.0f);
        // At 60 frames a second the upper bound is 1.025 s: one frame of lateness plus half a
        // frame for rounding.
        EXPECT_LE(times[i] - times[i - 1], 1.0f + 1.5f / 60) << "the first frame past the interval";
    }
    EXPECT_EQ(silent->stepTime, 0);

    // Standing sets the interval to -1, which must mean silence and not an interval that has
    // already run out.
    ai->SetSpeed(0);
    step(120);
    EXPECT_TRUE(rt().audio.take().empty());
}

TEST_F(AiTest, RotateTowardsStopsTheEnemyAndTurnsForFourSeconds) {
    struct Case {
        Vector3 point;
        float yaw;
    };
    for (const Case c : {Case{{10, 0, 0}, 90}, Case{{0, 0, 10}, 0}}) {
        AI* ai = enemy("Turner", {.at = {0, 0, 0}, .spawned = true});
        step(5);
        ai->speedAmt = 3;
        ai->MoveTowards({0, 0, -10});
        // The sequence runs up to its first wait inside startSequence, so the checks below need no
        // step.
        const SequenceHandle h = ai->startSequence(ai->RotateTowards(c.point));
        EXPECT_TRUE(ai->turning);
        EXPECT_TRUE(ai->agent->isStopped());
        EXPECT_EQ(ai->stepInterval, -1);
        // 230 frames are 3.83 s, still inside the turn; the 15 below make 4.08 s, just past it.
        step(60 * 3 + 50);
        EXPECT_TRUE(ai->turning) << c.yaw;
        EXPECT_NEAR(ai->transform().eulerAngles().y, c.yaw, 0.5f);
        EXPECT_NEAR(ai->transform().eulerAngles().x, 0, 1e-3f);
        step(15);
        EXPECT_FALSE(ai->turning) << c.yaw;
        EXPECT_FALSE(h.running());
        GameObject::Destroy(ai->gameObject());
        step();
    }
}

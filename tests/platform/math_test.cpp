/*
 * Pins down the conventions that callers of the math types rely on: rotation order and handedness,
 * the ranges angles are reported in, clamping, rounding, and what happens on degenerate input.
 * Most tests walk a table of inputs with results worked out by hand and compare through shared
 * tolerance helpers. Rotations are compared by the angle between them, because a quaternion and
 * its negation are the same rotation. The smoothing tests feed position and velocity from one step
 * into the next, so there the order of calls matters; the tests themselves share no changing
 * state.
 */
#include "platform/math.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

// Makes a failed check print the components, where GoogleTest would otherwise show the raw bytes
// of a type it cannot stream.
static std::ostream& operator<<(std::ostream& os, Vector3 v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

namespace {

// In degrees, as are the angles compared with it.
constexpr float kAngleTol = 0.01f;

void expectVecNear(Vector3 actual, Vector3 expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol) << actual;
    EXPECT_NEAR(actual.y, expected.y, tol) << actual;
    EXPECT_NEAR(actual.z, expected.z, tol) << actual;
}

// Same Euler angles, modulo 360, and each read-back in [0, 360).
void expectEulerNear(Vector3 actual, Vector3 expected) {
    // DeltaAngle sees no difference between 0 and 360, so the range has to be checked on its own.
    for (float c : {actual.x, actual.y, actual.z}) {
        EXPECT_GE(c, 0.0f) << actual;
        EXPECT_LT(c, 360.0f) << actual;
    }
    EXPECT_NEAR(Mathf::DeltaAngle(actual.x, expected.x), 0.0f, kAngleTol) << actual;
    EXPECT_NEAR(Mathf::DeltaAngle(actual.y, expected.y), 0.0f, kAngleTol) << actual;
    EXPECT_NEAR(Mathf::DeltaAngle(actual.z, expected.z), 0.0f, kAngleTol) << actual;
}

// readBack may name the same rotation by different angles: 120 degrees of pitch comes back as {60,
// 180, 180}.
struct EulerCase {
    Vector3 in;
    Vector3 readBack;
};

// Angles wrap into range one by one where they can: {350, 720, -30} gives yaw 720 - 720 = 0 and
// roll -30 + 360 = 330. At pitch 90 roll is taken from yaw, 30 - 20 = 10; at pitch -90 it is
// added, 30 + 20 = 50. The read-back roll is 0 in both cases.
const EulerCase kEulerCases[] = {
    {{0, 0, 0}, {0, 0, 0}},
    {{0, -180, 0}, {0, 180, 0}},
    {{0, 180, 0}, {0, 180, 0}},
    {{0, 312.12f, 0}, {0, 312.12f, 0}},
    {{-80, 0, 0}, {280, 0, 0}},
    {{30, 0, 0}, {30, 0, 0}},
    {{30, 312.12f, 0}, {30, 312.12f, 0}},
    {{-80, -180, 0}, {280, 180, 0}},
    {{0, 0, -180}, {0, 0, 180}},
    {{10, 90, 5}, {10, 90, 5}},
    {{350, 720, -30}, {350, 0, 330}},
    {{0, -1e-5f, 0}, {0, 0, 0}},  // 359.99999 must not read back as 360
    // Pitch past vertical is the same rotation as a smaller pitch, turned round.
    {{180, 0, 0}, {0, 180, 180}},
    {{120, 0, 0}, {60, 180, 180}},
    // Gimbal lock: yaw and roll fold into yaw.
    {{90, 30, 0}, {90, 30, 0}},
    {{90, 30, 20}, {90, 10, 0}},
    {{-90, 30, 20}, {270, 50, 0}},
};

TEST(QuaternionEuler, ReadsBackNormalisedAngles) {
    for (const EulerCase& c : kEulerCases) {
        SCOPED_TRACE(::testing::Message() << "Euler" << c.in);
        Quaternion q = Quaternion::Euler(c.in);
        Vector3 e = q.eulerAngles();
        expectEulerNear(e, c.readBack);
        // Building the rotation again from the angles read back shows that they still describe the
        // same turn, whatever the table says.
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(e), q), kAngleTol);
    }
}

TEST(QuaternionEuler, RoundTripsAcrossTheSphere) {
    // All triples of these 14 values are tried, 2744 in all. 89.99 and 90.01 lie on either side of
    // the vertical pitch, where yaw and roll stop being separable.
    const float angles[] = {-180, -135, -89.99f, -45, -10, 0, 10, 45, 89.99f, 90, 90.01f, 135, 180, 312.12f};
    for (float x : angles) {
        for (float y : angles) {
            for (float z : angles) {
                SCOPED_TRACE(::testing::Message() << "Euler(" << x << ", " << y << ", " << z << ")");
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 e = q.eulerAngles();
                for (float c : {e.x, e.y, e.z}) {
                    // ASSERT ends the test at the first bad triple, which keeps one fault from
                    // printing thousands of failures.
                    ASSERT_GE(c, 0.0f);
                    ASSERT_LT(c, 360.0f);
                }
                // The rotations are compared and not the angles, since several triples can
                // describe one rotation. The tolerance is wider than kAngleTol to allow for
                // pitches close to vertical.
                ASSERT_LT(Quaternion::Angle(Quaternion::Euler(e), q), 0.05f) << e;
            }
        }
    }
}

TEST(QuaternionEuler, AppliesRollThenPitchThenYaw) {
    Vector3 e{10, 90, 5};
    // In a product the right-hand factor acts first, so the roll about forward stands last and the
    // yaw about up stands first.
    Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up()) * Quaternion::AngleAxis(e.x, Vector3::right()) *
                          Quaternion::AngleAxis(e.z, Vector3::forward());
    EXPECT_LT(Quaternion::Angle(Quaternion::Euler(e), composed), kAngleTol);
    // Roll leaves forward alone; the pitch tips it down, after the yaw to +X.
    float c = std::cos(10 * Mathf::Deg2Rad), s = std::sin(10 * Mathf::Deg2Rad);
    // Pitch takes (0, 0, 1) to (0, -s, c), then the yaw of 90 turns +Z into +X, giving (c, -s, 0),
    // about (0.985, -0.174, 0).
    expectVecNear(Quaternion::Euler(e) * Vector3::forward(), {c, -s, 0});
}

// The last three fields are where the rotation takes the +Z, +X and +Y axes.
struct DirectionCase {
    Vector3 euler;
    Vector3 forward, right, up;
};

TEST(QuaternionRotate, TurnsTheBasisOfCommonRotations) {
    const float c30 = std::cos(30 * Mathf::Deg2Rad);
    // In the last row the pitch of 30 takes up to (0, c30, 0.5), and the yaw of 90 then moves the
    // Z part to X: (0.5, c30, 0). A sign or order mistake shows up in at least one axis.
    const DirectionCase cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, -90, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 180, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},  // positive pitch looks down
        {{-90, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        {{30, 90, 0}, {c30, -0.5f, 0}, {0, 0, -1}, {0.5f, c30, 0}},
    };
    for (const DirectionCase& d : cases) {
        SCOPED_TRACE(::testing::Message() << "Euler" << d.euler);
        Quaternion q = Quaternion::Euler(d.euler);
        expectVecNear(q * Vector3::forward(), d.forward);
        expectVecNear(q * Vector3::right(), d.right);
        expectVecNear(q * Vector3::up(), d.up);
    }
}

TEST(QuaternionRotate, ComposesAndInverts) {
    Quaternion a = Quaternion::Euler(20, 70, -15), b = Quaternion::Euler(-35, 10, 50);
    Vector3 v{1, -2, 3};
    // b acts first, then a. The tolerance is looser than the default because rounding builds up
    // over several rotations of a vector longer than 1.
    expectVecNear((a * b) * v, a * (b * v), 1e-4f);
    expectVecNear(Quaternion::Inverse(a) * (a * v), v, 1e-4f);
    // Inverse stays right for a quaternion that was never normalised.
    Quaternion scaled{a.x * 2, a.y * 2, a.z * 2, a.w * 2};
    // Doubling every component makes the squared length 4. Flipping the signs of x, y and z alone
    // would give w = 4 here; dividing by the squared length as well brings it to 1.
    Quaternion one = scaled * Quaternion::Inverse(scaled);
    EXPECT_NEAR(one.w, 1, 1e-5f);
    expectVecNear({one.x, one.y, one.z}, Vector3::zero());
}

TEST(QuaternionLookRotation, MatchesTheRotationItLooksAlong) {
    const Vector3 eulers[] = {{0, 0, 0}, {0, 90, 0}, {0, 180, 0}, {30, 312.12f, 0}, {-80, 45, 0}, {10, 90, 5},
                              {45, -120, 170}};
    for (Vector3 e : eulers) {
        SCOPED_TRACE(::testing::Message() << "Euler" << e);
        Quaternion q = Quaternion::Euler(e);
        // The factor 5 shows that the length of forward does not matter. The up vector carries the
        // roll, so the result must match q fully and not just in where it faces.
        Quaternion look = Quaternion::LookRotation(q * Vector3::forward() * 5.0f, q * Vector3::up());
        EXPECT_LT(Quaternion::Angle(look, q), kAngleTol);
    }
}

TEST(QuaternionLookRotation, KeepsUpAsCloseAsPossible) {
    // Taking the part along forward, 0.3, out of the up vector leaves (0, 1, 0), which is the up
    // expected below.
    Quaternion q = Quaternion::LookRotation({1, 0, 0}, {0.3f, 1, 0});
    expectVecNear(q * Vector3::forward(), {1, 0, 0});
    expectVecNear(q * Vector3::up(), {0, 1, 0});
}

TEST(QuaternionLookRotation, DegenerateInputsStayUsable) {
    // A zero vector gives no direction to face, so no rotation is expected in place of NaN.
    Quaternion zero = Quaternion::LookRotation(Vector3::zero());
    EXPECT_LT(Quaternion::Angle(zero, Quaternion::identity()), kAngleTol);

    // Forward along up: still faces forward, with a unit, finite rotation.
    const Vector3 forwards[] = {{0, 1, 0}, {0, -3, 0}, {0, 0, -1}};
    // Paired with forwards by index; each pair is parallel or opposite. Such an up leaves the roll
    // undetermined, so the loop checks the unit length and the facing direction and nothing about
    // up.
    const Vector3 ups[] = {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(::testing::Message() << "forward" << forwards[i]);
        Quaternion q = Quaternion::LookRotation(forwards[i], ups[i]);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        expectVecNear(q * Vector3::forward(), forwards[i].normalized());
    }
}

TEST(QuaternionSlerp, ClampsAndTakesTheShortArc) {
    Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    // A t outside 0 to 1 stops at the nearer end: -1 gives yaw 0, and 2 gives 90 and not 180.
    const struct {
        float t, yaw;
    } cases[] = {{0, 0}, {0.5f, 45}, {1, 90}, {-1, 0}, {2, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "t=" << c.t);
        EXPECT_LT(Quaternion::Angle(Quaternion::Slerp(a, b, c.t), Quaternion::Euler(0, c.yaw, 0)), kAngleTol);
    }
    // The same end rotation with every sign flipped: halfway is still 45, not 135.
    Quaternion flipped{-b.x, -b.y, -b.z, -b.w};
    EXPECT_LT(Quaternion::Angle(Quaternion::Slerp(a, flipped, 0.5f), Quaternion::Euler(0, 45, 0)), kAngleTol);
}

TEST(QuaternionAngle, IsTheShortestTurnInDegrees) {
    Quaternion yaw90 = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), yaw90), 90, kAngleTol);
    // A yaw of 270 is the same as -90, so the short way is 90.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 270, 0)), 90, kAngleTol);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, -10, 0)), 20, kAngleTol);
    EXPECT_NEAR(Quaternion::Angle(yaw90, {-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w}), 0, kAngleTol);

    Quaternion step = Quaternion::RotateTowards(Quaternion::identity(), yaw90, 30);
    EXPECT_NEAR(Quaternion::Angle(step, Quaternion::Euler(0, 30, 0)), 0, kAngleTol);
    // The permitted 200 degrees exceed the 90 that remain, so the step ends on the target without
    // passing it.
    EXPECT_EQ(Quaternion::RotateTowards(Quaternion::identity(), yaw90, 200), yaw90);
}

TEST(Vector3Angle, IsUnsignedDegreesAndZeroForTinyVectors) {
    // For the slope of 1e-3 the cosine is just 5e-7 below 1, about eight float steps, too coarse
    // to recover the angle within the 1e-4 allowed. A vector of length 1e-6 counts as having no
    // direction, so its angle is 0 although geometry would say 90.
    const struct {
        Vector3 a, b;
        float degrees;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 90},
        {{0, 1, 0}, {1, 0, 0}, 90},
        {{1, 0, 0}, {1, 0, 0}, 0},
        {{1, 0, 0}, {-1, 0, 0}, 180},
        {{1, 0, 0}, {1, 1, 0}, 45},
        {{2, 0, 0}, {0, 0, 5}, 90},
        {{1, 0, 0}, {1, 1e-3f, 0}, 0.0572958f},  // small angles stay accurate
        {{0, 0, 0}, {1, 0, 0}, 0},
        {{1e-6f, 0, 0}, {0, 1, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " to " << c.b);
        EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.degrees, 1e-4f);
    }
}

TEST(Vector3Basics, NormalisesMovesAndLerpsWithoutOvershoot) {
    expectVecNear(Vector3{3, 4, 0}.normalized(), {0.6f, 0.8f, 0});
    expectVecNear(Vector3{0, 0, 1e-4f}.normalized(), {0, 0, 1});
    // Length 1e-4 is still normalised above, but 1e-6 is treated as zero, so callers must expect a
    // zero vector and not a unit one.
    EXPECT_EQ(Vector3(0, 0, 1e-6f).normalized(), Vector3::zero());

    // The distance is 5, so a step of 2 covers two fifths of it: (1.2, 1.6, 0).
    expectVecNear(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 2), {1.2f, 1.6f, 0});
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 10), Vector3(3, 4, 0));
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 1.5f), Vector3(2, 4, 6));

    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    // The step is a size without a sign; the direction comes from the target.
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
}

// velocity is the speed at the first step, from a position of 0; dt is the length of each step.
struct DampCase {
    float target, velocity, smoothTime, dt;
};

TEST(SmoothDamp, ConvergesWithoutPassingTheTarget) {
    const DampCase cases[] = {
        {10, 0, 0.3f, 1 / 60.0f},
        {10, 100, 0.3f, 1 / 60.0f},  // launched hard at the target
        {10, 0, 0.1f, 0.5f},         // frame much longer than the smooth time
        {-5, 0, 0, 1 / 30.0f},       // zero smooth time is clamped, not divided by
    };
    for (const DampCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "target " << c.target << " v0 " << c.velocity << " smooth "
                                          << c.smoothTime << " dt " << c.dt);
        float pos = 0, vel = c.velocity;
        for (int i = 0; i < 600; ++i) {
            pos = Mathf::SmoothDamp(pos, c.target, vel, c.smoothTime, c.dt);
            // The sign factor lets one bound serve both directions: for target -5, a position of
            // -4 becomes 4, which must stay at or below 5. There is no slack, so the slightest
            // overshoot fails.
            ASSERT_LE(pos * (c.target > 0 ? 1 : -1), std::abs(c.target)) << "step " << i;
        }
        EXPECT_NEAR(pos, c.target, 1e-3f);
        EXPECT_NEAR(vel, 0, 1e-2f);

        // The same case in three dimensions, with components of mixed sign and size. The starting
        // velocity points straight at the target, so any overshoot lies along that line.
        Vector3 target{c.target, -c.target, 2 * c.target}, p{};
        Vector3 v = target.normalized() * c.velocity;
        for (int i = 0; i < 600; ++i) {
            p = Vector3::SmoothDamp(p, target, v, c.smoothTime, c.dt);
            // The dot product grows with progress along the line to the target and equals the
            // squared length on arrival. The slack covers float rounding, as that square reaches
            // 600 here.
            ASSERT_LE(Vector3::Dot(p, target), target.sqrMagnitude() + 1e-3f) << "step " << i;
        }
        expectVecNear(p, target, 1e-3f);
    }
}

TEST(SmoothDamp, RespectsMaxSpeedAndPausedFrames) {
    float pos = 0, vel = 0;
    // Sixty steps of 1/60 make one second, so a top speed of 2 allows about 2 units of travel
    // towards 100. The bounds below show that it moved and that the cap held.
    for (int i = 0; i < 60; ++i) pos = Mathf::SmoothDamp(pos, 100, vel, 0.2f, 1 / 60.0f, 2);
    EXPECT_GT(pos, 1.0f);
    EXPECT_LE(pos, 2.05f);

    // timeScale 0 gives dt 0: nothing moves, nothing turns into NaN.
    float still = Mathf::SmoothDamp(pos, 100, vel, 0.2f, 0);
    EXPECT_EQ(still, pos);
    float atTarget = 5, v0 = 0;
    // Already on the target with dt 0, a velocity taken as distance over time would be 0 / 0. NaN
    // equals nothing, not even itself, so these equality checks would fail on it.
    EXPECT_EQ(Mathf::SmoothDamp(atTarget, 5, v0, 0.2f, 0), 5);
    EXPECT_EQ(v0, 0);
    Vector3 vv{};
    EXPECT_EQ(Vector3::SmoothDamp({1, 1, 1}, {1, 1, 1}, vv, 0.2f, 0), Vector3(1, 1, 1));
}

TEST(SmoothDamp, StaysOnTargetOnceThere) {
    // A step can land exactly on the target with velocity left over; the next frame
    // starts on the target and must not drift off it.
    float vel = 4.5f;
    EXPECT_EQ(Mathf::SmoothDamp(10, 10, vel, 0.3f, 1 / 60.0f), 10);
    EXPECT_EQ(vel, 0);
    // The opposite sign is tried as well, since the leftover velocity may point either way.
    vel = -4.5f;
    EXPECT_EQ(Mathf::SmoothDamp(10, 10, vel, 0.3f, 1 / 60.0f), 10);
    Vector3 v{4.5f, 0, 0};
    EXPECT_EQ(Vector3::SmoothDamp({10, 0, 0}, {10, 0, 0}, v, 0.3f, 1 / 60.0f), Vector3(10, 0, 0));
    EXPECT_EQ(v, Vector3::zero());
}

TEST(SmoothDamp, AngleGoesTheShortWayRound) {
    float angle = 350, vel = 0;
    for (int i = 0; i < 300; ++i) {
        angle = Mathf::SmoothDampAngle(angle, 10, vel, 0.2f, 1 / 60.0f);
        // From 350 the short way to 10 is up through 360, so the value climbs towards 370 and is
        // not wrapped on the way. Falling below 350 would mean it had set off on the long way
        // round.
        ASSERT_GE(angle, 350.0f) << "step " << i;
    }
    EXPECT_NEAR(Mathf::DeltaAngle(angle, 10), 0, 1e-3f);
    // Halfway along the 20 degrees from 350 is 360, which is the same angle as 0.
    EXPECT_NEAR(Mathf::DeltaAngle(Mathf::LerpAngle(350, 10, 0.5f), 0), 0, 1e-4f);
}

TEST(MathfRounding, RoundToIntHalvesToEven) {
    // 8388609 is 2^23 + 1, where floats are whole numbers 1 apart: adding 0.5 would round to
    // 8388610. Values beyond the int range stop at its ends, since converting them directly is
    // undefined in C++.
    const struct {
        float v;
        int expected;
    } cases[] = {
        {0.5f, 0},        {1.5f, 2},          {2.5f, 2},         {-0.5f, 0},  {-1.5f, -2}, {-2.5f, -2},
        {45.6f, 46},      {45.4f, 45},        {-45.6f, -46},     {0.49999997f, 0},  // floor(v + 0.5f) gives 1
        {8388609.0f, 8388609},  {1e20f, INT_MAX}, {-1e20f, INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(Mathf::RoundToInt(c.v), c.expected) << c.v;
}

TEST(MathfAngles, DeltaAngleIsInHalfOpenRange) {
    // The range is above -180 up to and including 180, so half a turn is +180 whichever end it
    // starts from. From 0 to -181 the result is -181 + 360 = 179, while -179.99 is inside the
    // range and stays as it is.
    const struct {
        float current, target, expected;
    } cases[] = {
        {0, 180, 180}, {180, 0, 180}, {10, 350, -20},  {350, 10, 20},      {0, 540, 180},
        {-180, 180, 0}, {0, -181, 179}, {720, 0, 0},   {1080.5f, 0, -0.5f}, {0, -179.99f, -179.99f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-3f) << c.current << " to " << c.target;
    }
}

}  // namespace

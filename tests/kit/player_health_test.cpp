// The kit's player health: the health image, the published hit points, the death report
// and the fade to black.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/kit.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace {

// Drives the kit's player health through damage and stepped frames, and compares what it publishes
// with what it shows. A hit goes in through ApplyDamage; the results come out as hit points, the
// fill of the bar, a static copy of the hit points, a bool behind a static pointer, and a fade
// object that lives for a few seconds. The pointer outlives a test, so the fixture borrows it and
// gives it back. Most checks are about timing, so seconds are turned into whole frames first.
constexpr int kFps = 60;  // the fixture's fixed frame time

// Rounds to the nearest frame, since a product such as 1.05f * 60 may land just under 63 and a
// plain cast would then lose a frame.
int frames(float seconds) { return static_cast<int>(std::lround(seconds * kFps)); }

class PlayerHealthTest : public EngineTest {
protected:
    // The base set-up comes first because make() needs the running engine. The report pointer is
    // then aimed at this fixture's own flag, so a test sees reports without touching the game's.
    void SetUp() override {
        EngineTest::SetUp();
        savedReport_ = PlayerHealth::deathReport;
        PlayerHealth::deathReport = &reported;
        bar = make("Bar")->AddComponent<Image>();
        health = make("Player")->AddComponent<PlayerHealth>();
        health->healthImage = bar;
    }
    void TearDown() override {
        // The static pointer must stop pointing at `reported` before this fixture object is
        // destroyed, or a later report would write to a dead member.
        PlayerHealth::deathReport = savedReport_;
        EngineTest::TearDown();
    }

    GameObject* fade() { return health->fadeObject(); }
    float fadeAlpha() { return fade()->GetComponent<Image>()->color.a; }

    bool reported = false;
    Image* bar = nullptr;
    PlayerHealth* health = nullptr;

private:
    bool* savedReport_ = nullptr;
};

TEST_F(PlayerHealthTest, FillAndPublishedHitPointsFollowTheDamageEveryFrame) {
    struct Case {
        float damage;
        float hitPoints;  // after it
        float fill;
    };
    const Case cases[] = {
        {25, 75, 0.75f},
        {-10, 75, 0.75f},  // no healing through damage
        {std::numeric_limits<float>::quiet_NaN(), 75, 0.75f},
        {0, 75, 0.75f},
        {74.5f, 0.5f, 0.005f},
        {10, 0, 0},  // never below 0
        {10, 0, 0},  // dead: takes no more
    };
    // The rows share one player and add up: 25 off leaves 75, the three rows after it change
    // nothing, and 74.5 more leaves 0.5, a fill of 0.005. Reordering them changes the expected
    // values.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        health->ApplyDamage(c.damage);
        step();
        EXPECT_FLOAT_EQ(health->hitPoints, c.hitPoints);
        EXPECT_FLOAT_EQ(bar->fillAmount(), c.fill);
        EXPECT_FLOAT_EQ(PlayerHealth::reamingHalth, c.hitPoints);
    }
    EXPECT_TRUE(health->dead());
}

TEST_F(PlayerHealthTest, FillOfOneHundredthOrLessReportsHalfASecondLater) {
    struct Case {
        float hitPoints;
        bool reports;
    };
    const Case cases[] = {{1.0f, true}, {0.5f, true}, {1.1f, false}, {50, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hitPoints);
        reported = false;
        PlayerHealth* h = make("Player " + std::to_string(c.hitPoints))->AddComponent<PlayerHealth>();
        h->hitPoints = c.hitPoints;
        step();
        // One step and then the delay less one frame must pass in silence; for half a second that
        // is 1 + 29 frames. Two more steps go just past the delay, which pins the report to within
        // a couple of frames.
        step(frames(PlayerHealth::kReportDelay) - 1);
        EXPECT_FALSE(reported) << "too early";
        step(2);
        EXPECT_EQ(reported, c.reports);
        EXPECT_FALSE(h->dead());
        EXPECT_EQ(h->fadeObject(), nullptr);
        GameObject::Destroy(h->gameObject());
        step();
    }
}

TEST_F(PlayerHealthTest, DeathFadesToBlackOverTwoSecondsHoldsOneThenReportsAndRemovesTheFade) {
    const std::string scene = rt().scenes.activeName();
    health->ApplyDamage(100);
    ASSERT_TRUE(health->dead());
    ASSERT_NE(fade(), nullptr);
    GameObject* veil = fade();
    auto* rect = veil->GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->screenRect().width, 1280);
    EXPECT_EQ(rect->screenRect().height, 720);
    EXPECT_FALSE(veil->GetComponent<Image>()->raycastTarget);
    EXPECT_FLOAT_EQ(fadeAlpha(), 0);

    // The waits add up from the moment of death: 60 frames give half of the fade, 123 (2.05 s)
    // full black, 174 (2.9 s) the hold, and 186 (3.1 s) is past the end.
    step(frames(1));
    EXPECT_NEAR(fadeAlpha(), 0.5f, 0.02f);
    // The fill went to 0 at once, so the low-fill report has come already.
    EXPECT_TRUE(reported);
    // Cleared so that the report at the end of the fade can be told from the low-fill one.
    reported = false;

    step(frames(1.05f));
    EXPECT_FLOAT_EQ(fadeAlpha(), 1);
    step(frames(0.85f));  // 2.9 s: still holding black
    ASSERT_NE(fade(), nullptr);
    EXPECT_FALSE(reported);
    step(frames(0.2f));
    EXPECT_TRUE(reported);
    EXPECT_EQ(fade(), nullptr);
    EXPECT_EQ(rt().world.findByPath("Death Fade"), nullptr);
    // The level is the game's to leave: nothing was reloaded.
    EXPECT_FALSE(rt().scenes.hasPending());
    EXPECT_EQ(rt().scenes.activeName(), scene);
}

TEST_F(PlayerHealthTest, FadeEndsAndReportsEvenWhileTheGameIsFrozen) {
    health->ApplyDamage(1000);
    Time::setTimeScale(0);
    step(frames(PlayerHealth::kFadeSeconds + PlayerHealth::kFadeHoldSeconds) + 3);
    // The delayed low-fill report counts scaled time and waits; the fade does not.
    EXPECT_TRUE(reported);
    EXPECT_EQ(fade(), nullptr);
}

TEST_F(PlayerHealthTest, SwitchingThePlayerOffMidFadeTakesTheFadeAway) {
    health->ApplyDamage(100);
    step(frames(1));
    ASSERT_NE(fade(), nullptr);
    GameObject* veil = fade();
    health->gameObject()->SetActive(false);
    // No step runs after SetActive, so the fade has to go within that call and not on a later
    // frame.
    EXPECT_FALSE(veil->activeInHierarchy());
    EXPECT_EQ(fade(), nullptr);
}

TEST_F(PlayerHealthTest, NoReportTargetReportsNothingAndStillFades) {
    PlayerHealth::deathReport = nullptr;
    health->ApplyDamage(100);
    step(frames(3.1f));
    EXPECT_FALSE(reported);
    EXPECT_EQ(fade(), nullptr);
}

}  // namespace

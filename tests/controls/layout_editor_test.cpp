// The layout editor: placing the buttons when it opens, selecting, dragging with the
// on-screen test, and the stored format of the positions.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "controls/mousedrag.h"
#include "flow/pref_keys.h"
#include "layout_fixture.h"
#include "platform/time.h"

namespace {

using namespace prefkeys;

TEST_F(LayoutTest, FirstOpeningKeepsTheScreensPlacesAndCapturesThemOnce) {
    openEditor();
    EXPECT_EQ(f(std::string(kChoice)), 0);
    for (int k = 0; k < 7; ++k) {
        EXPECT_VEC3_NEAR(pos(button(k)), kPlaces[k]);
        EXPECT_FALSE(stored(buttonMarker(k))) << k;
        EXPECT_EQ(f(buttonDefaultX(k)), kPlaces[k].x) << k;
        EXPECT_EQ(f(buttonDefaultY(k)), kPlaces[k].y) << k;
        EXPECT_EQ(f(buttonDefaultZ(k)), kPlaces[k].z) << k;
    }
    EXPECT_EQ(f(std::string(kReset)), 1);
    EXPECT_EQ(logCount("Something"), 1);

    // Later openings capture nothing, even with a button moved meanwhile.
    drag(button(1), {-40, -20}, 2);
    const Vector3 moved = pos(button(1));
    ASSERT_NE(moved.x, kPlaces[1].x);
    openEditor();
    EXPECT_EQ(logCount("Nothing"), 1);
    EXPECT_EQ(logCount("Something"), 1);
    EXPECT_EQ(f(buttonDefaultX(1)), kPlaces[1].x);
    EXPECT_VEC3_NEAR(pos(button(1)), moved);
}

// Each index writes its own four keys, values and marker, and nothing of another index.
TEST_F(LayoutTest, DraggingStoresExactlyTheSelectedButtonsKeys) {
    openEditor();
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        const std::vector<std::string> before = floatKeys("Button");
        drag(button(k), {-30, -20}, 3);
        const Vector3 p = pos(button(k));
        EXPECT_VEC3_NEAR(p, kPlaces[k] + Vector3(-20, -40.0f / 3, 0));  // the first move is the drag's start
        EXPECT_EQ(f(buttonX(k)), p.x);
        EXPECT_EQ(f(buttonY(k)), p.y);
        EXPECT_EQ(f(buttonZ(k)), p.z);
        EXPECT_EQ(f(buttonMarker(k)), 1);
        const std::vector<std::string> after = floatKeys("Button");
        std::set<std::string> added(after.begin(), after.end());
        for (const std::string& key : before) added.erase(key);
        EXPECT_EQ(added, (std::set<std::string>{buttonX(k), buttonY(k), buttonZ(k), buttonMarker(k)}));
    }
    EXPECT_FALSE(buttonset::move);
    EXPECT_EQ(logCount("Begin Drag"), 7);
    EXPECT_EQ(logCount("End Drag"), 7);
}

// A marker of 1 in the file always has its values beside it: the frame's writes land together.
TEST_F(LayoutTest, StoredPositionReachesTheFileWithItsMarker) {
    openEditor();
    const Vector2 c = centre(button(3));
    down(c);
    moveTo(c + Vector2(5, 5));
    moveTo(c + Vector2(25, 15));
    engine::PrefsStore file;
    ASSERT_TRUE(file.open(tempDir() + "/prefs.sqlite3").ok);
    EXPECT_EQ(file.getFloat(buttonMarker(3)), 1);
    EXPECT_EQ(file.getFloat(buttonX(3)), kPlaces[3].x + 20);
    EXPECT_EQ(file.getFloat(buttonY(3)), kPlaces[3].y + 10);
    EXPECT_TRUE(file.hasKey(buttonZ(3)));
    file.close();
    up(c + Vector2(25, 15));
}

TEST_F(LayoutTest, MarkersCountOnlyWhenExactlyOne) {
    for (float marker : {1.0f, 0.0f, 0.999f, 2.0f, 11.0f}) {
        SCOPED_TRACE(marker);
        PlayerPrefs::SetFloat(buttonX(3), 500);
        PlayerPrefs::SetFloat(buttonY(3), 400);
        PlayerPrefs::SetFloat(buttonZ(3), 0);
        PlayerPrefs::SetFloat(buttonMarker(3), marker);
        openEditor();
        EXPECT_VEC3_NEAR(pos(button(3)), marker == 1 ? Vector3(500, 400, 0) : kPlaces[3]);
    }
}

TEST_F(LayoutTest, OnScreenTestCountsLeftAndBottomEdgesInRightAndTopOut) {
    GameObject* go = make("Box");
    auto* rect = go->AddComponent<RectTransform>();
    rect->size = {100, 50};
    rect->pivot = {0, 0};
    struct Case {
        Vector3 corner;  // bottom-left
        bool inside;
    };
    const Case cases[] = {
        {{0, 0, 0}, true},           {{1180, 670, 0}, false},   // top-right corner at (1280, 720)
        {{1179.9f, 0, 0}, true},     {{1180, 0, 0}, false},     // right edge exactly on x = width
        {{0, 669.9f, 0}, true},      {{0, 670, 0}, false},      // top edge exactly on y = height
        {{-0.01f, 10, 0}, false},    {{10, -0.01f, 0}, false},
        {{600, 300, -500}, true},                               // z does not matter
    };
    for (const Case& c : cases) {
        go->transform().setPosition(c.corner);
        EXPECT_EQ(mousedrag::IsRectTransformInsideSreen(*rect), c.inside) << c.corner.x << "," << c.corner.y;
    }
    // Scale counts: the same place fits at half size.
    go->transform().setPosition({1200, 0, 0});
    go->transform().setLocalScale({0.5f, 0.5f, 1});
    EXPECT_TRUE(mousedrag::IsRectTransformInsideSreen(*rect));

    // The screen is the running game's canvas, not a fixed size: a 4:3 screen's is as wide
    // as the reference layout and taller.
    engine::RuntimeConfig square;
    square.screenWidth = 800;
    square.screenHeight = 600;
    engine::Runtime other(square);
    GameObject* box = other.world.createObject("Box");
    auto* r = box->AddComponent<RectTransform>();
    r->size = {100, 50};
    r->pivot = {0, 0};
    for (const Case& c : {Case{{1179.9f, 0, 0}, true}, Case{{1180, 0, 0}, false}, Case{{0, 909.9f, 0}, true},
                          Case{{0, 910, 0}, false}}) {
        box->transform().setPosition(c.corner);
        EXPECT_EQ(mousedrag::IsRectTransformInsideSreen(*r), c.inside) << c.corner.x << "," << c.corner.y;
    }
}

// Steps that would leave the screen are undone whole, and the finger's position moves on: the
// button then trails the finger by what was refused.
TEST_F(LayoutTest, RefusedStepsAreLostAndTheButtonTrailsTheFinger) {
    openEditor();
    GameObject* b = button(0);  // 100 px wide at x = 1140: its right edge is at 1190
    struct Move {
        float fingerX, buttonX;
    };
    const Move moves[] = {
        {1150, 1140},  // the drag begins: no step yet
        {1180, 1170},  // right edge 1220
        {1240, 1170},  // right edge would be exactly 1280: refused, not clamped
        {1250, 1180},  // a smaller step fits again
        {1150, 1080},  // back where the drag began: 70 px behind the finger
    };
    down({1140, 200});
    for (const Move& m : moves) {
        moveTo({m.fingerX, 200});
        EXPECT_FLOAT_EQ(pos(b).x, m.buttonX) << "finger at " << m.fingerX;
        EXPECT_EQ(f(buttonX(0)), m.buttonX);
    }
    up({1150, 200});

    // On the left a corner on x = 0 is on the screen.
    GameObject* left = button(5);  // x = 300, left edge at 250
    down({300, 420});
    moveTo({310, 420});
    moveTo({60, 420});
    EXPECT_FLOAT_EQ(pos(left).x, 50);
    moveTo({59, 420});
    EXPECT_FLOAT_EQ(pos(left).x, 50);
    up({59, 420});
}

TEST_F(LayoutTest, DefaultLayoutOpeningPlacesEveryButtonAtItsDefaultUntilAPress) {
    openEditor();
    drag(button(2), {-60, -40}, 2);
    const Vector3 custom = pos(button(2));
    tap(at("Canvas/resetButton"));
    EXPECT_EQ(f(std::string(kChoice)), 2);

    openEditor();
    EXPECT_EQ(logCount("else"), 1);
    for (int k = 0; k < 7; ++k) EXPECT_VEC3_NEAR(pos(button(k)), kPlaces[k]);
    tap(button(5));
    EXPECT_EQ(f(std::string(kChoice)), 0);

    // The position stored before the reset applies again.
    openEditor();
    EXPECT_VEC3_NEAR(pos(button(2)), custom);
}

TEST_F(LayoutTest, PairSixIsShownOneSecondOfGameTimeAfterOpening) {
    buttonIndex::i = 3;  // selected on an earlier visit
    openEditor();
    auto shownPairs = [&] {
        std::set<int> shown;
        for (int k = 0; k < 7; ++k) {
            const bool a = at("Canvas/Alpha" + std::to_string(k))->activeSelf();
            const bool s = at("Canvas/Scale" + std::to_string(k))->activeSelf();
            EXPECT_EQ(a, s) << k;
            if (a) shown.insert(k);
        }
        return shown;
    };
    const std::set<int> all{0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(shownPairs(), all);

    // Stopped game time does not count.
    Time::setTimeScale(0);
    step(120);
    EXPECT_EQ(shownPairs(), all);
    Time::setTimeScale(1);
    step(55);  // about 0.93 s of game time since opening
    EXPECT_EQ(shownPairs(), all);
    step(6);
    EXPECT_EQ(shownPairs(), std::set<int>{6});
    EXPECT_EQ(buttonIndex::i, 3);
    EXPECT_FALSE(stored(std::string(kChoice)));
}

TEST_F(LayoutTest, PressAndReleaseShowOnlyThatButtonsMarkAndSliders) {
    openEditor();
    step(70);
    tap(button(4));
    tap(button(2));
    EXPECT_EQ(buttonIndex::i, 2);
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(button(k)->transform().GetChild(0)->gameObject()->activeSelf(), k == 2);
        EXPECT_EQ(at("Canvas/Alpha" + std::to_string(k))->activeSelf(), k == 2);
        EXPECT_EQ(at("Canvas/Scale" + std::to_string(k))->activeSelf(), k == 2);
    }
    EXPECT_EQ(f(std::string(kChoice)), 0);

    // Between press and release no mark shows.
    down(centre(button(6)));
    for (int k = 0; k < 7; ++k) EXPECT_FALSE(button(k)->transform().GetChild(0)->gameObject()->activeSelf()) << k;
    up(centre(button(6)));
    EXPECT_TRUE(button(6)->transform().GetChild(0)->gameObject()->activeSelf());
}

TEST_F(LayoutTest, BackLeadsToTheMainMenuWithTheClick) {
    openEditor();
    tap(at("Canvas/Back"));
    EXPECT_EQ(rt().scenes.activeName(), "Startmenu");
    EXPECT_EQ(rt().audio.count("click"), 1);
}

TEST_F(LayoutTest, SelectionOutsideTheButtonsStoresNothingWhileMoving) {
    openEditor();
    buttonset::move = true;
    for (int i : {7, -1, 66}) {
        buttonIndex::i = i;
        step(2);
    }
    EXPECT_TRUE(floatKeys("ButtonX").empty());
    // A press with an index beyond the sliders hides them all and shows none.
    button(0)->GetComponent<buttonIndex>()->brakedown(9);
    for (int k = 0; k < 7; ++k) EXPECT_FALSE(at("Canvas/Scale" + std::to_string(k))->activeSelf()) << k;
    step(2);
    EXPECT_TRUE(floatKeys("ButtonX").empty());
    buttonset::move = false;
}

}  // namespace

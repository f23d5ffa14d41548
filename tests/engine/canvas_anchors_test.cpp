/*
 * Checks that a UI laid out for a 1280 x 720 reference lands in the right place on screens of
 * other shapes. One test feeds screen sizes straight to the canvas calculation; the others load
 * the same scene text into the fixture's world, look objects up by path and compare their screen
 * rectangles with hand-worked numbers. Some resize before loading and one resizes a live scene,
 * since anchors must hold either way. Rectangles are in canvas units with y growing upwards, so
 * the top edge is the canvas height.
 */
#include "engine/ui/canvas_anchors.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/canvas.h"
#include "engine/scene/scene_loader.h"
#include "platform/app.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace {

// The expected numbers follow from taking the smaller of w / 1280 and h / 720 as the scale and
// dividing the screen by it. For 2340 x 1080 these are 1.83 and 1.5, so the canvas is 2340 / 1.5 =
// 1560 by 1080 / 1.5 = 720.
TEST(CanvasTest, TheReferenceLayoutAlwaysFitsAndTheCanvasGrowsTheOtherWay) {
    struct Case {
        int w, h;
        float canvasW, canvasH, scale;
    };
    const Case cases[] = {
        {1280, 720, 1280, 720, 1},         // the reference itself
        {640, 360, 1280, 720, 0.5f},       // same shape, smaller
        {2340, 1080, 1560, 720, 1.5f},     // 19.5:9: matched on the height, wider
        {2048, 1536, 1280, 960, 1.6f},     // 4:3: matched on the width, taller
        {720, 1280, 1280, 2275.5556f, 0.5625f},  // upright
    };
    for (const Case& c : cases) {
        const engine::Canvas got = engine::canvasFor(c.w, c.h, 1280, 720);
        EXPECT_NEAR(got.width, c.canvasW, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(got.height, c.canvasH, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(got.scale, c.scale, 1e-5f) << c.w << "x" << c.h;
        // The rule behind the table: neither side may fall below the reference, apart from float
        // rounding.
        EXPECT_GE(got.width, 1280 - 0.01f);
        EXPECT_GE(got.height, 720 - 0.01f);
    }
}

// A corner button, a stretched backdrop, a centred panel with a child that has anchors of
// its own (ignored: it moves with the panel) and a group without a rectangle whose child
// is anchored itself.
const char* kScene = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "Backdrop", "position": [640, 360, 0], "components": [
      {"type": "RectTransform", "fields": {"size": [1280, 720], "anchorMin": [0, 0], "anchorMax": [1, 1]}}]},
    {"name": "Pause", "position": [1220, 660, 0], "components": [
      {"type": "RectTransform", "fields": {"size": [80, 80], "anchorMin": [1, 1], "anchorMax": [1, 1]}}]},
    {"name": "Panel", "position": [640, 360, 0], "components": [
      {"type": "RectTransform", "fields": {"size": [400, 300], "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5]}}],
     "children": [
      {"name": "Close", "position": [180, 130, 0], "components": [
        {"type": "RectTransform", "fields": {"size": [30, 30], "anchorMin": [1, 1], "anchorMax": [1, 1]}}]}]},
    {"name": "Left", "position": [100, 0, 0], "children": [
      {"name": "Stick", "position": [60, 150, 0], "components": [
        {"type": "RectTransform", "fields": {"size": [200, 200]}}]}]},
    {"name": "Look", "position": [960, 360, 0], "components": [
      {"type": "RectTransform", "fields": {"size": [640, 720], "anchorMin": [0.5, 0], "anchorMax": [1, 1]}}]}]}]})";

class AnchorTest : public EngineTest {
protected:
    // Loading is not part of the set-up, because some tests must resize the screen first.
    void loadScene() {
        engine::SceneDesc desc;
        std::string error;
        ASSERT_TRUE(engine::SceneLoader::parseText("anchors.json", kScene, rt().assets, desc, &error)) << error;
        engine::SceneLoader::instantiate(desc, rt().world);
    }
    // The path runs from the root and must name an object with a RectTransform, as both results
    // are used directly.
    Rect at(const std::string& path) { return rt().world.findByPath(path)->GetComponent<RectTransform>()->screenRect(); }
};

// x and y are the lower left corner, whereas the scene text gives centres: Pause at 1220, 660 with
// size 80 starts at 1180, 620.
void expectRect(const Rect& r, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(r.x, x, 0.05f) << what;
    EXPECT_NEAR(r.y, y, 0.05f) << what;
    EXPECT_NEAR(r.width, w, 0.05f) << what;
    EXPECT_NEAR(r.height, h, 0.05f) << what;
}

TEST_F(AnchorTest, OnTheReferenceScreenTheSceneStandsAsWritten) {
    loadScene();
    expectRect(at("Canvas/Pause"), 1180, 620, 80, 80, "pause");
    expectRect(at("Canvas/Backdrop"), 0, 0, 1280, 720, "backdrop");
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
}

TEST_F(AnchorTest, AWiderScreenKeepsCornersAtTheirCornersAndStretchesWhatSpansIt) {
    rt().resizeScreen(2340, 1080);  // canvas 1560 x 720
    // Screen reports canvas units, not the 2340 pixels of the device.
    EXPECT_EQ(Screen::width(), 1560);
    loadScene();
    // The canvas is 280 wider than the reference, and an anchor of 1 takes all of it: 1180 + 280 =
    // 1460. An anchor of 0.5 takes half, which moves the panel from 440 to 580.
    expectRect(at("Canvas/Pause"), 1460, 620, 80, 80, "pause: 20 px from the top-right corner still");
    expectRect(at("Canvas/Backdrop"), 0, 0, 1560, 720, "backdrop: the whole canvas");
    expectRect(at("Canvas/Panel"), 580, 210, 400, 300, "panel: centred");
    // The centre is 640 + 180 = 820, less half the size is 805, plus the panel's 140 is 945.
    expectRect(at("Canvas/Panel/Close"), 945, 475, 30, 30, "close: with its panel, not by its own anchors");
    expectRect(at("Canvas/Left/Stick"), 60, 50, 200, 200, "stick: bottom-left by default");
    // The two edges move separately: the left from 640 by 140 to 780, the right from 1280 by 280
    // to 1560.
    expectRect(at("Canvas/Look"), 780, 0, 780, 720, "look: from the middle to the right edge");
}

TEST_F(AnchorTest, AResizeMovesTheLiveUiAndResizingBackRestoresIt) {
    loadScene();
    rt().resizeScreen(720, 1280);  // upright: canvas 1280 x 2275.6
    // The height is not a whole number, so the expectations are built from the canvas itself.
    const float top = rt().canvas().height;
    expectRect(at("Canvas/Pause"), 1180, top - 100, 80, 80, "pause at the new top");
    expectRect(at("Canvas/Backdrop"), 0, 0, 1280, top, "backdrop");
    expectRect(at("Canvas/Panel"), 440, top / 2 - 150, 400, 300, "panel centred");
    // Going back would expose shifts that pile up from one resize to the next.
    rt().resizeScreen(1280, 720);
    expectRect(at("Canvas/Pause"), 1180, 620, 80, 80, "pause back");
    expectRect(at("Canvas/Backdrop"), 0, 0, 1280, 720, "backdrop back");
    expectRect(at("Canvas/Look"), 640, 0, 640, 720, "look back");
}

TEST_F(AnchorTest, TheShiftOfATopLevelRectangleIsWhatItsAnchorsMovedIt) {
    rt().resizeScreen(2048, 1536);  // canvas 1280 x 960
    loadScene();
    const auto shift = [&](const std::string& path) {
        return rt().world.findByPath(path)->GetComponent<RectTransform>()->anchorShift();
    };
    // The canvas is 960 - 720 = 240 taller: an anchor of 1 moves by all of it, 0.5 by 120.
    EXPECT_NEAR(shift("Canvas/Pause").y, 240, 0.01f);
    EXPECT_NEAR(shift("Canvas/Panel").y, 120, 0.01f);
    EXPECT_EQ(shift("Canvas/Panel/Close").y, 0);  // nested: it moves with its panel
}

}  // namespace

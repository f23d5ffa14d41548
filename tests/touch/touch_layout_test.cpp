// The touch layer: zones taking the finger, the sprite animator, drawing and reporting, and
// the platform input queries answered from it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/touch.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"
#include "touch/touch_system.h"

namespace {

constexpr Color kPressed{0.5f, 0.5f, 0.5f, 1};
constexpr int UiEventsLimit() { return engine::UiEvents::kMaxPointers; }

class TouchTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        hud_ = make("HUD");
        layout_ = hud_->AddComponent<TouchLayout>();
        stick_ = zone("Stick", "stick", {200, 200}, {200, 200});
        stick_->radius = 100;
        look_ = zone("Look", "look", {900, 360}, {700, 700}, /*withImage=*/false);
        look_->setDrawn(false);
        fire_ = zone("Fire", "button", {1100, 200}, {100, 100});
        fire_->role = "Fire";
        fire_->key = "Return";
        back_ = zone("Back", "button", {1200, 650}, {80, 80});
        back_->role = "Back";
        back_->key = "Escape";
        step();
    }

    TouchZone* zone(const std::string& name, const char* kind, Vector2 pos, Vector2 size, bool withImage = true) {
        GameObject* go = make(name, hud_);
        go->transform().setPosition({pos.x, pos.y, 0});
        go->AddComponent<RectTransform>()->size = size;
        if (withImage) {
            go->AddComponent<Image>();
            auto* a = go->AddComponent<SpriteAnimator>();
            a->pressedColor = kPressed;
        }
        auto* z = go->AddComponent<TouchZone>();
        z->kind = kind;
        layout_->zones.push_back(z);
        return z;
    }

    Color shown(TouchZone* z) const { return z->GetComponent<Image>()->color; }


    GameObject* hud_ = nullptr;
    TouchLayout* layout_ = nullptr;
    TouchZone *stick_ = nullptr, *look_ = nullptr, *fire_ = nullptr, *back_ = nullptr;
};

TEST_F(TouchTest, StickDeflectionAddsToTheKeyboardAxesWithinOneUnit) {
    struct Case {
        Vector2 finger;
        float keyboard, horizontal, vertical;
    };
    const Case cases[] = {
        {{250, 200}, 0, 0.5f, 0},        // half the radius to the right
        {{200, 150}, 0, 0, -0.5f},       // down
        {{250, 200}, 0.3f, 0.8f, 0},     // keyboard and stick together
        {{290, 200}, 0.6f, 1, 0},        // clamped to 1
        {{250, 200}, -1, -0.5f, 0},      // they also cancel out
        {{299, 299}, 0, 0.7071068f, 0.7071068f},  // the corner stays on the unit circle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.finger.x << "," << c.finger.y << " kb " << c.keyboard);
        rt().input.setAxis("Horizontal", c.keyboard);
        down(c.finger);
        EXPECT_NEAR(Input::GetAxis("Horizontal"), c.horizontal, 1e-5);
        EXPECT_NEAR(Input::GetAxis("Vertical"), c.vertical, 1e-5);
        up(c.finger);
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.keyboard);
        EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0);
    }
    rt().input.setAxis("Horizontal", 0);

    // The finger may leave the stick's rectangle; it keeps steering until it lifts.
    down({200, 200});
    moveTo({500, 200});
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Other"), 0);
    layout_->setZoneReporting(touchzones::kMoveStick, false);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
    up({500, 200});
}

TEST_F(TouchTest, ButtonZoneShowsPressedWhileHeldAndReportsItsRole) {
    EXPECT_EQ(shown(fire_), Color::white());
    down({1100, 200});
    EXPECT_TRUE(Touch::GetButtonDown("Fire"));
    EXPECT_TRUE(Touch::GetButton("Fire"));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(shown(fire_), kPressed);

    step();  // still held, no longer down this frame
    EXPECT_TRUE(Touch::GetButton("Fire"));
    EXPECT_FALSE(Touch::GetButtonDown("Fire"));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));

    // A new neutral colour waits for the release while held...
    fire_->animator()->setNeutralColor({1, 1, 1, 0.3f});
    EXPECT_EQ(shown(fire_), kPressed);
    up({1100, 200});
    EXPECT_FALSE(Touch::GetButton("Fire"));
    EXPECT_EQ(shown(fire_), Color(1, 1, 1, 0.3f));
    // ...and shows at once while idle.
    fire_->animator()->setNeutralColor({1, 1, 1, 0.6f});
    EXPECT_EQ(shown(fire_), Color(1, 1, 1, 0.6f));
    EXPECT_FALSE(Touch::GetButton("Jump"));
}

// A role named once keeps answering for whatever zones hold it as the lists change: a zone
// added after the first question, a layout switched off and on, a zone destroyed, a second
// layout. Unnamed roles and roles no zone holds read as never pressed.
TEST_F(TouchTest, NamedRoleFollowsTheZoneListsAsTheyChange) {
    const TouchRole fire = Touch::FindRole("Fire");
    EXPECT_EQ(Touch::FindRole("Fire").index, fire.index);
    EXPECT_FALSE(Touch::GetButton(TouchRole{}));
    EXPECT_FALSE(Touch::GetButton(TouchRole{9999}));
    EXPECT_FALSE(Touch::GetButton(Touch::FindRole("Nobody")));

    down({1100, 200});
    EXPECT_TRUE(Touch::GetButtonDown(fire));
    EXPECT_TRUE(Touch::GetButton(fire));
    step();
    EXPECT_TRUE(Touch::GetButton(fire));
    EXPECT_FALSE(Touch::GetButtonDown(fire));
    up({1100, 200});
    EXPECT_FALSE(Touch::GetButton(fire));

    TouchZone* second = zone("Fire 2", "button", {100, 600}, {80, 80});
    second->role = "Fire";
    down({100, 600});
    EXPECT_TRUE(Touch::GetButtonDown(fire));
    layout_->setEnabled(false);
    EXPECT_FALSE(Touch::GetButton(fire));
    layout_->setEnabled(true);
    EXPECT_TRUE(Touch::GetButton(fire));
    up({100, 600});

    GameObject::Destroy(second->gameObject());
    step();
    down({100, 600});
    EXPECT_FALSE(Touch::GetButton(fire));
    up({100, 600});

    GameObject* other = make("Other HUD");
    GameObject* jumpGo = make("Jump", other);
    jumpGo->transform().setPosition({600, 600, 0});
    jumpGo->AddComponent<RectTransform>()->size = {80, 80};
    auto* jump = jumpGo->AddComponent<TouchZone>();
    jump->role = "Jump";
    other->AddComponent<TouchLayout>()->zones.push_back(jump);
    const TouchRole jumpRole = Touch::FindRole("Jump");
    down({600, 600});
    EXPECT_TRUE(Touch::GetButtonDown(jumpRole));
    EXPECT_FALSE(Touch::GetButton(fire));
    EXPECT_EQ(Touch::GetButton(jumpRole), Touch::GetButton("Jump"));
    up({600, 600});
}

// Two thumbs: one steers with the stick while the other holds Fire; each lifts on its own.
TEST_F(TouchTest, TwoFingersHoldTwoZonesAtOnce) {
    rt().ui.pointerDown({250, 200}, 0);
    rt().ui.pointerDown({1100, 200}, 1);
    step();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-5);
    EXPECT_TRUE(Touch::GetButton("Fire"));
    EXPECT_TRUE(rt().ui.pressed(0));
    EXPECT_TRUE(rt().ui.pressed(1));

    rt().ui.pointerMove({200, 150}, 0);  // the stick's finger moves; Fire stays held
    step();
    EXPECT_NEAR(Input::GetAxis("Vertical"), -0.5f, 1e-5);
    EXPECT_TRUE(Touch::GetButton("Fire"));

    rt().ui.pointerUp({1100, 200}, 1);
    step();
    EXPECT_FALSE(Touch::GetButton("Fire"));
    EXPECT_NEAR(Input::GetAxis("Vertical"), -0.5f, 1e-5) << "the other finger still steers";
    rt().ui.pointerUp({200, 150}, 0);
    rt().ui.pointerDown({1100, 200}, UiEventsLimit());  // a pointer past the last is ignored
    step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0);
    EXPECT_FALSE(Touch::GetButton("Fire"));
}

TEST_F(TouchTest, KeysMirrorZonesBothWays) {
    // The keyboard presses the zone...
    rt().input.setKey(KeyCode::Return, true);
    step();
    EXPECT_TRUE(Touch::GetButton("Fire"));
    EXPECT_TRUE(Touch::GetButtonDown("Fire"));
    rt().input.setKey(KeyCode::Return, false);
    step();
    EXPECT_FALSE(Touch::GetButton("Fire"));

    // ...and the zone holds its key: an on-screen back key is the Escape key.
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    down({1200, 650});
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    step();
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    up({1200, 650});
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));

    // The device's own back key needs no zone.
    rt().input.setKey(KeyCode::Escape, true);
    step();
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
}

TEST_F(TouchTest, DrawingAndReportingAreSeparateSwitches) {
    GameObject* icon = make("Icon", fire_->gameObject());
    icon->AddComponent<RectTransform>()->size = {50, 50};
    Image* iconImage = icon->AddComponent<Image>();
    const int fire = 2;

    layout_->setZoneDrawn(fire, false);
    EXPECT_FALSE(layout_->zoneDrawn(fire));
    EXPECT_FALSE(fire_->GetComponent<Image>()->enabled());
    EXPECT_FALSE(iconImage->enabled());
    // Not drawn but reporting: it still takes the finger where nothing is drawn.
    down({1100, 200});
    EXPECT_TRUE(Touch::GetButton("Fire"));
    up({1100, 200});

    layout_->setZoneDrawn(fire, true);
    EXPECT_TRUE(fire_->GetComponent<Image>()->enabled());
    EXPECT_TRUE(iconImage->enabled());

    // Turning reporting off lets go of a press in progress and answers nothing after.
    down({1100, 200});
    layout_->setZoneReporting(fire, false);
    EXPECT_FALSE(layout_->zoneReporting(fire));
    EXPECT_FALSE(Touch::GetButton("Fire"));
    EXPECT_EQ(shown(fire_), Color::white());
    up({1100, 200});
    down({1100, 200});
    EXPECT_FALSE(Touch::GetButton("Fire"));
    EXPECT_EQ(shown(fire_), Color::white());
    up({1100, 200});

    // Indexes outside the list change nothing and read as off.
    layout_->setZoneDrawn(99, true);
    layout_->setZoneReporting(-1, true);
    EXPECT_FALSE(layout_->zoneDrawn(99));
    EXPECT_EQ(layout_->zone(99), nullptr);
}

TEST_F(TouchTest, UiDrawnOnTopTakesThePressAndTheLookAreaTakesTheRest) {
    // A pause button over the look area: its press is not a look.
    GameObject* pause = make("Pause");
    pause->transform().setPosition({900, 600, 0});
    pause->AddComponent<RectTransform>()->size = {80, 80};
    pause->AddComponent<Image>();
    pause->AddComponent<Button>();

    down({900, 600});
    moveTo({950, 600});
    EXPECT_EQ(Touch::lookDelta(), Vector2());
    up({950, 600});

    // Over the undrawn look area the finger's movement is the frame's look delta.
    down({800, 300});
    EXPECT_EQ(Touch::lookDelta(), Vector2());
    moveTo({830, 310});
    EXPECT_EQ(Touch::lookDelta(), Vector2(30, 10));
    step();
    EXPECT_EQ(Touch::lookDelta(), Vector2());  // no movement this frame
    up({830, 310});

    // A drawn zone's own child (its icon) belongs to the zone.
    GameObject* icon = make("Icon", fire_->gameObject());
    icon->transform().setPosition({1100, 200, 0});
    icon->AddComponent<RectTransform>()->size = {40, 40};
    icon->AddComponent<Image>();
    down({1100, 200});
    EXPECT_TRUE(Touch::GetButton("Fire"));
    up({1100, 200});
}

TEST_F(TouchTest, HiddenLayoutOrZoneAnswersNothing) {
    down({1100, 200});
    ASSERT_TRUE(Touch::GetButton("Fire"));
    // Hiding the zone's object drops the press.
    fire_->gameObject()->SetActive(false);
    EXPECT_FALSE(Touch::GetButton("Fire"));
    fire_->gameObject()->SetActive(true);
    EXPECT_EQ(shown(fire_), Color::white());
    up({1100, 200});

    rt().input.setKey(KeyCode::Return, true);
    hud_->SetActive(false);
    step();
    EXPECT_FALSE(Touch::GetButton("Fire"));
    down({250, 200});
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
    up({250, 200});
    hud_->SetActive(true);
    step();
    EXPECT_TRUE(Touch::GetButton("Fire"));
}

// The layer keeps only enabled layouts: one that goes with its scene is no longer asked.
TEST_F(TouchTest, LayoutLeavesTheLayerWhenDisabledOrDestroyed) {
    const touch::TouchSystem* layer = touch::TouchSystem::find();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->layouts(), std::vector<TouchLayout*>{layout_});
    layout_->setEnabled(false);
    EXPECT_TRUE(layer->layouts().empty());
    layout_->setEnabled(true);
    EXPECT_EQ(layer->layouts(), std::vector<TouchLayout*>{layout_});

    down({1100, 200});
    GameObject::Destroy(hud_);
    step();
    EXPECT_TRUE(layer->layouts().empty());
    EXPECT_FALSE(Touch::GetButton("Fire"));
    moveTo({1110, 200});  // the finger's zone is gone with it
    up({1110, 200});
    down({250, 200});
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
    up({250, 200});
}

}  // namespace

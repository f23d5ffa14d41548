// The named controls behind PlayerControls: presses counted once per reader, looks spread
// over frames and added up, the window's key table.

#include <gtest/gtest.h>

#include "kit/control_input.h"

namespace {

using kit::Control;

TEST(ControlInputTest, LooksQueuedTogetherAddUpAndEachFrameTakesItsShareOnce) {
    kit::ControlInput in;
    in.queueLook(10, -4, 4, 100);  // frames 101..104
    in.queueLook(3, 0, 1, 100);    // frame 101
    const Vector2 first = in.takeLook(101);
    EXPECT_FLOAT_EQ(first.x, 2.5f + 3);
    EXPECT_FLOAT_EQ(first.y, -1);
    EXPECT_EQ(in.takeLook(101), Vector2()) << "once per frame";
    float x = first.x;
    for (int f = 102; f <= 106; ++f) x += in.takeLook(f).x;
    EXPECT_FLOAT_EQ(x, 13);
    // A look nobody took is dropped once its frames are past, not handed out late.
    in.queueLook(90, 0, 2, 200);
    in.queueLook(1, 0, 1, 300);
    EXPECT_FLOAT_EQ(in.takeLook(301).x, 1);
}

TEST(ControlInputTest, PressesCountEachGoingDownAndTheKeyTableNamesControls) {
    kit::ControlInput in;
    in.set(Control::Jump, true);
    in.set(Control::Jump, true);  // still held: no new press
    in.set(Control::Jump, false);
    in.set(Control::Jump, true);
    EXPECT_EQ(in.presses(Control::Jump), 2u);
    EXPECT_TRUE(in.held(Control::Jump));

    struct Key {
        const char* key;
        Control control;
    };
    for (const Key& k : {Key{"W", Control::MoveForward}, Key{"Space", Control::Jump}, Key{"C", Control::Crouch},
                         Key{"Z", Control::Prone}, Key{"Q", Control::LeanLeft}, Key{"E", Control::LeanRight},
                         Key{"LeftShift", Control::Sprint}, Key{"R", Control::Reload}, Key{"7", Control::Weapon7},
                         Key{"MouseLeft", Control::Fire}}) {
        Control c = Control::Count;
        EXPECT_TRUE(kit::controlForKey(k.key, c)) << k.key;
        EXPECT_EQ(c, k.control) << k.key;
    }
    Control c;
    EXPECT_FALSE(kit::controlForKey("Jump", c)) << "control names are not keys";
    EXPECT_TRUE(kit::controlFromName("Weapon1", c));
    EXPECT_EQ(c, Control::Weapon1);
    EXPECT_STREQ(kit::controlName(Control::LeanRight), "LeanRight");
    EXPECT_FALSE(kit::controlFromName("Space", c));
}

}  // namespace

// The window's fingers to pointer slots: what the headless `finger` op cannot show, the mouse
// holding slot 0, and a finger's second down keeping its slot.

#include <gtest/gtest.h>

#include "front/finger_slots.h"

namespace {

TEST(FingerSlotsTest, TheMouseKeepsSlotZeroAndAFingerKeepsItsOwn) {
    front::FingerSlots slots;
    EXPECT_EQ(slots.down(-5, true), 1) << "slot 0 is the mouse's while it is held";
    EXPECT_EQ(slots.down(1LL << 40, false), 0) << "any id; the first free slot once the mouse is up";
    EXPECT_EQ(slots.down(-5, false), 1) << "a finger down again keeps its slot";
    EXPECT_EQ(slots.find(1LL << 40), 0);
    EXPECT_EQ(slots.up(-5), 1);
    EXPECT_FALSE(slots.held(1));
    EXPECT_EQ(slots.up(-5), -1) << "lifted once";
    EXPECT_EQ(slots.find(-5), -1);
    EXPECT_FALSE(slots.held(-1));
    EXPECT_FALSE(slots.held(front::FingerSlots::kSlots));
}

}  // namespace

// The player's key bindings: what a binding does to the action that had the key, what is
// refused, and the window keys following the table.

#include "platform/key_bindings.h"

#include <gtest/gtest.h>

#include "kit/control_input.h"
#include "kit/key_bindings.h"
#include "platform/prefs.h"
#include "support/engine_fixture.h"

namespace {

using kit::Control;
using KeyBindings::BindStatus;

class KeyBindingsTest : public EngineTest {
protected:
    static int action(const char* name) { return KeyBindings::actionFromName(name); }
};

TEST_F(KeyBindingsTest, ABindingTakesTheKeyFromItsActionAndIsRefusedForKeysNoActionMayHave) {
    struct Case {
        const char* action;
        const char* key;
        BindStatus status;
        const char* displaced;  // the action left without a key, or null
    } cases[] = {
        {"Jump", "Space", BindStatus::Bound, nullptr},   // its own key again
        {"Jump", "F", BindStatus::Bound, nullptr},       // a free key
        {"Crouch", "F", BindStatus::Took, "Jump"},
        {"Fire", "Escape", BindStatus::NoSuchKey, nullptr},  // the back key stays the back key
        {"Fire", "F3", BindStatus::NoSuchKey, nullptr},
        {"Dance", "K", BindStatus::NoSuchAction, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.key);
        const KeyBindings::BindResult r = KeyBindings::bind(action(c.action), c.key);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.displaced, c.displaced ? action(c.displaced) : -1);
    }
    EXPECT_EQ(KeyBindings::keyOf(action("Crouch")), "F");
    EXPECT_EQ(KeyBindings::keyOf(action("Jump")), "");
    EXPECT_EQ(PlayerPrefs::GetInt("keys.Jump", 5), -1) << "stored as unbound";
    EXPECT_EQ(KeyBindings::keyOf(action("Fire")), "MouseLeft") << "a refused binding changes nothing";

    // The window's keys follow: F crouches, Space drives nothing, C (Crouch's old key) neither.
    Control c = Control::Count;
    EXPECT_TRUE(kit::controlForKey("F", c));
    EXPECT_EQ(c, Control::Crouch);
    EXPECT_FALSE(kit::controlForKey("Space", c));
    EXPECT_FALSE(kit::controlForKey("C", c)) << "C was Crouch's key; nobody has it now";
    // ...and the reset gives each its own back.
    KeyBindings::resetToDefaults();
    EXPECT_TRUE(kit::controlForKey("C", c));
    EXPECT_EQ(c, Control::Crouch);
    EXPECT_EQ(KeyBindings::keyOf(action("Jump")), "Space");
}

TEST_F(KeyBindingsTest, ACaptureTakesTheNextBindableKeyAndEscapeLetsItGo) {
    KeyBindings::beginCapture(action("Reload"));
    EXPECT_TRUE(kit::captureKey("F3")) << "swallowed while waiting, not bound";
    EXPECT_EQ(KeyBindings::capturing(), action("Reload"));
    EXPECT_TRUE(kit::captureKey("T"));
    EXPECT_EQ(KeyBindings::capturing(), -1);
    EXPECT_EQ(KeyBindings::keyOf(action("Reload")), "T");
    EXPECT_FALSE(kit::captureKey("Y")) << "nothing waits now";
    KeyBindings::beginCapture(action("Reload"));
    EXPECT_TRUE(kit::captureKey("Escape"));
    EXPECT_EQ(KeyBindings::capturing(), -1);
    EXPECT_EQ(KeyBindings::keyOf(action("Reload")), "T");
}

}  // namespace

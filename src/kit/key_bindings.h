#pragma once
// The key table behind platform/key_bindings.h: one per running game, loaded from the store
// on first use. The window and automation route their key presses through routeKey().

#include <array>
#include <string>
#include <string_view>

#include "kit/control_input.h"

namespace kit {

// Every key name an action may have, in the order their numbers are stored: append only.
std::string_view bindableKeyName(int index);
int bindableKeyCount();

class KeyTable {
public:
    // The current game's table, made and loaded on first use; null outside a game.
    static KeyTable* find();

    void load();
    // Index of the key in the bindable table, -1 when unbound.
    int keyOf(Control c) const { return keys_[static_cast<int>(c)]; }
    void setKey(Control c, int key);  // stores it too

    int capture = -1;
    int lastBound = -1;
    int lastDisplaced = -1;

private:
    std::array<int, kControlCount> keys_{};
};

// A window key pressed or let go: taken by a waiting capture (true: the game does not see
// it), else it holds or lets go of the controls it is bound to. False where nothing used it.
bool captureKey(std::string_view key);
bool setKeyControls(std::string_view key, bool held);

}  // namespace kit

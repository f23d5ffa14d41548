#pragma once
// The keyboard and mouse keys of the player's actions, which the player may change on the
// keys page. Each action has at most one key and a key drives at most one action: binding a
// key that another action has takes it from that action, which is then left without a key
// (and marked on the page) until the player gives it one. Stored under "keys." + the action's
// name as the key's number in the table of key names; a stored value that names no key reads
// as the action's default key, reported once.

#include <string_view>

namespace KeyBindings {

int actionCount();
// "Fire", "Jump", "Weapon1", "NextWeapon": the control's own name.
std::string_view actionName(int action);
// What the keys page calls it: "Lean left", "Next weapon".
std::string_view actionLabel(int action);
// -1 for a name that is no action.
int actionFromName(std::string_view name);

// The key of an action ("Space", "MouseLeft", "WheelDown"), empty when it has none.
std::string_view keyOf(int action);
std::string_view defaultKeyOf(int action);
// A key name an action may have (Escape, the back key, is never one).
bool isBindable(std::string_view key);

enum class BindStatus {
    Bound,      // the key was free (or already this action's)
    Took,       // the key was another action's, which now has none
    NoSuchKey,  // not a key an action may have
    NoSuchAction,
};
struct BindResult {
    BindStatus status = BindStatus::NoSuchAction;
    int displaced = -1;  // the action the key was taken from
};
// Binds and stores.
BindResult bind(int action, std::string_view key);
// Every action back to its default key, stored.
void resetToDefaults();

// The next key pressed (through the window or the automation's `press`) goes to this action
// instead of the game; Escape cancels. -1: no capture is waiting.
void beginCapture(int action);
void cancelCapture();
int capturing();
// The last binding made, through bind or a capture: its action, and the action that lost the
// key (-1 when none did). A page marks both; -1 before any.
int lastBound();
int lastDisplaced();

}  // namespace KeyBindings

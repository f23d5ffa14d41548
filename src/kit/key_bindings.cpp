/*
 * Keeps which key each control answers to, saves the choice through PlayerPrefs and turns key
 * presses into control states. A key name becomes a number by its place in the name table, and
 * KeyTable holds one such number per control. While an action waits for a key, captureKey() hands
 * the press to KeyBindings::bind(); otherwise setKeyControls() marks the bound controls in
 * ControlInput. The KeyBindings functions take action numbers, which are rows of kActions, and
 * reach the table through KeyTable::find(), so the first lookup in a running game also loads the
 * saved bindings.
 */
#include "kit/key_bindings.h"

#include <string>

#include "engine/runtime/runtime.h"
#include "platform/key_bindings.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace kit {

namespace {

// The number stored for a key is its place here, so names are only ever appended.
constexpr std::string_view kKeyNames[] = {
    "W", "A", "S", "D", "Space", "C", "Z", "Q", "E", "LeftShift", "R",
    "1", "2", "3", "4", "5", "6", "7", "MouseLeft", "MouseRight",
    "G", "V", "WheelUp", "WheelDown",
    "B", "F", "H", "I", "J", "K", "L", "M", "N", "O", "P", "T", "U", "X", "Y",
    "8", "9", "0", "LeftControl", "LeftAlt", "Tab", "Return", "Up", "Down", "Left", "Right", "MouseMiddle",
};
constexpr int kKeyNameCount = static_cast<int>(sizeof kKeyNames / sizeof kKeyNames[0]);

// A row's position in kActions is the action number that KeyBindings takes and that capture,
// lastBound and lastDisplaced hold. load() fills keys_ by row while keyOf() reads it by control
// value, so the rows must stand in the order of Control's values.
struct ActionDefault {
    Control control;
    std::string_view label;
    std::string_view key;
};

// The keys the game had before they could be changed, the grenade, the melee swing and the
// wheel's weapon switch added.
constexpr ActionDefault kActions[kControlCount] = {
    {Control::Fire, "Fire", "MouseLeft"},
    {Control::Aim, "Aim", "MouseRight"},
    {Control::Jump, "Jump", "Space"},
    {Control::Crouch, "Crouch", "C"},
    {Control::Prone, "Prone", "Z"},
    {Control::LeanLeft, "Lean left", "Q"},
    {Control::LeanRight, "Lean right", "E"},
    {Control::Sprint, "Sprint", "LeftShift"},
    {Control::Reload, "Reload", "R"},
    {Control::Grenade, "Grenade", "G"},
    {Control::Melee, "Melee", "V"},
    {Control::Weapon1, "Weapon 1", "1"},
    {Control::Weapon2, "Weapon 2", "2"},
    {Control::Weapon3, "Weapon 3", "3"},
    {Control::Weapon4, "Weapon 4", "4"},
    {Control::Weapon5, "Weapon 5", "5"},
    {Control::Weapon6, "Weapon 6", "6"},
    {Control::Weapon7, "Weapon 7", "7"},
    {Control::MoveForward, "Forward", "W"},
    {Control::MoveBack, "Back", "S"},
    {Control::MoveLeft, "Left", "A"},
    {Control::MoveRight, "Right", "D"},
    {Control::NextWeapon, "Next weapon", "WheelDown"},
    {Control::PrevWeapon, "Previous weapon", "WheelUp"},
};

// The match is exact and case counts: "MouseLeft" gives 18, "mouseleft" gives -1.
int keyIndex(std::string_view name) {
    for (int i = 0; i < kKeyNameCount; ++i) {
        if (kKeyNames[i] == name) return i;
    }
    return -1;
}

bool validAction(int a) { return a >= 0 && a < kControlCount; }

// Saved entries are found by the control's name, so a changed name in controlName() would leave
// the player's old entry unread.
std::string prefKey(Control c) { return std::string("keys.") + controlName(c); }

// Equal to what keyIndex() returns for an unknown name. It is saved like a key number, so a
// control left without a key is still without one after the next load.
constexpr int kUnbound = -1;

}  // namespace

std::string_view bindableKeyName(int index) { return index >= 0 && index < kKeyNameCount ? kKeyNames[index] : ""; }
int bindableKeyCount() { return kKeyNameCount; }

KeyTable* KeyTable::find() {
    engine::Runtime* rt = engine::Runtime::currentOrNull();
    if (!rt) return nullptr;
    if (KeyTable* t = rt->services().find<KeyTable>()) return t;
    KeyTable* t = rt->services().emplace<KeyTable>();
    t->load();
    return t;
}

void KeyTable::load() {
    for (int i = 0; i < kControlCount; ++i) {
        const Control c = kActions[i].control;
        const int fallback = keyIndex(kActions[i].key);
        // The default goes in first, so a missing or rejected entry needs no further step.
        keys_[i] = fallback;
        const std::string key = prefKey(c);
        if (!PlayerPrefs::HasKey(key)) continue;
        // INT32_MIN is neither kUnbound nor a place in the name table, so if this fallback comes
        // back it ends in the warning below.
        const int32_t stored = PlayerPrefs::GetInt(key, INT32_MIN);
        if (stored == kUnbound || (stored >= 0 && stored < kKeyNameCount)) {
            keys_[i] = stored;
        } else {
            Debug::LogWarning("key binding \"" + key + "\": the stored value names no key; using the default " +
                              std::string(kActions[i].key));
        }
    }
}

void KeyTable::setKey(Control c, int key) {
    keys_[static_cast<int>(c)] = key;
    PlayerPrefs::SetInt(prefKey(c), key);
}

bool controlForKey(std::string_view key, Control& out) {
    const int k = keyIndex(key);
    if (k < 0) return false;
    const KeyTable* t = KeyTable::find();
    for (const ActionDefault& a : kActions) {
        // Outside a game there is no table and the default keys decide. The first matching row
        // wins.
        if ((t ? t->keyOf(a.control) : keyIndex(a.key)) != k) continue;
        out = a.control;
        return true;
    }
    return false;
}

bool captureKey(std::string_view key) {
    KeyTable* t = KeyTable::find();
    if (!t || t->capture < 0) return false;
    if (key == "Escape") {
        t->capture = -1;
    } else if (KeyBindings::isBindable(key)) {
        const int action = t->capture;
        // Cleared before bind(), so this press ends the wait whatever bind() returns.
        t->capture = -1;
        KeyBindings::bind(action, key);
    }
    // Anything else waits for a key that can be bound; the game sees none of it meanwhile.
    return true;
}

bool setKeyControls(std::string_view key, bool held) {
    const int k = keyIndex(key);
    ControlInput* in = ControlInput::find();
    // Tested in this order so that an unknown key or a missing ControlInput returns without making
    // and loading the table.
    KeyTable* t = k < 0 || !in ? nullptr : KeyTable::find();
    if (!t) return false;
    bool used = false;
    // The loop runs on after a match: load() accepts the same saved key for two controls, and such
    // a key drives both.
    for (int i = 0; i < kControlCount; ++i) {
        if (t->keyOf(kActions[i].control) != k) continue;
        in->set(kActions[i].control, held);
        used = true;
    }
    return used;
}

}  // namespace kit

namespace KeyBindings {

using kit::kActions;

int actionCount() { return kit::kControlCount; }
std::string_view actionName(int a) { return kit::validAction(a) ? kit::controlName(kActions[a].control) : ""; }
std::string_view actionLabel(int a) { return kit::validAction(a) ? kActions[a].label : ""; }

int actionFromName(std::string_view name) {
    for (int a = 0; a < kit::kControlCount; ++a) {
        if (name == kit::controlName(kActions[a].control)) return a;
    }
    return -1;
}

std::string_view keyOf(int a) {
    kit::KeyTable* t = kit::KeyTable::find();
    if (!t || !kit::validAction(a)) return "";
    // An unbound control holds -1, which bindableKeyName() turns into an empty name.
    return kit::bindableKeyName(t->keyOf(kActions[a].control));
}

std::string_view defaultKeyOf(int a) { return kit::validAction(a) ? kActions[a].key : ""; }

bool isBindable(std::string_view key) { return kit::keyIndex(key) >= 0; }

// Takes the key from whichever other actions hold it, then gives it to this one, so no two share
// it afterwards. With the defaults, binding "G" to Jump (action 2) finds k = 20 on Grenade (action
// 9): Grenade becomes unbound, status is Took, displaced is 9, and Jump gets 20. Were several
// actions holding the key, displaced would name the last of them.
BindResult bind(int action, std::string_view key) {
    BindResult r;
    kit::KeyTable* t = kit::KeyTable::find();
    if (!t || !kit::validAction(action)) return r;
    const int k = kit::keyIndex(key);
    if (k < 0) {
        r.status = BindStatus::NoSuchKey;
        return r;
    }
    r.status = BindStatus::Bound;
    for (int other = 0; other < kit::kControlCount; ++other) {
        if (other == action || t->keyOf(kActions[other].control) != k) continue;
        t->setKey(kActions[other].control, kit::kUnbound);
        r.status = BindStatus::Took;
        r.displaced = other;
    }
    t->setKey(kActions[action].control, k);
    t->lastBound = action;
    t->lastDisplaced = r.displaced;
    return r;
}

void resetToDefaults() {
    kit::KeyTable* t = kit::KeyTable::find();
    if (!t) return;
    // setKey() saves as well, so the defaults replace the stored choices and not just the ones in
    // memory.
    for (int a = 0; a < kit::kControlCount; ++a) t->setKey(kActions[a].control, kit::keyIndex(kActions[a].key));
    t->capture = -1;
    t->lastBound = -1;
    t->lastDisplaced = -1;
}

void beginCapture(int action) {
    // An action number out of range leaves a capture that is already waiting as it was.
    if (kit::KeyTable* t = kit::KeyTable::find(); t && kit::validAction(action)) t->capture = action;
}

void cancelCapture() {
    if (kit::KeyTable* t = kit::KeyTable::find()) t->capture = -1;
}

int capturing() {
    kit::KeyTable* t = kit::KeyTable::find();
    return t ? t->capture : -1;
}

int lastBound() {
    kit::KeyTable* t = kit::KeyTable::find();
    return t ? t->lastBound : -1;
}

int lastDisplaced() {
    kit::KeyTable* t = kit::KeyTable::find();
    return t ? t->lastDisplaced : -1;
}

}  // namespace KeyBindings

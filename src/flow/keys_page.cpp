/*
 * Keeps the status line in step with KeyBindings, which holds the capture state and the last
 * result, and offers the reset to default keys.
 */
#include "flow/keys_page.h"

#include <string>

#include "platform/key_bindings.h"

void KeysPage::resetKeys() { KeyBindings::resetToDefaults(); }

void KeysPage::Update() {
    if (!status) return;
    const int waiting = KeyBindings::capturing();
    const int bound = KeyBindings::lastBound(), displaced = KeyBindings::lastDisplaced();
    // The text depends on these three indices, so while they stand still no string is built.
    if (waiting == shown_[0] && bound == shown_[1] && displaced == shown_[2]) return;
    shown_[0] = waiting;
    shown_[1] = bound;
    shown_[2] = displaced;
    // A capture in progress hides the previous result.
    if (waiting >= 0) {
        status->text = "Press a key for " + std::string(KeyBindings::actionLabel(waiting)) + " (Escape cancels)";
    } else if (bound >= 0 && displaced >= 0) {
        const std::string from(KeyBindings::actionLabel(displaced));
        // If Jump had Space and NextWeapon takes it, this reads "Space taken from Jump; Jump has
        // no key", given labels equal to those names.
        status->text = std::string(KeyBindings::keyOf(bound)) + " taken from " + from + "; " + from + " has no key";
    } else {
        status->text = "Tap an action, then press its new key";
    }
}

void KeysPage::reflect(TypeBuilder<KeysPage>& t) {
    t.field("status", &KeysPage::status);
    t.op("resetKeys", &KeysPage::resetKeys);
}

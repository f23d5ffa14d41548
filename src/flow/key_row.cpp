/*
 * Shows one action's key and lets the player rebind it. Start resolves the action name to an
 * index, capture asks KeyBindings to wait for a key for that index, and Update polls KeyBindings
 * to refresh caption and plate. The row stores no binding itself, so a change made through another
 * row or a reset shows at its next Update.
 */
#include "flow/key_row.h"

#include "platform/key_bindings.h"
#include "platform/log.h"

namespace {

// The plate's colours; the caption's dark ink reads on each of them.
constexpr Color kNormal{0.86f, 0.55f, 0.16f, 1};
constexpr Color kWaiting{0.95f, 0.9f, 0.55f, 1};
constexpr Color kMoved{0.55f, 0.85f, 0.95f, 1};    // the last binding gave this action its key
constexpr Color kUnbound{0.95f, 0.55f, 0.55f, 1};  // no key: taken by another action

}  // namespace

void KeyRow::Start() {
    // A negative index marks an unknown action; capture and Update then do nothing.
    index_ = KeyBindings::actionFromName(action);
    if (index_ < 0) Debug::LogError("KeyRow on \"" + gameObject()->path() + "\": no action \"" + action + "\"");
}

void KeyRow::capture() {
    if (index_ >= 0) KeyBindings::beginCapture(index_);
}

void KeyRow::Update() {
    if (index_ < 0) return;
    const std::string_view key = KeyBindings::keyOf(index_);
    const bool waiting = KeyBindings::capturing() == index_;
    // Compares the address of the key's name, not its characters. shown_ forces the first write,
    // when a null address could already match.
    if (caption && (!shown_ || key.data() != shownKey_ || waiting != shownWaiting_)) {
        caption->text = std::string(KeyBindings::actionLabel(index_)) + ": " +
                        (waiting ? std::string("press a key") : key.empty() ? std::string("no key") : std::string(key));
        shown_ = true;
        shownKey_ = key.data();
        shownWaiting_ = waiting;
    }
    if (plate) {
        // Waiting comes first, so a row without a key still shows that it is listening.
        plate->color = waiting                                ? kWaiting
                       : key.empty()                          ? kUnbound
                       : KeyBindings::lastBound() == index_ && KeyBindings::lastDisplaced() >= 0 ? kMoved
                                                              : kNormal;
    }
}

void KeyRow::reflect(TypeBuilder<KeyRow>& t) {
    t.field("action", &KeyRow::action);
    t.field("caption", &KeyRow::caption);
    t.field("plate", &KeyRow::plate);
    t.op("capture", &KeyRow::capture);
}

#include "controls/buttonset.h"

#include "controls/button_index.h"
#include "controls/layout_positions.h"
#include "controls/list_entry.h"
#include "flow/pref_keys.h"
#include "platform/log.h"
#include "platform/prefs.h"

void buttonset::Start() {
    using namespace prefkeys;
    if (PlayerPrefs::GetFloat(kChoice) == 0) {
        // Custom layout: a button without a stored position keeps the screen's place.
        for (int i = 0; i < kLayoutButtons; ++i) {
            GameObject* b = listEntry(buttons, i);
            if (b && PlayerPrefs::GetFloat(buttonMarker(i)) == 1) b->transform().setPosition(customPosition(i, *b));
        }
        return;
    }
    Debug::Log("else");
    for (int i = 0; i < kLayoutButtons; ++i) {
        if (GameObject* b = listEntry(buttons, i)) b->transform().setPosition(defaultPosition(i, *b));
    }
}

void buttonset::Update() {
    if (!move) return;
    // The selection, not the finger, says which button is stored: the press that starts
    // every drag selects the dragged button first.
    const int i = buttonIndex::i;
    if (i < 0 || i >= prefkeys::kLayoutButtons) return;
    if (GameObject* b = listEntry(buttons, i)) storeCustomPosition(i, *b);
}

void buttonset::reflect(TypeBuilder<buttonset>& t) { t.field("buttons", &buttonset::buttons); }

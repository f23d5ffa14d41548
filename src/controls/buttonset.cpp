#include "controls/buttonset.h"

#include "controls/button_index.h"
#include "flow/pref_keys.h"
#include "platform/log.h"
#include "platform/prefs.h"

GameObject* buttonset::button(int index) const {
    if (index < 0 || index >= static_cast<int>(buttons.size())) return nullptr;
    return buttons[static_cast<std::size_t>(index)].get();
}

void buttonset::Start() {
    using namespace prefkeys;
    if (PlayerPrefs::GetFloat(kChoice) == 0) {
        // Custom layout: a button without a stored position keeps the screen's place.
        for (int i = 0; i < kLayoutButtons; ++i) {
            GameObject* b = button(i);
            if (!b || PlayerPrefs::GetFloat(buttonMarker(i)) != 1) continue;
            b->transform().setPosition(
                {PlayerPrefs::GetFloat(buttonX(i)), PlayerPrefs::GetFloat(buttonY(i)), PlayerPrefs::GetFloat(buttonZ(i))});
        }
        return;
    }
    Debug::Log("else");
    for (int i = 0; i < kLayoutButtons; ++i) {
        if (GameObject* b = button(i)) {
            b->transform().setPosition({PlayerPrefs::GetFloat(buttonDefaultX(i)), PlayerPrefs::GetFloat(buttonDefaultY(i)),
                                        PlayerPrefs::GetFloat(buttonDefaultZ(i))});
        }
    }
}

void buttonset::Update() {
    if (!move) return;
    // The selection, not the finger, says which button is stored: the press that starts
    // every drag selects the dragged button first.
    const int i = buttonIndex::i;
    if (i < 0 || i >= prefkeys::kLayoutButtons) return;
    GameObject* b = button(i);
    if (!b) return;
    const Vector3 p = b->transform().position();
    // Values before the marker, so a marker of 1 always has its values beside it.
    PlayerPrefs::SetFloat(prefkeys::buttonX(i), p.x);
    PlayerPrefs::SetFloat(prefkeys::buttonY(i), p.y);
    PlayerPrefs::SetFloat(prefkeys::buttonZ(i), p.z);
    PlayerPrefs::SetFloat(prefkeys::buttonMarker(i), 1);
}

void buttonset::reflect(TypeBuilder<buttonset>& t) { t.field("buttons", &buttonset::buttons); }

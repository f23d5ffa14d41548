/*
 * Moves the layout editor's selection from button to button. A press runs brakedown, which records
 * the index in the static i shared by all instances, clears the marks and swaps the slider pair;
 * the release runs brakeUp, which sets the new mark.
 */
#include "controls/button_index.h"

#include "controls/list_entry.h"
#include "flow/pref_keys.h"
#include "platform/prefs.h"

namespace {

void setAllActive(const std::vector<Ref<GameObject>>& list, bool active) {
    for (const Ref<GameObject>& go : list) setActive(go, active);
}

void setMarkActive(GameObject* button, bool active) {
    if (!button) return;
    if (Transform* mark = button->transform().GetChild(0)) mark->gameObject()->SetActive(active);
}

}  // namespace

void buttonIndex::Start() {
    invoke([this] { DummySliders(); }, 1.0f);
}

void buttonIndex::brakedown(int32_t number) {
    i = number;
    // Hiding comes before showing, or the chosen pair would go too: for number 2 all pairs go off,
    // then entry 2 of both lists comes on.
    setAllActive(AlphaSliders, false);
    setAllActive(ScaleSliders, false);
    for (int k = 0; k < prefkeys::kLayoutButtons; ++k) setMarkActive(listEntry(Buttons, k), false);
    setActive(listEntry(AlphaSliders, number), true);
    setActive(listEntry(ScaleSliders, number), true);
    // From here on the custom layout is in force, also after an earlier reset.
    PlayerPrefs::SetFloat(prefkeys::kChoice, 0);
}

void buttonIndex::brakeUp() { setMarkActive(gameObject(), true); }

// Leaves i and kChoice alone, so opening the editor does not change which layout is in force.
void buttonIndex::DummySliders() {
    setAllActive(AlphaSliders, false);
    setAllActive(ScaleSliders, false);
    setActive(listEntry(AlphaSliders, 6), true);
    setActive(listEntry(ScaleSliders, 6), true);
}

void buttonIndex::reflect(TypeBuilder<buttonIndex>& t) {
    t.field("Buttons", &buttonIndex::Buttons)
        .field("AlphaSliders", &buttonIndex::AlphaSliders)
        .field("ScaleSliders", &buttonIndex::ScaleSliders)
        .op("brakedown", &buttonIndex::brakedown)
        .op("brakeUp", &buttonIndex::brakeUp)
        .op("DummySliders", &buttonIndex::DummySliders);
}

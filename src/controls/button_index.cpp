#include "controls/button_index.h"

#include "flow/pref_keys.h"
#include "platform/prefs.h"

namespace {

void setActive(const Ref<GameObject>& go, bool active) {
    if (GameObject* g = go.get()) g->SetActive(active);
}

void setAllActive(const std::vector<Ref<GameObject>>& list, bool active) {
    for (const Ref<GameObject>& go : list) setActive(go, active);
}

// Entry `index` of a list, or an empty handle when the list is shorter.
Ref<GameObject> at(const std::vector<Ref<GameObject>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return {};
    return list[static_cast<std::size_t>(index)];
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
    setAllActive(AlphaSliders, false);
    setAllActive(ScaleSliders, false);
    for (int k = 0; k < prefkeys::kLayoutButtons; ++k) setMarkActive(at(Buttons, k).get(), false);
    setActive(at(AlphaSliders, number), true);
    setActive(at(ScaleSliders, number), true);
    // From here on the custom layout is in force, also after an earlier reset.
    PlayerPrefs::SetFloat(prefkeys::kChoice, 0);
}

void buttonIndex::brakeUp() { setMarkActive(gameObject(), true); }

void buttonIndex::DummySliders() {
    setAllActive(AlphaSliders, false);
    setAllActive(ScaleSliders, false);
    setActive(at(AlphaSliders, 6), true);
    setActive(at(ScaleSliders, 6), true);
}

void buttonIndex::reflect(TypeBuilder<buttonIndex>& t) {
    t.field("Buttons", &buttonIndex::Buttons)
        .field("AlphaSliders", &buttonIndex::AlphaSliders)
        .field("ScaleSliders", &buttonIndex::ScaleSliders)
        .op("brakedown", &buttonIndex::brakedown)
        .op("brakeUp", &buttonIndex::brakeUp)
        .op("DummySliders", &buttonIndex::DummySliders);
}

#include "controls/button_reset.h"

#include "controls/faded_image.h"
#include "controls/layout_positions.h"
#include "controls/list_entry.h"
#include "flow/pref_keys.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/ui.h"

namespace {

void setSlider(GameObject* go, float value) {
    if (!go) return;
    if (Slider* slider = go->GetComponent<Slider>()) slider->setValue(value);
}

}  // namespace

void buttonReset::Start() {
    using namespace prefkeys;
    if (PlayerPrefs::GetFloat(kReset) != 0) {
        Debug::Log("Nothing");
        return;
    }
    // The first opening on this device: no custom value exists yet, so these are the
    // editor's own places.
    for (int k = 0; k < kLayoutButtons; ++k) {
        if (GameObject* b = listEntry(buttons, k)) storeDefaultPosition(k, *b);
    }
    PlayerPrefs::SetFloat(kReset, 1);
    Debug::Log("Something");
}

void buttonReset::resetButton() {
    using namespace prefkeys;
    // Only the mode changes in the store: the custom values stay for the next time the
    // custom layout is in force. With "Choice" at 2 the sliders below store nothing.
    PlayerPrefs::SetFloat(kChoice, 2);
    if (PlayerPrefs::GetFloat(kReset) != 1) return;
    for (int k = 0; k < kLayoutButtons; ++k) {
        if (GameObject* b = listEntry(buttons, k)) {
            b->transform().setPosition(defaultPosition(k, *b));
            b->transform().setLocalScale({0.5f, 0.5f, 0.5f});
            if (Image* image = fadedImage(b, k)) image->color = Color::white();
        }
        if (const buttonIndex* index = listEntry(ind, k)) {
            setSlider(listEntry(index->AlphaSliders, k), 1);
            setSlider(listEntry(index->ScaleSliders, k), 0.5f);
        }
    }
}

void buttonReset::reflect(TypeBuilder<buttonReset>& t) {
    t.field("buttons", &buttonReset::buttons).field("ind", &buttonReset::ind).op("resetButton", &buttonReset::resetButton);
}

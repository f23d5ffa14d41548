/*
 * Ties a slider to one button's image opacity through the preferences. Start loads a stored value
 * into both, then Update copies the slider to the image and the store. A kChoice other than 0
 * stops this: Start shows the image opaque and Update writes nothing.
 */
#include "controls/button_alpha.h"

#include "controls/faded_image.h"
#include "flow/pref_keys.h"
#include "platform/log.h"
#include "platform/prefs.h"

void buttonAlpha::fade(float a) const {
    if (Image* image = fadedImage(btn.get(), j)) image->color = {1, 1, 1, a};
}

void buttonAlpha::Start() {
    if (PlayerPrefs::GetFloat(prefkeys::kChoice) != 0) {
        fade(1);
        Debug::Log("NothingAlpha");
        return;
    }
    Slider* slider = volume.get();
    // The marker, set by Update beside the value, tells a stored opacity of 0 from none stored.
    if (!slider || PlayerPrefs::GetFloat(prefkeys::buttonAlphaMarker(j)) != 1) return;
    slider->setValue(PlayerPrefs::GetFloat(prefkeys::buttonAlpha(j), alpha));
    fade(slider->value());
}

void buttonAlpha::Update() {
    if (PlayerPrefs::GetFloat(prefkeys::kChoice) != 0) return;
    if (j < 0 || j >= prefkeys::kLayoutButtons) return;
    const Slider* slider = volume.get();
    if (!slider) return;
    alpha = slider->value();
    fade(alpha);
    PlayerPrefs::SetFloat(prefkeys::buttonAlpha(j), alpha);
    PlayerPrefs::SetFloat(prefkeys::buttonAlphaMarker(j), 1);
}

void buttonAlpha::reflect(TypeBuilder<buttonAlpha>& t) {
    t.field("volume", &buttonAlpha::volume).field("btn", &buttonAlpha::btn).field("j", &buttonAlpha::j);
}

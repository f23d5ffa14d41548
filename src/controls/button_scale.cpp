#include "controls/button_scale.h"

#include "flow/pref_keys.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace {
// In the editor z is always 0.5; only x and y show on the flat screen layer.
void scaleButton(const Ref<GameObject>& btn, float s) {
    if (GameObject* b = btn.get()) b->transform().setLocalScale({s, s, 0.5f});
}
}  // namespace

void buttonScale::Start() {
    if (PlayerPrefs::GetFloat(prefkeys::kChoice) != 0) {
        scaleButton(btn, 0.5f);
        Debug::Log("NothingScaleing");
        return;
    }
    Slider* slider = volume.get();
    if (!slider || PlayerPrefs::GetFloat(prefkeys::buttonScaleMarker(j)) != 1) return;
    slider->setValue(PlayerPrefs::GetFloat(prefkeys::buttonScale(j), alpha));
    // The slider keeps the stored value within its range; the button takes what it reads.
    scaleButton(btn, slider->value());
}

void buttonScale::Update() {
    if (PlayerPrefs::GetFloat(prefkeys::kChoice) != 0) return;
    if (j < 0 || j >= prefkeys::kLayoutButtons) return;
    const Slider* slider = volume.get();
    if (!slider) return;
    alpha = slider->value();
    scaleButton(btn, alpha);
    PlayerPrefs::SetFloat(prefkeys::buttonScale(j), alpha);
    PlayerPrefs::SetFloat(prefkeys::buttonScaleMarker(j), 1);
}

void buttonScale::reflect(TypeBuilder<buttonScale>& t) {
    t.field("volume", &buttonScale::volume).field("btn", &buttonScale::btn).field("j", &buttonScale::j);
}

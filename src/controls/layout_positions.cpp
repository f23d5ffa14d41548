/*
 * Converts between a button's world position and the three floats PlayerPrefs holds for it,
 * subtracting the button's shift on storing and adding it on reading, so a round trip under an
 * unchanged shift returns the same place.
 */
#include "controls/layout_positions.h"

#include "flow/pref_keys.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/ui.h"

using namespace prefkeys;

namespace {

Vector3 shiftOf(const GameObject& button) {
    // Without a RectTransform the shift is zero and positions pass through unchanged.
    const RectTransform* rect = button.GetComponent<RectTransform>();
    const Vector2 s = rect ? rect->anchorShift() : Vector2{};
    return {s.x, s.y, 0};
}

}  // namespace

// Does not look at the marker: callers test buttonMarker(i) first and otherwise keep the scene's
// place.
Vector3 customPosition(int i, const GameObject& button) {
    const Vector3 stored{PlayerPrefs::GetFloat(buttonX(i)), PlayerPrefs::GetFloat(buttonY(i)),
                         PlayerPrefs::GetFloat(buttonZ(i))};
    return stored + shiftOf(button);
}

Vector3 defaultPosition(int i, const GameObject& button) {
    const Vector3 stored{PlayerPrefs::GetFloat(buttonDefaultX(i)), PlayerPrefs::GetFloat(buttonDefaultY(i)),
                         PlayerPrefs::GetFloat(buttonDefaultZ(i))};
    return stored + shiftOf(button);
}

void storeCustomPosition(int i, const GameObject& button) {
    // At x = 900 with a shift of 100 this stores 800; under a shift of 300 it reads back as 1100.
    const Vector3 p = button.transform().position() - shiftOf(button);
    PlayerPrefs::SetFloat(buttonX(i), p.x);
    PlayerPrefs::SetFloat(buttonY(i), p.y);
    PlayerPrefs::SetFloat(buttonZ(i), p.z);
    PlayerPrefs::SetFloat(buttonMarker(i), 1);
}

void storeDefaultPosition(int i, const GameObject& button) {
    const Vector3 p = button.transform().position() - shiftOf(button);
    PlayerPrefs::SetFloat(buttonDefaultX(i), p.x);
    PlayerPrefs::SetFloat(buttonDefaultY(i), p.y);
    PlayerPrefs::SetFloat(buttonDefaultZ(i), p.z);
}

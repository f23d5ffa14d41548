/*
 * Keeps each position as three float preferences whose keys come from the button index. Custom and
 * default positions have separate keys, so storing one leaves the other intact.
 */
#include "controls/layout_positions.h"

#include "flow/pref_keys.h"
#include "platform/prefs.h"

using namespace prefkeys;

// Doesn't look at the marker; callers test buttonMarker(i) before using the result.
Vector3 customPosition(int i) {
    return {PlayerPrefs::GetFloat(buttonX(i)), PlayerPrefs::GetFloat(buttonY(i)), PlayerPrefs::GetFloat(buttonZ(i))};
}

Vector3 defaultPosition(int i) {
    return {PlayerPrefs::GetFloat(buttonDefaultX(i)), PlayerPrefs::GetFloat(buttonDefaultY(i)),
            PlayerPrefs::GetFloat(buttonDefaultZ(i))};
}

void storeCustomPosition(int i, Vector3 p) {
    PlayerPrefs::SetFloat(buttonX(i), p.x);
    PlayerPrefs::SetFloat(buttonY(i), p.y);
    PlayerPrefs::SetFloat(buttonZ(i), p.z);
    PlayerPrefs::SetFloat(buttonMarker(i), 1);
}

void storeDefaultPosition(int i, Vector3 p) {
    PlayerPrefs::SetFloat(buttonDefaultX(i), p.x);
    PlayerPrefs::SetFloat(buttonDefaultY(i), p.y);
    PlayerPrefs::SetFloat(buttonDefaultZ(i), p.z);
}

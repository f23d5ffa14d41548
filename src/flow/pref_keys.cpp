/*
 * Builds numbered preference keys from a family prefix and a decimal index, without checking the
 * index. A changed spelling would no longer find values saved under the old key.
 */
#include "flow/pref_keys.h"

namespace prefkeys {

namespace {
std::string withIndex(std::string_view family, int i) { return std::string(family) + std::to_string(i); }
// Writes the index twice: "s" and 1 give "s11". withIndex("s", 11) gives the same text, so markers
// stay distinct only while indices stay below 11.
std::string withMarker(std::string_view family, int i) { return withIndex(family, i) + std::to_string(i); }
}  // namespace

std::string levelClearedKey(Mode mode, int level) { return withIndex(modeKeyLetter(mode), level); }
std::string ownedGunKey(int index) { return withIndex("gun", index); }

std::string buttonX(int i) { return withIndex("ButtonX", i); }
std::string buttonY(int i) { return withIndex("ButtonY", i); }
std::string buttonZ(int i) { return withIndex("ButtonZ", i); }
std::string buttonMarker(int i) { return withMarker("ButtonX", i); }
std::string buttonDefaultX(int i) { return withIndex("ButtonRX", i); }
std::string buttonDefaultY(int i) { return withIndex("ButtonRY", i); }
std::string buttonDefaultZ(int i) { return withIndex("ButtonRZ", i); }
std::string buttonScale(int i) { return withIndex("s", i); }
std::string buttonScaleMarker(int i) { return withMarker("s", i); }
std::string buttonAlpha(int i) { return withIndex("t", i); }
std::string buttonAlphaMarker(int i) { return withMarker("t", i); }

}  // namespace prefkeys

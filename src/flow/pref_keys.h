#pragma once
// Every preference key the game stores, by name. Progress and economy keys are integers;
// the touch-layout keys are floats. The Snow unlock keys "s1".."s7" (integers) and the
// button scale keys "s0".."s6" (floats) share names but never meet: the store keeps one
// value per name and type.

#include <string>
#include <string_view>

#include "flow/mode.h"

namespace prefkeys {

// Integers.
inline constexpr std::string_view kTotalScore = "TotalScore";  // the coin balance
inline constexpr std::string_view kShootGun = "ShootGun";      // gun 2 of the shop owned
inline constexpr std::string_view kMp5 = "mp5";                // gun 3
inline constexpr std::string_view kAk47 = "ak47";              // gun 4
inline constexpr std::string_view kM4 = "m4";                  // gun 5
inline constexpr std::string_view kVehicle = "vehicle";        // gun chosen in the carousel shop
inline constexpr std::string_view kMusic = "music";            // non-zero: the carousel shop mutes
inline constexpr std::string_view kRemoveAds = "RemoveAds";    // non-zero: no banners or interstitials
inline constexpr std::string_view kPermission = "permission";  // 1: privacy consent accepted

// "g1".."g7", "s1".."s7", "d1".."d7": level N of the mode cleared, opens level N+1.
std::string levelClearedKey(Mode mode, int level);
// "gun" + index in decimal ("gun2"): that gun of the carousel shop owned.
std::string ownedGunKey(int index);

// Floats of the touch layout, for button index i (0 to 6).
inline constexpr std::string_view kChoice = "Choice";  // 0 custom layout, 2 default layout
inline constexpr std::string_view kReset = "Reset";    // 1 once the defaults are captured
std::string buttonX(int i);          // "ButtonX" + i
std::string buttonY(int i);          // "ButtonY" + i
std::string buttonZ(int i);          // "ButtonZ" + i
std::string buttonMarker(int i);     // "ButtonX" + i + i
std::string buttonDefaultX(int i);   // "ButtonRX" + i
std::string buttonDefaultY(int i);   // "ButtonRY" + i
std::string buttonDefaultZ(int i);   // "ButtonRZ" + i
std::string buttonScale(int i);      // "s" + i
std::string buttonScaleMarker(int i);  // "s" + i + i
std::string buttonAlpha(int i);      // "t" + i
std::string buttonAlphaMarker(int i);  // "t" + i + i

inline constexpr int kLayoutButtons = 7;

}  // namespace prefkeys

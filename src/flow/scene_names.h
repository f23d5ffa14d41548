#pragma once
// Scenes the code loads by name, and the flow between them:
//   boot screen (build index 0) -> "Startmenu" -> "GunSelection" -> "Levels" -> "lv-1".."lv-8"
//   a level -> "Levels" (next), "Startmenu" (home), itself (restart)

#include <string>
#include <string_view>

namespace scenes {

inline constexpr std::string_view kStartmenu = "Startmenu";
inline constexpr std::string_view kGunSelection = "GunSelection";
inline constexpr std::string_view kLevels = "Levels";
// Named by the preview carousel only; the build has no such scene, so that load is refused.
inline constexpr std::string_view kLvlselection = "lvlselection";
// The scene the loading handler goes to.
inline constexpr int kAfterBootBuildIndex = 1;

// "lv-1".."lv-8": the gameplay scene of level N of every mode.
std::string levelScene(int level);

}  // namespace scenes

/*
 * Builds gameplay scene names, 3 giving "lv-3", without a range check.
 */
#include "flow/scene_names.h"

namespace scenes {

std::string levelScene(int level) { return "lv-" + std::to_string(level); }

}  // namespace scenes

#pragma once
// The limits and checks that component types register on their fields (TypeBuilder's
// atLeast, above, checkNumber and checkText), checked over a parsed scene before it is built.

#include <string>

#include "engine/scene/scene_loader.h"

namespace engine {

// False, with one message naming file, object path, component and field, when a value in
// the scene breaks its field's limit.
bool checkFieldLimits(const SceneDesc& desc, std::string* error);

}  // namespace engine

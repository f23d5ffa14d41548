#pragma once
// The lower limits that component types register on their number fields (TypeBuilder's
// atLeast and above), checked over a parsed scene before it is built.

#include <string>

#include "engine/scene_loader.h"

namespace engine {

// False, with one message naming file, object path, component and field, when a value in
// the scene breaks its field's limit.
bool checkFieldLimits(const SceneDesc& desc, std::string* error);

}  // namespace engine

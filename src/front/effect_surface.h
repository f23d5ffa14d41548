#pragma once
// What a shot hit, as its impact shows it: the kit's one surface table
// (platform/kit_surfaces.h), which the game's impact and footstep sounds use as well.

#include "platform/kit_surfaces.h"

namespace front {

using ::Surface;
using kit::kSurfaceCount;
using kit::surfaceFor;
using kit::surfaceName;
using kit::surfaceOf;

}  // namespace front

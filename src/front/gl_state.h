#pragma once
// GL state that more than one pass starts from.

namespace front {

// An opaque, depth-tested pass: no scissor, blending or face culling; depth test LESS with
// depth writes on. Any pass may be the frame's first GL work, so it sets all of it.
void useOpaqueDepthState();

}  // namespace front

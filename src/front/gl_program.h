#pragma once
// A shader program from GLSL sources without their version line: each stage gets the
// dialect's prelude (gl_dialect.h), then its parts in order. The one compile-and-link of the
// window's programs (the world, the sky, the effects).
//
//   std::string log;
//   const unsigned p = front::linkProgram(dialect, "sky ", {kVertex}, {kFragment}, &log);
//   if (!p) ...  // log: "sky fragment shader: 0:12(3): error: ..."

#include <initializer_list>
#include <string>
#include <string_view>

#include "front/gl_dialect.h"

namespace front {

// The linked program, or 0 with the reason in `log`, prefixed by `what`; nothing is left
// behind on a failure.
unsigned linkProgram(GlDialect dialect, std::string_view what, std::initializer_list<const char*> vertexParts,
                     std::initializer_list<const char*> fragmentParts, std::string* log);

}  // namespace front

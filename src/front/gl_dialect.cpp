#include "front/gl_dialect.h"

namespace front {

const char* glDialectName(GlDialect dialect) { return dialect == GlDialect::Es ? "es" : "core"; }

std::optional<GlDialect> parseGlDialect(std::string_view name) {
    if (name == "core") return GlDialect::Core;
    if (name == "es") return GlDialect::Es;
    return std::nullopt;
}

const char* glDialectTitle(GlDialect dialect) {
    return dialect == GlDialect::Es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
}

const char* glShaderPrelude(GlDialect dialect) {
    // highp: the fog distance and the world positions need it; every ES 3.0 device has it in
    // fragment shaders.
    return dialect == GlDialect::Es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

const char* glslVersionLine(GlDialect dialect) {
    return dialect == GlDialect::Es ? "#version 300 es" : "#version 330 core";
}

}  // namespace front

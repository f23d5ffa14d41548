#pragma once
// The two GL dialects the window, the renderer and its shaders run on: OpenGL 3.3 core on
// desktops, OpenGL ES 3.0 on ARM boards and phones. One shader source serves both; only
// its first lines differ (glShaderPrelude).

#include <optional>
#include <string_view>

namespace front {

enum class GlDialect { Core, Es };

// What a build uses unless told otherwise (`--gl`): ES where phones and ARM boards are the
// target, core elsewhere. A build may force ES with -DCOMMANDO_GL_DEFAULT_ES.
#if defined(COMMANDO_GL_DEFAULT_ES) || defined(__aarch64__) || defined(__arm__) || defined(__ANDROID__)
inline constexpr GlDialect kDefaultGlDialect = GlDialect::Es;
#else
inline constexpr GlDialect kDefaultGlDialect = GlDialect::Core;
#endif

// "core" or "es", as `--gl` takes them.
const char* glDialectName(GlDialect dialect);
std::optional<GlDialect> parseGlDialect(std::string_view name);
// "OpenGL 3.3 core" or "OpenGL ES 3.0", for messages.
const char* glDialectTitle(GlDialect dialect);
// The lines every shader starts with: the version, and on ES the default float precision.
const char* glShaderPrelude(GlDialect dialect);
// The version line ImGui's backend takes.
const char* glslVersionLine(GlDialect dialect);

}  // namespace front

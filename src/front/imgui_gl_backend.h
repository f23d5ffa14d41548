#pragma once
// Dear ImGui's OpenGL 3 backend, built twice: against the desktop headers for the core
// dialect, and against <GLES3/gl3.h> for ES, so the ES path never calls what only desktop GL
// has (glPolygonMode, GL_PRIMITIVE_RESTART). The renderer picks the pair at create().

#include "front/gl_dialect.h"

struct ImDrawData;

namespace front {

struct ImGuiGlBackend {
    bool (*init)(const char* glslVersion);
    void (*shutdown)();
    void (*newFrame)();
    void (*renderDrawData)(ImDrawData* drawData);
};

const ImGuiGlBackend& imguiGlBackend(GlDialect dialect);

}  // namespace front

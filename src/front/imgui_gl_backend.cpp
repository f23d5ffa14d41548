/*
 * Hands out one of two fixed tables of ImGui backend functions, chosen by dialect.
 */
#include "front/imgui_gl_backend.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

// Declared at global scope by hand; the signatures must stay equal to the table's pointer types.
bool ImGui_ImplOpenGLES3_Init(const char* glsl_version);
void ImGui_ImplOpenGLES3_Shutdown();
void ImGui_ImplOpenGLES3_NewFrame();
void ImGui_ImplOpenGLES3_RenderDrawData(ImDrawData* draw_data);

namespace front {

const ImGuiGlBackend& imguiGlBackend(GlDialect dialect) {
    // Static, so the returned reference stays valid for the whole run.
    static const ImGuiGlBackend core{ImGui_ImplOpenGL3_Init, ImGui_ImplOpenGL3_Shutdown, ImGui_ImplOpenGL3_NewFrame,
                                     ImGui_ImplOpenGL3_RenderDrawData};
    static const ImGuiGlBackend es{ImGui_ImplOpenGLES3_Init, ImGui_ImplOpenGLES3_Shutdown,
                                   ImGui_ImplOpenGLES3_NewFrame, ImGui_ImplOpenGLES3_RenderDrawData};
    return dialect == GlDialect::Es ? es : core;
}

}  // namespace front

// The OpenGL renderer of platform/render.h's meshes, the UI canvas and the ad overlay.
//
// 3D: one shader lit by the mode's sun with its shadow map (sun_light.h, shadow_map.h) and
// linear fog towards the sky's horizon, over the sky's dome (sky_dome.h), multisampled. Every
// primitive and mesh asset is uploaded once. Static renderers are baked into one world-space
// vertex buffer, sorted by material, and drawn as one range per material; it is rebuilt only
// when the set of static renderers changes (a scene load, an environment switched on).
// Everything else is drawn instanced, one draw per mesh, from one instance buffer written
// once a frame.
//
// 2D: Dear ImGui's draw lists and its OpenGL 3 backend draw the canvas, the labels and the
// overlay. The decision: a canvas of coloured rectangles and texts is exactly what ImDrawList
// batches well (one vertex buffer, few draws, anti-aliased shapes, a real TrueType font), so a
// second quad renderer of our own would only repeat it. No ImGui window is ever opened; the
// renderer owns its ImGui context and feeds it no input (the game's UI events come from
// the window's pointer mapping, not from ImGui).
//
// By default the frame goes into an offscreen framebuffer that is then copied to the
// window's, so readPixels always has the last frame, hidden window or not, before or after
// the swap. RendererDef::offscreen = false draws straight into the window instead: the copy
// costs llvmpipe about 0.8 ms of the calling thread per 1280 x 720 frame.

#define GL_GLEXT_PROTOTYPES 1
#include "front/renderer.h"
#include "front/imgui_gl_backend.h"

#include <GL/glcorearb.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <cstddef>
#include <functional>
#include <unordered_map>

#include "adsdk/ad_networks.h"
#include "app/subsystems.h"
#include "engine/render/debug_draw.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/gui_state.h"
#include "engine/ui/ui_events.h"
#include "front/canvas_map.h"
#include "front/effects_draw.h"
#include "front/effects_feed.h"
#include "front/gl_program.h"
#include "front/gl_state.h"
#include "front/gun_pictures.h"
#include "front/mesh_paint.h"
#include "front/overlay_marks.h"
#include "front/view_fov.h"
#include "front/primitives.h"
#include "front/msaa_target.h"
#include "front/radar_view.h"
#include "front/shadow_map.h"
#include "front/sky_dome.h"
#include "front/sky_table.h"
#include "front/sun_light.h"
#include "front/sprite_textures.h"
#include "front/view_model.h"
#include "front/world_textures.h"
#include "platform/camera.h"
#include "platform/kit.h"
#include "platform/kit_npc_weapon.h"
#include "platform/kit_weapons.h"
#include "platform/physics.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/touch.h"
#include "platform/ui.h"

namespace front {

const char* renderStatusName(RenderStatus status) {
    switch (status) {
        case RenderStatus::Ok: return "ok";
        case RenderStatus::NoContext: return "no OpenGL 3.3 core context";
        case RenderStatus::ShaderFailed: return "shader failed";
    }
    return "?";
}

namespace {

constexpr const char* kVertexShader = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
out vec3 vNormal;
out vec4 vColor;
out float vDistance;
out vec3 vSurfacePos;
out vec3 vSurfaceNormal;
out vec3 vWorld;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The cofactor of the model's 3x3: the inverse transpose up to its length, which keeps a
    // slanted face's normal square to it under a part's uneven scale.
    mat3 m = mat3(model);
    vNormal = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * aNormal;
    vColor = aColor;
    // Textures follow scaled object space: fixed to what moves; the static batch's is the world.
    vSurfacePos = aPosition * vec3(length(aModel0.xyz), length(aModel1.xyz), length(aModel2.xyz));
    vSurfaceNormal = aNormal;
    vPaint = aPaint;
    vDistance = length(world.xyz - uEye);
    vWorld = world.xyz;
    gl_Position = uViewProj * world;
}
)";

constexpr const char* kFragmentShader = R"(in vec3 vNormal;
in vec4 vColor;
in float vDistance;
in vec3 vSurfacePos;
in vec3 vSurfaceNormal;
in vec3 vWorld;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 albedo = paintedAlbedo(surfaceAlbedo(vColor, vSurfacePos, vSurfaceNormal));
    fragColor = vec4(linearToDisplay(applyFog(albedo * sunLight(n, vWorld), vDistance)), 1.0);
}
)";

// Gizmos and the muzzle flash show in their own colours, whatever the light and the fog.
constexpr const char* kUnlitFragmentShader = R"(in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, 1.0);
}
)";

constexpr int kInstanceFloats = 20;  // a column-major 4x4 model matrix, then the colour
constexpr Color kDefaultMaterial{0.6f, 0.6f, 0.6f, 1};
// A text is drawn from the atlas size nearest its own, within a sixth either way: a glyph
// shrunk much further loses strokes to the texture's filtering (a small "5" turns into "3").
constexpr float kFontSizes[] = {8, 11, 15, 20, 27, 36, 48, 64};
constexpr int kFontCount = static_cast<int>(std::size(kFontSizes));
constexpr float kKnobShare = 0.44f;  // the stick's knob, of the stick's diameter
// An enemy's shot counts as a tracer shown for this long (the effects draw the tracer and
// the hole).
constexpr double kTracerSeconds = 0.08;
// The muzzle flashes for a frame or three.
constexpr double kFlashSeconds = 0.05;
constexpr float kFlashSize = 0.15f;
constexpr Color kFlashColor{1.0f, 0.9f, 0.55f, 1};
// The flash at the muzzle of the gun in hand, which sits a hand's length from the eye.
constexpr float kHandsFlashSize = 0.06f;
// Segments of each of a gizmo sphere's three circles.
constexpr int kGizmoCircleSegments = 24;
// The fight's feedback on the HUD, in game time: a hit marker, a longer one on a kill, and
// when hurt a red edge and an arrow toward each shooter.
constexpr double kHitMarkerSeconds = 0.25;
constexpr double kKillMarkerSeconds = 0.5;
constexpr double kHurtEdgeSeconds = 0.6;
constexpr double kHurtArrowSeconds = 1.2;
constexpr int kMaxHurtArrows = 6;
// Low health: at or below this fraction the screen's edges pulse red, once a second.
constexpr float kLowHealthFraction = 0.25f;
constexpr double kLowHealthPeriod = 1.0;
// On death the view sinks and rolls over this long, then holds, not nearer the feet than
// the floor gap (the eye would otherwise sink through the ground on a short body).
constexpr double kDeathDropSeconds = 0.8;
constexpr float kDeathDrop = 1.2f;
constexpr float kDeathRollDegrees = 40;
constexpr float kDeathFloorGap = 0.25f;
// The kit's weapons by index, as the ammunition counter names them.
constexpr const char* kWeaponNames[] = {"Fists", "Knife", "Pistol", "Shotgun", "SMG", "Rifle", "Carbine", "Grenade"};

struct GizmoVertex {
    float p[3];
    float c[4];
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0, paintVbo = 0;
    GLsizei indexCount = 0;
};

struct Instance {
    float m[kInstanceFloats];
};

struct StaticRange {
    Color color;
    GLsizei first = 0, count = 0;
};

// This thread's CPU time: llvmpipe rasterizes on threads of its own.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The corners of buttons and panels: 14 canvas pixels, less on a small box.
float cornerRadius(float w, float h, float sy) { return std::min(14 * sy, 0.3f * std::min(w, h)); }

// How an image in a held button is drawn: darker, the same opacity.
Color pressedColor(Color c) { return {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a}; }

ImU32 toImColor(Color c) {
    auto u = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return IM_COL32(u(c.r), u(c.g), u(c.b), u(c.a));
}

// A view model's part placed in `base`'s space.
glm::mat4 partMatrix(const glm::mat4& base, const ViewModelPart& part) {
    glm::mat4 m = glm::translate(base, glm::vec3(part.position.x, part.position.y, part.position.z));
    m *= glm::mat4_cast(glm::quat(part.rotation.w, part.rotation.x, part.rotation.y, part.rotation.z));
    return glm::scale(m, glm::vec3(part.scale.x, part.scale.y, part.scale.z));
}

glm::mat4 modelMatrix(const Transform& t) {
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    const Vector3 s = t.lossyScale();
    glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(p.x, p.y, p.z));
    m *= glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
    return glm::scale(m, glm::vec3(s.x, s.y, s.z));
}

// The world's vertex shader with `fragmentSource`, both after the mesh paint's chunk; 0 and
// the reason in `log` when it fails.
GLuint link(GlDialect dialect, const char* fragmentSource, std::string* log) {
    return linkProgram(dialect, "", {kPaintVertexChunk, kVertexShader}, {kPaintFragmentChunk, fragmentSource}, log);
}

// The model matrix's attributes (2..5) as constants: the identity, for what is drawn in world
// space without an instance buffer (the static batch, the gizmos' lines).
void identityModelAttributes() {
    glVertexAttrib4f(2, 1, 0, 0, 0);
    glVertexAttrib4f(3, 0, 1, 0, 0);
    glVertexAttrib4f(4, 0, 0, 1, 0);
    glVertexAttrib4f(5, 0, 0, 0, 1);
}

// Attributes 2..6 read the instance buffer at `offset` bytes, one step per instance.
void pointInstanceAttributes(GLuint instanceVbo, std::size_t offset) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    for (int i = 0; i < 5; ++i) {
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset + static_cast<std::size_t>(i) * 4 * sizeof(float)));
    }
}

GpuMesh upload(const MeshData& data, GLuint instanceVbo) {
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(3 * sizeof(float)));
    glGenBuffers(1, &g.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(data.indices.size());
    g.paintVbo = attachPaint(data.paint);
    if (instanceVbo) {
        for (int i = 0; i < 5; ++i) {
            glEnableVertexAttribArray(2 + i);
            glVertexAttribDivisor(2 + i, 1);
        }
        pointInstanceAttributes(instanceVbo, 0);
    }
    glBindVertexArray(0);
    return g;
}

void release(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ebo) glDeleteBuffers(1, &g.ebo);
    if (g.paintVbo) glDeleteBuffers(1, &g.paintVbo);
    g = {};
}

}  // namespace

struct Renderer::Impl {
    RendererDef def;
    mutable RenderStats stats;  // text() is const and counts too
    bool created = false;
    int width = 0, height = 0;

    // GL objects.
    GLuint program = 0;
    GLint uViewProj = -1, uEye = -1, uUnlitViewProj = -1;
    // The sun, its shadow, the sky and the multisampled scene (sun_light.h, shadow_map.h,
    // sky_dome.h, msaa_target.h), as the quality asks.
    SunUniforms sun;
    ShadowMap shadow;
    GLuint depthProgram = 0;
    GLint uDepthViewProj = -1;
    SkyDome skyDome;
    MsaaTarget msaa;
    SkyTable skyTable;
    bool skyTableLoaded = false;
    void applyQuality();
    void loadSkyTable(const engine::Runtime& rt);
    const ModeLook* activeMode(const engine::Runtime& rt) const;
    void drawShadowPass(const ViewSlice& slice, Vector3 sunDirection);
    GLuint unlitProgram = 0;
    GLuint instanceVbo = 0;
    std::size_t instanceCapacity = 0;  // bytes
    GLuint fbo = 0, colorRbo = 0, depthRbo = 0;
    GpuMesh primitives[5];
    MeshData primitiveData[5];
    WorldTextures worldTextures;
    // Mesh assets by address, valid for the runtime whose assets they are.
    uint64_t assetsOwner = 0;
    std::unordered_map<const MeshAsset*, GpuMesh> assetMeshes;
    std::unordered_map<const MeshAsset*, MeshData> assetData;

    // Dynamic renderers of this frame, grouped by mesh: 0..4 the primitives, then assets.
    std::vector<std::vector<Instance>> groups;
    std::vector<const GpuMesh*> groupMesh;
    std::unordered_map<const MeshAsset*, std::size_t> assetGroup;
    std::vector<float> instanceUpload;

    // The fight's effects (effects_feed.h) and what they draw this frame.
    EffectsFeed effects;
    EffectsDraw effectsDraw;
    std::vector<EffectInstance> effectInstances;
    double now = 0;

    // The weapon in the player's hands: whose it is this frame, and its parts.
    std::function<bool()> handsShown;
    std::function<const GameObject*()> focused;
    std::string frameRate;
    const PlayerWeapons* hands = nullptr;
    const Transform* cameraTransform = nullptr;
    ViewModelInput handsInput;
    ViewModel handsModel;
    // Their instances, and the flash's, in buffers of their own: rewriting the world's while
    // its draws may still read it would make the driver wait or copy.
    GLuint handsVbo = 0, flashVbo = 0;
    std::size_t handsCapacity = 0, flashCapacity = 0;  // bytes

    // Gizmos of the debug drawing: two coloured vertices per line.
    std::vector<GizmoVertex> gizmoVertices;
    GLuint gizmoVao = 0, gizmoVbo = 0;
    std::size_t gizmoCapacity = 0;  // bytes

    // The static batch and what it was built from.
    std::vector<const MeshRenderer*> staticSeen, staticBuilt;
    uint64_t staticLoadCount = ~0ull;
    const engine::Runtime* staticRuntime = nullptr;
    GpuMesh staticMesh;
    std::vector<StaticRange> staticRanges;
    std::vector<MeshVertex> staticVertices;
    std::vector<uint32_t> staticIndices;
    std::vector<uint32_t> staticPaint;

    // 2D.
    const engine::AssetsDb* assets = nullptr;  // this frame's, for the radar's faction colours
    std::vector<RadarBlip> radarBlips;
    // The player's weapons and the view's field of view this frame: the crosshair opens
    // with the spread of the weapon in hand.
    const PlayerWeapons* hudWeapons = nullptr;
    float viewFov = 60;
    // Shots that hurt the player this frame, newest per shooter: where from and when.
    struct Hurt {
        Vector3 from;
        double time = 0;
    };
    Hurt hurts[kMaxHurtArrows];
    int hurtCount = 0;
    // The player's health this frame (the first found), and when it was first seen at 0 hit
    // points: the renderer keeps the time of death itself, so the kit keeps no state for it.
    const PlayerHealth* health = nullptr;
    const PlayerHealth* deadHealth = nullptr;
    uint64_t deadRuntime = 0;
    double deathTime = 0;
    Vector3 viewEye, viewForward{0, 0, 1};
    ImGuiContext* imgui = nullptr;
    GlDialect dialect = GlDialect::Core;  // of the context create() found
    const ImGuiGlBackend* imguiGl = nullptr;
    ImFont* fonts[kFontCount] = {};
    bool frameOpen = false;
    double partStart = 0;  // with def.timeParts: when the part being timed began
    // The sprite art, loaded on the first frame (the runtime names the content folder).
    SpriteTextures sprites;
    bool spritesLoaded = false;
    // The shop's weapon pictures, each rendered on its first use, through a buffer of their own.
    GunPictures gunPictures;
    GLuint picturesVbo = 0;
    std::size_t picturesCapacity = 0;  // bytes

    ~Impl() { destroy(); }

    RenderStatus create(int w, int h, std::string* error);
    void destroy();
    void resizeTargets(int w, int h);
    const GpuMesh* meshFor(const MeshRenderer& r, std::size_t* group);
    const MeshData* dataFor(const MeshRenderer& r);
    void gather(Transform& t, engine::Runtime& rt);
    void gatherShots(const NPCAttack& attack);
    void gatherShots(const PlayerWeapons& weapons, bool flashes);
    void feedPlayerEffects(const PlayerWeapons& weapons, bool inHands);
    void addInstance(std::size_t group, const glm::mat4& m, Color col);
    void noteHurt(Vector3 from, double time);
    void addBall(Vector3 centre, float size, Color col);  // a sphere instance
    // upload false: the groups are in `vbo` already (the shadow pass drew them this frame).
    void drawInstances(GLuint vbo, std::size_t& capacity, bool upload = true);
    bool takeHands(const PlayerWeapons& weapons);
    void drawGizmos(engine::Runtime& rt, const glm::mat4& viewProj);
    void drawEffects(const glm::mat4& viewProj, glm::vec3 eye, glm::vec3 forward, glm::vec3 up, Color sky, float farPlane,
                     float fov);
    void drawHands(const glm::mat4& view, float aspect);
    void drawPictureModel(const ViewModel& model, const float* viewProj, Vector3 lightDirection);
    void rebuildStatic(const engine::Runtime& rt);
    void drawScene(engine::Runtime& rt);
    void beginImGui();
    void endImGui();
    void drawCanvasObject(ImDrawList* dl, Transform& t, const CanvasMap& map);
    void drawButtonFace(ImDrawList* dl, ImVec2 lo, ImVec2 hi, Color color, float sy);
    // The Buttons held under their pointers this frame, and whether the object being drawn
    // lies in a Button (held or not), which its plain images take the button's look from.
    const Button* heldButtons[engine::UiEvents::kMaxPointers] = {};
    struct Face {
        bool inButton = false;
        bool held = false;
    } face;
    void drawCrosshair(ImDrawList* dl, ImVec2 mid, float size, ImU32 col) const;
    void drawAmmo(ImDrawList* dl, ImVec2 lo, ImVec2 hi, float alpha);
    void drawEnemyLabel(ImDrawList* dl, const Text& counter, ImVec2 lo, ImVec2 hi, float pixels);
    void drawFightFeedback(ImDrawList* dl);
    void drawEdge(ImDrawList* dl, int alpha, float bandShare) const;
    void drawLowHealth(ImDrawList* dl);
    float deathShare();
    void drawKnob(ImDrawList* dl, const TouchZone& stick, ImVec2 mid, float d, float sx, float sy, ImU32 col);
    void loadSprites(const engine::Runtime& rt);
    void drawCanvas(engine::Runtime& rt);
    void drawOverlay(engine::Runtime& rt);
    void drawMarks(engine::Runtime& rt);
    ImFont* fontFor(float pixels) const;
    void noteTextScale(float scale) const {
        stats.textScaleMin = stats.textScaleMin > 0 ? std::min(stats.textScaleMin, scale) : scale;
        stats.textScaleMax = std::max(stats.textScaleMax, scale);
    }
    // False when the text runs out of its box (a word wider than it, or more lines than it holds).
    bool text(ImDrawList* dl, std::string_view s, ImVec2 min, ImVec2 max, float pixels, ImU32 col, bool centred) const;
};

RenderStatus Renderer::Impl::create(int w, int h, std::string* error) {
    auto fail = [&](RenderStatus status, std::string why) {
        if (error) *error = std::move(why);
        destroy();
        return status;
    };
    const GLubyte* version = glGetString(GL_VERSION);
    GLint major = 0, minor = 0;
    if (version) {
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
    }
    // An ES context names itself in its version string ("OpenGL ES 3.2 Mesa ...").
    const bool es = version && std::strncmp(reinterpret_cast<const char*>(version), "OpenGL ES", 9) == 0;
    const GlDialect current = es ? GlDialect::Es : GlDialect::Core;
    dialect = def.dialect.value_or(current);
    const int needed = dialect == GlDialect::Es ? 30 : 33;
    if (!version || dialect != current || major * 10 + minor < needed) {
        std::string why = std::string("renderer: no current ") + glDialectTitle(dialect) + " context";
        if (version) why += std::string(" (the current one is ") + reinterpret_cast<const char*>(version) + ")";
        return fail(RenderStatus::NoContext, why);
    }

    std::string log;
    // The sun's chunk lights in linear light with the textures' conversions, so it comes after them.
    const std::string worldFragment = std::string(kSurfaceAlbedoGlsl) + sunLightGlsl() + kFragmentShader;
    program = link(dialect, worldFragment.c_str(), &log);
    unlitProgram = program ? link(dialect, kUnlitFragmentShader, &log) : 0;
    depthProgram = unlitProgram ? link(dialect, shadowDepthFragmentGlsl(), &log) : 0;
    if (!program || !unlitProgram || !depthProgram || !skyDome.create(dialect, &log)) {
        return fail(RenderStatus::ShaderFailed, "renderer: " + log);
    }
    sun.locate(program);
    uDepthViewProj = glGetUniformLocation(depthProgram, "uViewProj");
    if (!effectsDraw.create(dialect, effects.effects().capacity(), &log)) return fail(RenderStatus::ShaderFailed, "renderer: " + log);
    effectInstances.reserve(static_cast<std::size_t>(effects.effects().capacity()));
    uViewProj = glGetUniformLocation(program, "uViewProj");
    uEye = glGetUniformLocation(program, "uEye");
    uUnlitViewProj = glGetUniformLocation(unlitProgram, "uViewProj");
    worldTextures.create(program);
    stats.worldTextureBytes = worldTextures.memoryBytes();

    glGenBuffers(1, &instanceVbo);
    glGenBuffers(1, &handsVbo);
    glGenBuffers(1, &flashVbo);
    glGenBuffers(1, &picturesVbo);
    gunPictures.setDraw([this](const ViewModel& model, const float* viewProj, Vector3 light) {
        drawPictureModel(model, viewProj, light);
    });
    const PrimitiveMesh kinds[5] = {PrimitiveMesh::Box, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule,
                                    PrimitiveMesh::Cylinder, PrimitiveMesh::Plane};
    for (int i = 0; i < 5; ++i) {
        primitiveData[i] = buildPrimitive(kinds[i]);
        primitives[i] = upload(primitiveData[i], instanceVbo);
    }
    groups.resize(5);
    groupMesh.resize(5);
    for (std::size_t i = 0; i < 5; ++i) groupMesh[i] = &primitives[i];

    // ImGui: our own context, no ini file, fonts from the TrueType file at a few sizes.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    const std::string fontFile = def.fontFile.empty() ? std::string(GAME_FONT_FILE) : def.fontFile;
    if (std::ifstream(fontFile).good()) {
        for (int i = 0; i < kFontCount; ++i) fonts[i] = io.Fonts->AddFontFromFileTTF(fontFile.c_str(), kFontSizes[i]);
    }
    if (!fonts[0]) {
        Debug::LogWarning("renderer: font " + fontFile + " not found; texts use the built-in font");
        ImFontConfig config;
        config.SizePixels = 13;
        ImFont* f = io.Fonts->AddFontDefault(&config);
        for (ImFont*& font : fonts) font = f;
    }
    imguiGl = &imguiGlBackend(dialect);
    const bool backend = imguiGl->init(glslVersionLine(dialect));
    ImGui::SetCurrentContext(previous ? previous : imgui);
    if (!backend) {
        return fail(RenderStatus::ShaderFailed,
                    std::string("renderer: ImGui's backend did not start on ") + glDialectTitle(dialect));
    }

    created = true;
    resizeTargets(w, h);
    applyQuality();
    return RenderStatus::Ok;
}

void Renderer::Impl::destroy() {
    if (imgui) {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(imgui);
        if (ImGui::GetIO().BackendRendererUserData) imguiGl->shutdown();
        ImGui::DestroyContext(imgui);
        ImGui::SetCurrentContext(previous == imgui ? nullptr : previous);
        imgui = nullptr;
    }
    if (!created && !program) return;
    sprites.clear();
    spritesLoaded = false;
    gunPictures.clear();
    if (picturesVbo) glDeleteBuffers(1, &picturesVbo);
    picturesVbo = 0;
    picturesCapacity = 0;
    for (GpuMesh& g : primitives) release(g);
    for (auto& [asset, g] : assetMeshes) release(g);
    assetMeshes.clear();
    release(staticMesh);
    effectsDraw.destroy();
    if (gizmoVao) glDeleteVertexArrays(1, &gizmoVao);
    if (gizmoVbo) glDeleteBuffers(1, &gizmoVbo);
    gizmoVao = gizmoVbo = 0;
    if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
    if (handsVbo) glDeleteBuffers(1, &handsVbo);
    if (flashVbo) glDeleteBuffers(1, &flashVbo);
    handsVbo = flashVbo = 0;
    handsCapacity = flashCapacity = 0;
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (colorRbo) glDeleteRenderbuffers(1, &colorRbo);
    if (depthRbo) glDeleteRenderbuffers(1, &depthRbo);
    worldTextures.destroy();
    if (program) glDeleteProgram(program);
    if (unlitProgram) glDeleteProgram(unlitProgram);
    if (depthProgram) glDeleteProgram(depthProgram);
    depthProgram = 0;
    shadow.release();
    msaa.release();
    skyDome.release();
    skyTableLoaded = false;
    instanceVbo = fbo = colorRbo = depthRbo = program = unlitProgram = 0;
    created = false;
}

void Renderer::Impl::resizeTargets(int w, int h) {
    width = std::max(1, w);
    height = std::max(1, h);
    if (!def.offscreen) {
        if (msaa.active()) applyQuality();
        return;
    }
    if (!fbo) glGenFramebuffers(1, &fbo);
    if (!colorRbo) glGenRenderbuffers(1, &colorRbo);
    if (!depthRbo) glGenRenderbuffers(1, &depthRbo);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRbo);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRbo);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);  // no stencil: msaa_target.cpp
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRbo);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (msaa.active()) applyQuality();
}

const MeshData* Renderer::Impl::dataFor(const MeshRenderer& r) {
    const PrimitiveMesh kind = primitiveMesh(r.mesh);
    if (kind != PrimitiveMesh::Asset) return &primitiveData[static_cast<int>(kind)];
    const engine::Runtime* rt = engine::Runtime::currentOrNull();
    const MeshAsset* asset = rt ? rt->assets.mesh(r.mesh) : nullptr;
    if (!asset) return nullptr;
    auto it = assetData.find(asset);
    if (it == assetData.end()) it = assetData.emplace(asset, buildAssetMesh(*asset)).first;
    return &it->second;
}

const GpuMesh* Renderer::Impl::meshFor(const MeshRenderer& r, std::size_t* group) {
    const PrimitiveMesh kind = primitiveMesh(r.mesh);
    if (kind != PrimitiveMesh::Asset) {
        *group = static_cast<std::size_t>(kind);
        return &primitives[*group];
    }
    const engine::Runtime* rt = engine::Runtime::currentOrNull();
    const MeshAsset* asset = rt ? rt->assets.mesh(r.mesh) : nullptr;
    if (!asset) return nullptr;  // a name the scene check let through only without a runtime
    if (auto it = assetGroup.find(asset); it != assetGroup.end()) {
        *group = it->second;
        return groupMesh[it->second];
    }
    // First sight of this asset: upload it and give it a group of its own.
    GpuMesh& g = assetMeshes[asset];
    g = upload(*dataFor(r), instanceVbo);
    *group = groups.size();
    groups.emplace_back();
    groupMesh.push_back(&g);
    assetGroup.emplace(asset, *group);
    return &g;
}

// Collects the renderers of the active objects below t (t included).
void Renderer::Impl::gather(Transform& t, engine::Runtime& rt) {
    GameObject* go = t.gameObject();
    if (!go->activeInHierarchy()) return;
    for (const auto& c : go->components()) {
        if (c->destroyed() || !c->enabled()) continue;
        // Renderers first: they are most of what is found here.
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) {
            if (r->isStatic) {
                staticSeen.push_back(r);
                continue;
            }
            std::size_t group = 0;
            if (!meshFor(*r, &group)) continue;
            addInstance(group, modelMatrix(t), surfaceColor(r->material, kDefaultMaterial));
            ++stats.dynamicRenderers;
        } else if (const auto* attack = dynamic_cast<const NPCAttack*>(c.get())) {
            gatherShots(*attack);
            effects.enemyShots(*attack);
        } else if (const auto* weapons = dynamic_cast<const PlayerWeapons*>(c.get())) {
            // The weapons in hand flash at their own muzzle, not where the kit puts the flash.
            const bool inHands = takeHands(*weapons);
            gatherShots(*weapons, !inHands);
            feedPlayerEffects(*weapons, inHands);
            if (!hudWeapons) hudWeapons = weapons;
        } else if (const auto* h = dynamic_cast<const PlayerHealth*>(c.get())) {
            if (!health) health = h;
        }
    }
    if (t.childCount() > 0 && go->name() == kFlyerName) effects.flyer(*t.GetChild(0));
    for (int i = 0; i < t.childCount(); ++i) gather(*t.GetChild(i), rt);
}

// The player's shots' effects; from the gun in hand's muzzle and port where it shows.
void Renderer::Impl::feedPlayerEffects(const PlayerWeapons& weapons, bool inHands) {
    if (!inHands) return effects.playerShots(weapons, nullptr);
    buildViewModel(handsInput, handsModel);
    if (!handsModel.hasMuzzle) return effects.playerShots(weapons, nullptr);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const HandsPoints points = handsPoints(handsModel, *cameraTransform, viewFov, viewFovFor(kViewModelFov, aspect));
    effects.playerShots(weapons, &points);
}

// Whether `weapons` are the ones in the hands the main camera sees from, shown this frame.
bool Renderer::Impl::takeHands(const PlayerWeapons& weapons) {
    if (hands || !cameraTransform) return false;
    if (!weapons.transform().IsChildOf(*cameraTransform)) return false;
    if (handsShown && !handsShown()) return false;
    if (!readViewModelInput(weapons, static_cast<float>(now), static_cast<float>(kFlashSeconds), &handsInput)) return false;
    hands = &weapons;
    return true;
}

void Renderer::Impl::addBall(Vector3 p, float size, Color col) {
    const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1), glm::vec3(p.x, p.y, p.z)), glm::vec3(size));
    addInstance(static_cast<std::size_t>(PrimitiveMesh::Sphere), m, col);
}

void Renderer::Impl::gatherShots(const PlayerWeapons& weapons, bool flashes) {
    for (const PlayerWeapons::MuzzleFlash& flash : weapons.muzzleFlashes()) {
        if (!flashes) break;
        const double age = std::max(0.0, now - static_cast<double>(flash.time));
        if (age > kFlashSeconds) continue;
        addBall(flash.position, kFlashSize, kFlashColor);
        ++stats.muzzleFlashes;
    }
}

void Renderer::Impl::addInstance(std::size_t group, const glm::mat4& m, Color col) {
    Instance inst;
    std::memcpy(inst.m, glm::value_ptr(m), 16 * sizeof(float));
    inst.m[16] = col.r, inst.m[17] = col.g, inst.m[18] = col.b, inst.m[19] = col.a;
    groups[group].push_back(inst);
}

// Kept newest first; the oldest goes when there are more shooters than arrows.
void Renderer::Impl::noteHurt(Vector3 from, double time) {
    int i = hurtCount < kMaxHurtArrows ? hurtCount++ : kMaxHurtArrows - 1;
    if (i == kMaxHurtArrows - 1 && hurts[i].time > time) return;
    for (; i > 0 && hurts[i - 1].time < time; --i) hurts[i] = hurts[i - 1];
    hurts[i] = {from, time};
}

void Renderer::Impl::gatherShots(const NPCAttack& attack) {
    for (const NPCAttack::Shot& shot : attack.recentShots()) {
        // Shot times are floats: one fired this frame may read a hair after now.
        const double age = std::max(0.0, now - static_cast<double>(shot.time));
        if (shot.hitPlayer && shot.damaged && age <= kHurtArrowSeconds) noteHurt(shot.origin, shot.time);
        if (age <= kTracerSeconds) ++stats.tracers;
    }
}

void Renderer::Impl::rebuildStatic(const engine::Runtime& rt) {
    staticBuilt = staticSeen;
    staticLoadCount = rt.scenes.loadCount();
    staticRuntime = &rt;
    ++stats.staticRebuilds;

    // One run of vertices per material, in the order materials first appear.
    std::vector<const MeshRenderer*> order = staticSeen;
    std::stable_sort(order.begin(), order.end(), [](const MeshRenderer* a, const MeshRenderer* b) {
        return std::less<const Material*>()(a->material, b->material);
    });
    staticVertices.clear();
    staticIndices.clear();
    staticPaint.clear();
    staticRanges.clear();
    const Material* current = nullptr;
    bool open = false;
    for (const MeshRenderer* r : order) {
        const MeshData* data = dataFor(*r);
        if (!data) continue;
        if (!open || r->material != current) {
            staticRanges.push_back({surfaceColor(r->material, kDefaultMaterial),
                                    static_cast<GLsizei>(staticIndices.size()), 0});
            current = r->material;
            open = true;
        }
        const glm::mat4 m = modelMatrix(r->transform());
        const glm::mat3 a = glm::mat3(m);  // normals by its cofactor, as the vertex shader does
        const glm::mat3 n(glm::cross(a[1], a[2]), glm::cross(a[2], a[0]), glm::cross(a[0], a[1]));
        const auto base = static_cast<uint32_t>(staticVertices.size());
        for (const MeshVertex& v : data->vertices) {
            const glm::vec4 p = m * glm::vec4(v.px, v.py, v.pz, 1);
            glm::vec3 nn = n * glm::vec3(v.nx, v.ny, v.nz);
            const float len = glm::length(nn);
            if (len > 0) nn /= len;
            staticVertices.push_back({p.x, p.y, p.z, nn.x, nn.y, nn.z});
        }
        for (uint32_t i : data->indices) staticIndices.push_back(base + i);
        staticPaint.resize(staticVertices.size(), packPaint(Color(0, 0, 0, 1)));
        std::copy(data->paint.begin(), data->paint.end(), staticPaint.begin() + base);
        staticRanges.back().count = static_cast<GLsizei>(staticIndices.size()) - staticRanges.back().first;
    }
    release(staticMesh);
    if (!staticIndices.empty()) {
        MeshData data{std::move(staticVertices), std::move(staticIndices), std::move(staticPaint)};
        staticMesh = upload(data, 0);
        staticVertices = std::move(data.vertices);  // keep the capacity for the next build
        staticIndices = std::move(data.indices);
        staticPaint = std::move(data.paint);
    }
}

void Renderer::Impl::drawScene(engine::Runtime& rt) {
    stats.drawCalls = 0;
    stats.dynamicRenderers = 0;
    stats.textScaleMin = stats.textScaleMax = 0;
    stats.images = stats.sprites = stats.knobs = stats.buttons = stats.pressedButtons = stats.texts = stats.sliders = stats.labels = stats.banners = 0;
    stats.textsOverflowing = 0;
    stats.firstOverflowing = nullptr;
    stats.radars = stats.radarBlips = 0;
    stats.ammoCounters = stats.enemyLabels = 0;
    stats.gunPictures = 0;
    stats.fullScreenAd = false;
    stats.focusRings = 0;
    stats.frameRateShown = false;

    // Camera: the main one, or the identity view (at the origin, looking along +Z).
    glm::vec3 eye(0), forward(0, 0, 1), up(0, 1, 0);
    float fov = 60, nearPlane = 0.1f, farPlane = 1000;
    const Camera* cam = Camera::main();
    stats.hasCamera = cam != nullptr;
    if (cam) {
        const Transform& t = cam->transform();
        const Vector3 p = t.position(), f = t.forward(), u = t.up();
        eye = {p.x, p.y, p.z};
        forward = {f.x, f.y, f.z};
        up = {u.x, u.y, u.z};
        fov = std::clamp(cam->fieldOfView, 1.0f, 179.0f);
        nearPlane = std::max(cam->nearClipPlane, 0.001f);
        farPlane = std::max(cam->farClipPlane, nearPlane * 1.01f);
    }
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    fov = viewFovFor(fov, aspect);
    viewFov = fov;
    hudWeapons = nullptr;
    hurtCount = 0;
    viewEye = {eye.x, eye.y, eye.z};
    viewForward = {forward.x, forward.y, forward.z};

    // Another runtime's assets may sit at the addresses of this one's.
    if (assetsOwner != rt.serial()) {
        for (auto& [asset, g] : assetMeshes) release(g);
        assetMeshes.clear();
        assetData.clear();
        assetGroup.clear();
        groups.resize(5);
        groupMesh.resize(5);
        assetsOwner = rt.serial();
        effects.reset();
    }

    // What to draw: the active objects' renderers, walked from the roots.
    staticSeen.clear();
    stats.tracers = stats.hitMarks = stats.muzzleFlashes = 0;
    stats.viewModelParts = stats.gizmoLines = 0;
    now = rt.clock.time();
    hands = nullptr;
    cameraTransform = cam ? &cam->transform() : nullptr;
    health = nullptr;
    for (auto& g : groups) g.clear();
    effects.beginFrame(now);
    for (Transform* root : rt.world.roots()) gather(*root, rt);

    // A dead player's view sinks toward his feet and rolls; only this drawing's view moves.
    if (health && (health->dead() || !(health->hitPoints > 0))) {
        if (deadHealth != health || deadRuntime != rt.serial()) {
            deadHealth = health;
            deadRuntime = rt.serial();
            deathTime = now;
        }
    } else {
        deadHealth = nullptr;
    }
    const glm::vec3 camUp = up;
    if (const float e = deathShare(); e > 0 && cam) {
        const Vector3 body = health->transform().position();
        float feet = body.y;
        if (const auto* cc = health->GetComponent<CharacterController>()) feet += cc->center.y - cc->height / 2;
        const float floor = feet + kDeathFloorGap;
        eye.y = std::min(eye.y, std::max(eye.y - kDeathDrop * e, floor));
        up = glm::rotate(glm::mat4(1), glm::radians(kDeathRollDegrees * e), forward) * glm::vec4(up, 0);
    }
    stats.viewEyeHeight = eye.y;
    // The roll the drawn view has about its forward, against the camera's own up.
    stats.viewRollDegrees = glm::degrees(std::atan2(glm::dot(glm::cross(camUp, up), glm::normalize(forward)), glm::dot(camUp, up)));
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(fov), aspect, nearPlane, farPlane);
    const glm::mat4 view = glm::lookAtLH(eye, eye + forward, up);
    const glm::mat4 viewProj = proj * view;
    if (staticSeen != staticBuilt || staticLoadCount != rt.scenes.loadCount() || staticRuntime != &rt) {
        rebuildStatic(rt);
    }
    stats.staticRenderers = static_cast<int>(staticSeen.size());
    stats.staticBatches = static_cast<int>(staticRanges.size());

    const Material* skyMaterial = rt.scenes.sky();
    const Color sky = skyMaterial ? skyMaterial->color : def.defaultSky;
    loadSkyTable(rt);
    const ModeLook* mode = activeMode(rt);
    const SkyLook* dome = skyMaterial ? skyTable.sky(skyMaterial->name) : nullptr;
    // Without a mode (menus, test scenes) the definition's one light: the ambient a share of
    // the displayed colour, and a face turned full to the light lit by all of it, in the
    // linear light the shader adds them in (display values squared).
    SunLight sunLight;
    sunLight.direction = def.lightDirection;
    const float direct = 1 - def.ambient * def.ambient;
    sunLight.color = Color(std::sqrt(def.lightColor.r * direct), std::sqrt(def.lightColor.g * direct),
                           std::sqrt(def.lightColor.b * direct), 1);
    sunLight.skyAmbient = sunLight.groundAmbient = Color(def.ambient, def.ambient, def.ambient, 1);
    if (mode) sunLight = mode->sun;
    stats.mode = mode ? mode->name : std::string();
    stats.skyDome = dome != nullptr;
    stats.shadowDrawCalls = 0;
    stats.msaaSamples = msaa.samples();
    if (shadow.active()) {
        drawShadowPass(ViewSlice{eye, forward, up, fov, aspect, nearPlane, shadowDistance(def.quality)},
                       sunLight.direction);
    }
    const GLuint sceneFbo = msaa.active() ? msaa.framebuffer() : fbo;

    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);  // fbo is 0 when drawing straight into the window
    glViewport(0, 0, width, height);
    useOpaqueDepthState();
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glUseProgram(program);
    worldTextures.bind();
    glUniformMatrix4fv(uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3f(uEye, eye.x, eye.y, eye.z);
    glVertexAttrib4f(kPaintAttribute, 0, 0, 0, 1);  // what an unpainted mesh reads: the material
    sun.setSun(sunLight);
    sun.setFog(sky, std::min(def.fogStart, farPlane), std::min(def.fogEnd, farPlane));
    sun.setShadow(&shadow);

    // Static batch: attributes 2..6 off, so their constant values stand for every vertex.
    if (staticMesh.vao) {
        glBindVertexArray(staticMesh.vao);
        identityModelAttributes();
        for (const StaticRange& range : staticRanges) {
            glVertexAttrib4f(6, range.color.r, range.color.g, range.color.b, range.color.a);
            glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<std::size_t>(range.first) * sizeof(uint32_t)));
            ++stats.drawCalls;
        }
    }

    drawInstances(instanceVbo, instanceCapacity, !shadow.active());
    if (dome) {
        skyDome.draw(SkyView{forward, up, std::tan(glm::radians(fov) / 2), aspect}, sky, *dome, sunLight.direction);
        ++stats.drawCalls;
        glUseProgram(program);
    }
    drawEffects(viewProj, eye, forward, up, sky, farPlane, fov);
    drawGizmos(rt, viewProj);
    if (hands) drawHands(view, aspect);
    glBindVertexArray(0);
    glUseProgram(0);
    msaa.resolve(fbo);
}

// Every group's instances in one upload to `vbo`, one instanced draw each.
void Renderer::Impl::drawInstances(GLuint vbo, std::size_t& capacity, bool upload) {
    std::size_t total = 0;
    for (const auto& g : groups) total += g.size();
    if (total > 0 && upload) {
        const std::size_t bytes = total * sizeof(Instance);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        if (bytes > capacity) {
            capacity = std::max(bytes, capacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        }
        std::size_t offset = 0;
        for (const auto& g : groups) {
            if (g.empty()) continue;
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                            static_cast<GLsizeiptr>(g.size() * sizeof(Instance)), g.data());
            offset += g.size() * sizeof(Instance);
        }
    }
    if (total > 0) {
        std::size_t offset = 0;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            if (groups[i].empty()) continue;
            const GpuMesh& mesh = *groupMesh[i];
            glBindVertexArray(mesh.vao);
            pointInstanceAttributes(vbo, offset);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(groups[i].size()));
            ++stats.drawCalls;
            offset += groups[i].size() * sizeof(Instance);
        }
    }
}

// The fight's effects over the opaque world, under the gizmos and the hands.
void Renderer::Impl::drawEffects(const glm::mat4& viewProj, glm::vec3 eye, glm::vec3 forward, glm::vec3 up, Color sky,
                                 float farPlane, float fov) {
    const Effects& fx = effects.effects();
    effectInstances.clear();
    fx.fill(effectInstances, now);
    const glm::vec3 right = glm::normalize(glm::cross(up, forward));
    const glm::vec3 faceUp = glm::cross(forward, right);
    EffectsView v;
    v.viewProj = glm::value_ptr(viewProj);
    v.eye = {eye.x, eye.y, eye.z};
    v.right = {right.x, right.y, right.z};
    v.up = {faceUp.x, faceUp.y, faceUp.z};
    v.fog = sky;
    v.fogStart = std::min(def.fogStart, farPlane);
    v.fogEnd = std::min(def.fogEnd, farPlane);
    v.pixel = 2 * std::tan(glm::radians(fov) / 2) / static_cast<float>(height);
    stats.drawCalls += effectsDraw.draw(effectInstances, v);
    stats.particles = fx.particles().count();
    stats.hitMarks = fx.decals().count();
    stats.impacts = fx.impactsStarted();
    stats.blasts = fx.blastsStarted();
    glUseProgram(program);
}

// The debug drawing's lines and spheres (three circles each), in their colours, over the
// scene: a sight line behind a wall is what one wants to see.
void Renderer::Impl::drawGizmos(engine::Runtime& rt, const glm::mat4& viewProj) {
    const auto* list = rt.services().find<engine::DebugDrawList>();
    if (!list || !list->enabled || (list->lines.empty() && list->spheres.empty())) return;
    gizmoVertices.clear();
    auto add = [&](Vector3 a, Vector3 b, Color c) {
        gizmoVertices.push_back({{a.x, a.y, a.z}, {c.r, c.g, c.b, c.a}});
        gizmoVertices.push_back({{b.x, b.y, b.z}, {c.r, c.g, c.b, c.a}});
    };
    for (const DebugDraw::Line& l : list->lines) add(l.from, l.to, l.color);
    for (const DebugDraw::Sphere& sp : list->spheres) {
        const Vector3 axes[3][2] = {{{1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}}};
        for (const auto& ax : axes) {
            for (int i = 0; i < kGizmoCircleSegments; ++i) {
                const float a0 = 2 * Mathf::PI * static_cast<float>(i) / kGizmoCircleSegments;
                const float a1 = 2 * Mathf::PI * static_cast<float>(i + 1) / kGizmoCircleSegments;
                add(sp.center + (ax[0] * std::cos(a0) + ax[1] * std::sin(a0)) * sp.radius,
                    sp.center + (ax[0] * std::cos(a1) + ax[1] * std::sin(a1)) * sp.radius, sp.color);
            }
        }
    }
    stats.gizmoLines = static_cast<int>(gizmoVertices.size() / 2);
    if (!gizmoVao) {
        glGenVertexArrays(1, &gizmoVao);
        glGenBuffers(1, &gizmoVbo);
        glBindVertexArray(gizmoVao);
        glBindBuffer(GL_ARRAY_BUFFER, gizmoVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GizmoVertex), nullptr);
        // The colour per vertex, where the meshes take it per instance.
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(GizmoVertex),
                              reinterpret_cast<const void*>(offsetof(GizmoVertex, c)));
    }
    glBindVertexArray(gizmoVao);
    glBindBuffer(GL_ARRAY_BUFFER, gizmoVbo);
    const std::size_t bytes = gizmoVertices.size() * sizeof(GizmoVertex);
    if (bytes > gizmoCapacity) {
        gizmoCapacity = std::max(bytes, gizmoCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gizmoCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), gizmoVertices.data());
    glVertexAttrib3f(1, 0, 1, 0);
    identityModelAttributes();
    glUseProgram(unlitProgram);
    glUniformMatrix4fv(uUnlitViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glDisable(GL_DEPTH_TEST);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(gizmoVertices.size()));
    ++stats.drawCalls;
    glEnable(GL_DEPTH_TEST);
    glUseProgram(program);
}

// The weapon in hand, last: drawn from the camera with a field of view and a depth buffer of
// its own, so it keeps its size while the view zooms and never reaches into a wall.
void Renderer::Impl::drawHands(const glm::mat4& view, float aspect) {
    buildViewModel(handsInput, handsModel);
    if (handsModel.parts.empty()) return;
    const Vector3 p = cameraTransform->position();
    const Quaternion q = cameraTransform->rotation();
    const glm::mat4 camera =
        glm::translate(glm::mat4(1), glm::vec3(p.x, p.y, p.z)) * glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
    for (auto& g : groups) g.clear();
    for (const ViewModelPart& part : handsModel.parts) {
        addInstance(static_cast<std::size_t>(part.mesh), partMatrix(camera, part), part.color);
    }
    stats.viewModelParts = static_cast<int>(handsModel.parts.size());
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(viewFovFor(kViewModelFov, aspect)), aspect, kViewModelNear, kViewModelFar);
    const glm::mat4 viewProj = proj * view;
    glUniformMatrix4fv(uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    sun.setShadow(nullptr);  // the world's shadows are not where the gun is drawn
    glClear(GL_DEPTH_BUFFER_BIT);
    drawInstances(handsVbo, handsCapacity);
    // The flash glows: unlit, so no side of it is in shadow.
    if (handsInput.flash && handsModel.hasMuzzle) {
        for (auto& g : groups) g.clear();
        const ViewModelPart flash{PrimitiveMesh::Sphere, handsModel.muzzle, Quaternion::identity(),
                                  Vector3::one() * kHandsFlashSize, kFlashColor};
        addInstance(static_cast<std::size_t>(PrimitiveMesh::Sphere), partMatrix(camera, flash), kFlashColor);
        ++stats.muzzleFlashes;
        glUseProgram(unlitProgram);
        glUniformMatrix4fv(uUnlitViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        drawInstances(flashVbo, flashCapacity);
        glUseProgram(program);
    }
}

// A shop picture's weapon (gun_pictures.h) into the bound framebuffer: the scene's shader,
// its own light, no fog. It runs in the middle of the canvas, after the world's instances
// were drawn, so the groups are free; the frame's draw count stays the world's.
void Renderer::Impl::drawPictureModel(const ViewModel& model, const float* viewProj, Vector3 lightDirection) {
    const int drawCalls = stats.drawCalls;
    for (auto& g : groups) g.clear();
    for (const ViewModelPart& part : model.parts) {
        addInstance(static_cast<std::size_t>(part.mesh), partMatrix(glm::mat4(1), part), part.color);
    }
    glUseProgram(program);
    glUniformMatrix4fv(uViewProj, 1, GL_FALSE, viewProj);
    glUniform3f(uEye, 0, 0, 0);
    // Bright: the guns are dark, their tiles darker grey.
    sun.setSun(SunLight{lightDirection, Color(1.0f, 0.975f, 0.925f, 1), Color(0.5f, 0.5f, 0.5f, 1), Color(0.5f, 0.5f, 0.5f, 1)});
    sun.setFog(Color(0, 0, 0, 1), 1e6f, 2e6f);
    sun.setShadow(nullptr);
    drawInstances(picturesVbo, picturesCapacity);
    for (auto& g : groups) g.clear();
    glBindVertexArray(0);
    glUseProgram(0);
    stats.drawCalls = drawCalls;
}

// Shadows and multisampling as the quality asks; a size the driver refuses is left off.
void Renderer::Impl::applyQuality() {
    effects.effects().setParticleLimit(particleBudget(def.quality));
    if (!created) return;
    std::string error;
    if (!shadow.setSize(shadowMapSize(def.quality), &error)) Debug::LogWarning("renderer: " + error + "; no shadows");
    // Straight into the window, no resolve: ES blits samples only into a colour format the
    // same as theirs, and the window's is the driver's choice.
    if (!msaa.setup(width, height, def.offscreen ? msaaSamples(def.quality) : 0, &error)) {
        Debug::LogWarning("renderer: " + error + "; no multisampling");
    }
}

void Renderer::Impl::loadSkyTable(const engine::Runtime& rt) {
    if (skyTableLoaded) return;
    skyTableLoaded = true;
    const std::string path = def.skyTableFile.empty() ? rt.config().contentDir + "/config/skies.json" : def.skyTableFile;
    std::string error;
    if (!front::loadSkyTable(path, skyTable, error)) {
        skyTable = {};
        Debug::LogError("renderer: " + error + "; the skies are drawn flat, in the definition's light");
    }
}

// The mode whose environment root is switched on; the first of them if more are.
const ModeLook* Renderer::Impl::activeMode(const engine::Runtime& rt) const {
    for (const ModeLook& mode : skyTable.modes) {
        for (Transform* root : rt.world.roots()) {
            const GameObject* go = root->gameObject();
            if (go->activeSelf() && go->name() == mode.root) return &mode;
        }
    }
    return nullptr;
}

// The world's depth from the sun: the static batch in one draw, the instances in theirs
// (uploaded here for the main pass too). The weapon in hand and the lines cast nothing.
void Renderer::Impl::drawShadowPass(const ViewSlice& slice, Vector3 sunDirection) {
    shadow.fit(slice, sunDirection);
    shadow.begin();
    glUseProgram(depthProgram);
    glUniformMatrix4fv(uDepthViewProj, 1, GL_FALSE, glm::value_ptr(shadow.lightViewProj()));
    const int before = stats.drawCalls;
    if (staticMesh.vao) {
        glBindVertexArray(staticMesh.vao);
        identityModelAttributes();
        glDrawElements(GL_TRIANGLES, staticMesh.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
    }
    drawInstances(instanceVbo, instanceCapacity);
    stats.shadowDrawCalls = stats.drawCalls - before;
    shadow.end(fbo, width, height);
}

ImFont* Renderer::Impl::fontFor(float pixels) const {
    // Nearest by ratio: between two sizes, the one the text is fewer times larger or smaller.
    int best = 0;
    for (int i = 1; i < kFontCount; ++i) {
        if (std::fabs(std::log(pixels / kFontSizes[i])) < std::fabs(std::log(pixels / kFontSizes[best]))) best = i;
    }
    return fonts[best];
}

namespace {

// Calls fn(begin, end) for each line of s as drawn `width` pixels wide: words wrap, a line
// break breaks, and the spaces where a line wraps are dropped.
template <class Fn>
void forEachLine(const ImFont* font, float pixels, float width, std::string_view s, Fn&& fn) {
    const float scale = pixels / font->FontSize;
    const char* p = s.data();
    const char* const e = s.data() + s.size();
    for (;;) {
        const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(e - p)));
        if (!lineEnd) lineEnd = e;
        const char* q = p;
        do {
            const char* wrap = width > 0 ? font->CalcWordWrapPositionA(scale, q, lineEnd, width) : lineEnd;
            if (wrap <= q) wrap = lineEnd;  // nothing fits: the rest of the line, overflowing
            const char* shown = wrap;
            while (shown > q && shown[-1] == ' ') --shown;
            fn(q, shown);
            q = wrap;
            while (q < lineEnd && *q == ' ') ++q;
        } while (q < lineEnd);
        if (lineEnd == e) return;
        p = lineEnd + 1;
    }
}

}  // namespace

// Lines of s in the box min..max (framebuffer pixels, y down), wrapped at its width:
// centred both ways, or from the top-left corner.
bool Renderer::Impl::text(ImDrawList* dl, std::string_view s, ImVec2 min, ImVec2 max, float pixels, ImU32 col,
                          bool centred) const {
    if (s.empty() || pixels <= 0) return true;
    const ImFont* font = fontFor(pixels);
    noteTextScale(pixels / font->FontSize);
    const float width = max.x - min.x;
    int lines = 0;
    forEachLine(font, pixels, width, s, [&](const char*, const char*) { ++lines; });
    float y = centred ? (min.y + max.y) / 2 - pixels * static_cast<float>(lines) / 2 : min.y;
    bool fits = pixels * static_cast<float>(lines) <= max.y - min.y + 1;
    forEachLine(font, pixels, width, s, [&](const char* b, const char* e) {
        const float lineWidth = font->CalcTextSizeA(pixels, FLT_MAX, 0, b, e).x;
        if (lineWidth > width + 1) fits = false;
        float x = min.x;
        if (centred) x = (min.x + max.x) / 2 - lineWidth / 2;
        dl->AddText(font, pixels, ImVec2(std::floor(x), std::floor(y)), col, b, e);
        y += pixels;
    });
    return fits;
}

void Renderer::Impl::beginImGui() {
    ImGui::SetCurrentContext(imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    io.DeltaTime = 1.0f / 60.0f;
    imguiGl->newFrame();
    ImGui::NewFrame();
    frameOpen = true;
}

void Renderer::Impl::endImGui() {
    if (!frameOpen) return;
    frameOpen = false;
    ImGui::SetCurrentContext(imgui);
    ImGui::Render();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
    imguiGl->renderDrawData(ImGui::GetDrawData());
    if (def.timeParts) {
        const double t = threadCpuSeconds();
        stats.uiCpuSeconds += t - partStart;
        partStart = t;
    }
    if (fbo) {  // to the window
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (def.timeParts) stats.presentCpuSeconds = threadCpuSeconds() - partStart;
}

// One UI object and its children, parents below children, in the order the hit test sees
// them (later siblings on top). map takes canvas pixels to framebuffer pixels.
void Renderer::Impl::drawCanvasObject(ImDrawList* dl, Transform& t, const CanvasMap& map) {
    const float sx = map.sx, sy = map.sy;
    GameObject* go = t.gameObject();
    if (!go->activeInHierarchy()) return;
    const RectTransform* rect = nullptr;
    const Image* image = nullptr;
    const Text* label = nullptr;
    const Slider* slider = nullptr;
    const Radar* radar = nullptr;
    const TouchZone* zone = nullptr;
    const Button* button = nullptr;
    for (const auto& c : go->components()) {
        Component* p = c.get();
        if (p->destroyed()) continue;
        if (!zone) zone = dynamic_cast<const TouchZone*>(p);
        if (!rect) rect = dynamic_cast<const RectTransform*>(p);
        if (!image) image = dynamic_cast<const Image*>(p);
        if (!label) label = dynamic_cast<const Text*>(p);
        if (!slider) slider = dynamic_cast<const Slider*>(p);
        if (!radar) radar = dynamic_cast<const Radar*>(p);
        if (!button) button = dynamic_cast<const Button*>(p);
    }
    const Face outer = face;
    if (button && button->enabled()) {
        face.inButton = true;
        face.held = face.held || std::find(std::begin(heldButtons), std::end(heldButtons), button) != std::end(heldButtons);
    }
    if (rect) {
        Vector3 w[4];
        rect->GetWorldCorners(w);
        // Canvas (y up) to framebuffer (y down): bottom-left, top-left, top-right, bottom-right.
        ImVec2 q[4];
        for (int i = 0; i < 4; ++i) q[i] = ImVec2(map.x(w[i].x), map.y(w[i].y));
        const ImVec2 lo(std::min({q[0].x, q[1].x, q[2].x, q[3].x}), std::min({q[0].y, q[1].y, q[2].y, q[3].y}));
        const ImVec2 hi(std::max({q[0].x, q[1].x, q[2].x, q[3].x}), std::max({q[0].y, q[1].y, q[2].y, q[3].y}));
        const bool axisAligned = std::fabs(q[0].x - q[1].x) < 0.01f && std::fabs(q[0].y - q[3].y) < 0.01f;
        // A weapon's picture in place of the image's own drawing; its tile is the parent's.
        const GunPicture* picture =
            image && image->enabled() && image->color.a > 0 ? gunPictures.find(image->sprite) : nullptr;
        if (picture) {
            ++stats.images;
            ++stats.gunPictures;
            gunPictures.draw(dl, *picture, lo.x, lo.y, hi.x, hi.y, toImColor(image->color));
        } else if (image && image->enabled() && image->color.a > 0) {
            ++stats.images;
            const ImU32 col = toImColor(face.held ? pressedColor(image->color) : image->color);
            const float fill = image->fillAmount();
            // Filled horizontally from the left edge, as the health bar shows.
            auto along = [&](ImVec2 a, ImVec2 b) { return ImVec2(a.x + (b.x - a.x) * fill, a.y + (b.y - a.y) * fill); };
            const float wpx = hi.x - lo.x, hpx = hi.y - lo.y;
            // Sprite art where the content has it, multiplied by the image's colour. Other
            // sprite names are drawn as their shape: square ones (icons without art) are
            // discs with their name, a "ring" is an outline, others rounded boxes.
            const uint32_t tex = image->sprite.empty() ? 0 : sprites.find(image->sprite);
            if (tex) {
                ++stats.sprites;
                if (fill < 1) dl->PushClipRect(lo, ImVec2(lo.x + wpx * fill, hi.y), true);
                dl->AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)), q[1], q[2], q[3], q[0],
                                 ImVec2(0, 0), ImVec2(1, 0), ImVec2(1, 1), ImVec2(0, 1), col);
                if (fill < 1) dl->PopClipRect();
            } else if (image->sprite.empty() && face.inButton && axisAligned && fill >= 1) {
                drawButtonFace(dl, lo, hi, image->color, sy);
            } else if (image->sprite.empty() && axisAligned && wpx < width * 0.95f && hpx < height * 0.95f) {
                // Panels, boxes and tags round their corners as the buttons do, so a lock or
                // state lying on a button covers it exactly. Screen-wide layers stay square.
                if (fill < 1) dl->PushClipRect(lo, ImVec2(lo.x + wpx * fill, hi.y), true);
                if (fill > 0) dl->AddRectFilled(lo, hi, col, cornerRadius(wpx, hpx, sy));
                if (fill < 1) dl->PopClipRect();
            } else if (image->sprite.empty() || !axisAligned) {
                if (fill > 0) dl->AddQuadFilled(q[1], along(q[1], q[2]), along(q[0], q[3]), q[0], col);
            } else {
                if (fill < 1) dl->PushClipRect(lo, ImVec2(lo.x + wpx * fill, hi.y), true);
                const ImVec2 mid((lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
                const bool square = std::fabs(wpx - hpx) <= 0.1f * std::max(wpx, hpx);
                if (image->sprite == "crosshair") {
                    drawCrosshair(dl, mid, std::min(wpx, hpx), col);
                } else if (image->sprite == "ammo") {
                    drawAmmo(dl, lo, hi, image->color.a);
                } else if (image->sprite == "pause") {
                    // A dark rounded plate with two bars: the pause icon, readable on sky and snow.
                    const float d = std::min(wpx, hpx);
                    dl->AddRectFilled(lo, hi, IM_COL32(20, 24, 28, 170), d * 0.22f);
                    const float bw = d * 0.14f, bh = d * 0.44f, gap = d * 0.09f;
                    dl->AddRectFilled(ImVec2(mid.x - gap - bw, mid.y - bh / 2), ImVec2(mid.x - gap, mid.y + bh / 2), col,
                                      bw * 0.25f);
                    dl->AddRectFilled(ImVec2(mid.x + gap, mid.y - bh / 2), ImVec2(mid.x + gap + bw, mid.y + bh / 2), col,
                                      bw * 0.25f);
                } else if (image->sprite == "ring") {
                    dl->AddCircle(mid, std::min(wpx, hpx) / 2 - 2, col, 0, std::max(2.0f, std::min(wpx, hpx) * 0.06f));
                } else if (square) {
                    const float d = std::min(wpx, hpx);
                    dl->AddCircleFilled(mid, d / 2, col);
                    // The button's role in place of its icon art ("FIRE"); not on the stick.
                    if (image->sprite != "stick") {
                        char caption[24];
                        const std::size_t n = std::min(image->sprite.size(), sizeof caption - 1);
                        for (std::size_t i = 0; i < n; ++i) {
                            caption[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(image->sprite[i])));
                        }
                        const Color ink{0.15f, 0.15f, 0.18f, image->color.a};
                        text(dl, std::string_view(caption, n), lo, hi, d * 0.2f, toImColor(ink), true);
                    }
                } else {
                    dl->AddRectFilled(lo, hi, col, std::min(wpx, hpx) * 0.3f);
                }
                if (fill < 1) dl->PopClipRect();
            }
        }
        if (zone && image && image->enabled() && image->color.a > 0 && zone->zoneKind() == TouchZoneKind::Stick) {
            const ImVec2 mid((lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
            drawKnob(dl, *zone, mid, std::min(hi.x - lo.x, hi.y - lo.y), sx, sy, toImColor(image->color));
        }
        if (slider) {
            ++stats.sliders;
            const float range = slider->maxValue - slider->minValue;
            const float f = range > 0 ? (slider->value() - slider->minValue) / range : 0;
            const float hpx = hi.y - lo.y;
            if (slider->interactable) {
                // The knob where a press sets this value, over the fill up to it.
                float from = 0, to = 0;
                slider->knobSpan(&from, &to);
                const float x = map.x(from + (to - from) * f);
                dl->AddRectFilled(lo, ImVec2(x, hi.y), IM_COL32(90, 170, 255, 220), hpx * 0.3f);
                dl->AddCircleFilled(ImVec2(x, (lo.y + hi.y) / 2), hpx * 0.7f, IM_COL32(240, 240, 240, 255));
            } else if (f > 0) {
                // A bar that only shows progress: filled end to end, with no knob to grab.
                dl->AddRectFilled(lo, ImVec2(lo.x + (hi.x - lo.x) * f, hi.y), IM_COL32(90, 170, 255, 230), hpx * 0.3f);
            }
        }
        if (label && label->enabled() && !label->text.empty() && label->color.a > 0) {
            ++stats.texts;
            const float pixels = static_cast<float>(label->fontSize) * sy;
            if (go->name() == "remaining_enemy") drawEnemyLabel(dl, *label, lo, hi, pixels);
            if (!text(dl, label->text, lo, hi, pixels, toImColor(label->color), true)) {
                if (stats.textsOverflowing++ == 0) stats.firstOverflowing = go;
            }
        }
        // Switched off (play suspended), the radar shows nothing, not even its scope.
        if (radar && radar->enabled() && assets) {
            ++stats.radars;
            front::radarBlips(*radar, *assets, radarBlips);
            stats.radarBlips += static_cast<int>(radarBlips.size());
            drawRadar(dl, {lo.x, lo.y, hi.x, hi.y}, radarBlips);
        }
    }
    for (int i = 0; i < t.childCount(); ++i) drawCanvasObject(dl, *t.GetChild(i), map);
    face = outer;
}

// A rounded face on a darker lip below it, as a key cap seen from the front; held, the face
// sinks onto the lip and darkens, so the finger sees the press land.
void Renderer::Impl::drawButtonFace(ImDrawList* dl, ImVec2 lo, ImVec2 hi, Color color, float sy) {
    ++stats.buttons;
    const float h = hi.y - lo.y;
    const float radius = cornerRadius(hi.x - lo.x, h, sy);
    const float lip = std::min(5 * sy, 0.1f * h);
    const Color shade{color.r * 0.55f, color.g * 0.55f, color.b * 0.55f, color.a};
    dl->AddRectFilled(lo, hi, toImColor(shade), radius);
    if (face.held) {
        ++stats.pressedButtons;
        dl->AddRectFilled(ImVec2(lo.x, lo.y + lip), hi, toImColor(pressedColor(color)), radius);
        // The top edge in shadow: the face lies below the rim it was pushed past.
        dl->AddRectFilled(ImVec2(lo.x, lo.y + lip), ImVec2(hi.x, lo.y + lip + std::max(1.0f, lip * 0.6f)),
                          toImColor(shade), radius, ImDrawFlags_RoundCornersTop);
    } else {
        dl->AddRectFilled(lo, ImVec2(hi.x, hi.y - lip), toImColor(color), radius);
    }
}

// Four ticks around a gap. The gap is where the weapon in hand may put its shot: the spread
// cone's edge seen through the view's field of view, never closer than a fixed minimum.
void Renderer::Impl::drawCrosshair(ImDrawList* dl, ImVec2 mid, float size, ImU32 col) const {
    float gap = size * 0.14f;
    if (hudWeapons) {
        const float spread = std::clamp(hudWeapons->currentSpread(), 0.0f, 45.0f);
        const float half = std::tan(glm::radians(viewFov) / 2);
        const float cone = std::tan(glm::radians(spread)) / half * static_cast<float>(height) / 2;
        gap = std::clamp(cone, gap, size * 2);
    }
    const float len = size * 0.3f, thick = std::max(1.5f, size * 0.06f);
    const ImU32 shade = IM_COL32(0, 0, 0, 150);
    auto tick = [&](float dx, float dy) {
        const ImVec2 a(mid.x + dx * gap, mid.y + dy * gap), b(mid.x + dx * (gap + len), mid.y + dy * (gap + len));
        // A dark edge under the light tick: it reads on snow and on sky alike.
        dl->AddLine(a, b, shade, thick + 2);
        dl->AddLine(a, b, col, thick);
    };
    tick(1, 0);
    tick(-1, 0);
    tick(0, 1);
    tick(0, -1);
    dl->AddCircleFilled(mid, thick * 0.6f, col, 8);
}

// The weapon in hand and its rounds: its name over "magazine / reserve", the magazine red
// when empty; a weapon without ammunition shows its name only.
void Renderer::Impl::drawAmmo(ImDrawList* dl, ImVec2 lo, ImVec2 hi, float alpha) {
    const Weapon* w = hudWeapons ? hudWeapons->current() : nullptr;
    if (!w) return;
    ++stats.ammoCounters;
    const float h = hi.y - lo.y;
    const auto a = static_cast<int>(std::clamp(alpha, 0.0f, 1.0f) * 255);
    dl->AddRectFilled(lo, hi, IM_COL32(20, 24, 28, a * 2 / 3), h * 0.2f);
    const int index = hudWeapons->currentWeapon();
    const char* name = index >= 0 && index < static_cast<int>(std::size(kWeaponNames)) ? kWeaponNames[index] : "Weapon";
    const ImU32 ink = IM_COL32(235, 235, 235, a);
    if (!w->usesAmmo()) {
        text(dl, name, lo, hi, h * 0.42f, ink, true);
        return;
    }
    const float split = lo.y + h * 0.38f;
    text(dl, hudWeapons->reloading() ? "Reloading" : name, lo, ImVec2(hi.x, split), h * 0.3f,
         IM_COL32(190, 200, 210, a), true);
    char count[32];
    std::snprintf(count, sizeof count, "%d / %d", static_cast<int>(w->bulletsLeft), static_cast<int>(w->ammo));
    const ImU32 countInk = w->bulletsLeft > 0 ? ink : IM_COL32(255, 90, 70, a);
    text(dl, count, ImVec2(lo.x, split), hi, h * 0.52f, countInk, true);
}

// "Enemies" just left of the counter's own text, which stays as the level writes it.
void Renderer::Impl::drawEnemyLabel(ImDrawList* dl, const Text& counter, ImVec2 lo, ImVec2 hi, float pixels) {
    ++stats.enemyLabels;
    ImFont* font = fontFor(pixels);
    const float countWidth = font->CalcTextSizeA(pixels, FLT_MAX, 0, counter.text.c_str()).x;
    const float labelPixels = pixels * 0.7f;
    ImFont* labelFont = fontFor(labelPixels);
    const char* label = "Enemies";
    const ImVec2 size = labelFont->CalcTextSizeA(labelPixels, FLT_MAX, 0, label);
    const float right = (lo.x + hi.x) / 2 - countWidth / 2 - pixels * 0.35f;
    const float y = (lo.y + hi.y) / 2 - size.y / 2;
    const ImVec2 plateLo(std::max(lo.x, right - size.x) - pixels * 0.3f, lo.y);
    const ImVec2 plateHi((lo.x + hi.x) / 2 + countWidth / 2 + pixels * 0.3f, hi.y);
    dl->AddRectFilled(plateLo, plateHi, IM_COL32(20, 24, 28, 130), (hi.y - lo.y) * 0.25f);
    const ImU32 ink = toImColor({0.8f, 0.84f, 0.88f, counter.color.a});
    dl->AddText(labelFont, labelPixels, ImVec2(right - size.x, y), ink, label);
}

// Over the canvas: the hit marker round the view's centre, and when hurt a red edge and an
// arrow per shooter, round the centre on the shooter's side of the view's yaw.
void Renderer::Impl::drawFightFeedback(ImDrawList* dl) {
    stats.hitMarkers = stats.killMarkers = stats.hurtArrows = 0;
    stats.hurtEdge = false;
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    const ImVec2 mid(fw / 2, fh / 2);
    const float unit = fh / 720;  // canvas pixels at the framebuffer's height
    if (hudWeapons) {
        // The newest mark that struck an enemy decides; a kill shows longer.
        const PlayerWeapons::ShotMark* last = nullptr;
        for (const PlayerWeapons::ShotMark& m : hudWeapons->shotMarks()) {
            if (m.damaged && (!last || m.time >= last->time)) last = &m;
        }
        const double age = last ? std::max(0.0, now - static_cast<double>(last->time)) : 1e9;
        const double life = last && last->killed ? kKillMarkerSeconds : kHitMarkerSeconds;
        if (age <= life) {
            const float fade = static_cast<float>(1 - age / life);
            const bool kill = last->killed;
            ++(kill ? stats.killMarkers : stats.hitMarkers);
            const float inner = (kill ? 14 : 10) * unit, outer = (kill ? 30 : 20) * unit;
            const float thick = std::max(1.5f, (kill ? 4.0f : 2.5f) * unit);
            const ImU32 col = kill ? IM_COL32(255, 60, 40, static_cast<int>(255 * fade))
                                   : IM_COL32(255, 255, 255, static_cast<int>(255 * fade));
            const ImU32 shade = IM_COL32(0, 0, 0, static_cast<int>(140 * fade));
            for (int i = 0; i < 4; ++i) {
                const float dx = (i & 1) ? 0.7071f : -0.7071f, dy = (i & 2) ? 0.7071f : -0.7071f;
                const ImVec2 a(mid.x + dx * inner, mid.y + dy * inner), b(mid.x + dx * outer, mid.y + dy * outer);
                dl->AddLine(a, b, shade, thick + 2);
                dl->AddLine(a, b, col, thick);
            }
        }
    }
    if (hurtCount == 0) return;
    const double edgeAge = std::max(0.0, now - hurts[0].time);
    if (edgeAge <= kHurtEdgeSeconds) {
        stats.hurtEdge = true;
        drawEdge(dl, static_cast<int>(170 * (1 - edgeAge / kHurtEdgeSeconds)), 0.12f);
    }
    // The view's yaw: its forward along the ground.
    Vector3 f{viewForward.x, 0, viewForward.z};
    if (f.magnitude() < 1e-4f) f = {0, 0, 1};
    f = f.normalized();
    const Vector3 r{f.z, 0, -f.x};  // the view's right (left-handed, y up)
    const float radius = 150 * unit;
    for (int i = 0; i < hurtCount; ++i) {
        const double age = std::max(0.0, now - hurts[i].time);
        if (age > kHurtArrowSeconds) continue;
        const Vector3 d = hurts[i].from - viewEye;
        const float bearing = std::atan2(Vector3::Dot(d, r), Vector3::Dot(d, f));  // 0 ahead, right positive
        const float s = std::sin(bearing), c = std::cos(bearing);
        // Up on screen is ahead; y grows downwards.
        auto at = [&](float along, float across) {
            return ImVec2(mid.x + s * along + c * across, mid.y - c * along + s * across);
        };
        ++stats.hurtArrows;
        const auto a = static_cast<int>(230 * (1 - age / kHurtArrowSeconds));
        const float len = 34 * unit, half = 20 * unit;
        const ImVec2 tip = at(radius + len, 0), left = at(radius, -half), right = at(radius, half);
        dl->AddTriangleFilled(tip, left, right, IM_COL32(255, 40, 20, a));
        dl->AddTriangle(tip, left, right, IM_COL32(60, 0, 0, a), std::max(1.0f, 2 * unit));
    }
}

// Red fading inwards from the screen's four edges, `bandShare` of its height deep.
void Renderer::Impl::drawEdge(ImDrawList* dl, int alpha, float bandShare) const {
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    const ImU32 red = IM_COL32(200, 0, 0, alpha), clear = IM_COL32(200, 0, 0, 0);
    const float band = fh * bandShare;
    dl->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(fw, band), red, red, clear, clear);
    dl->AddRectFilledMultiColor(ImVec2(0, fh - band), ImVec2(fw, fh), clear, clear, red, red);
    dl->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(band, fh), red, clear, clear, red);
    dl->AddRectFilledMultiColor(ImVec2(fw - band, 0), ImVec2(fw, fh), clear, red, red, clear);
}

// Low health, alive: the edges pulse once a second, deeper and stronger the lower it is.
void Renderer::Impl::drawLowHealth(ImDrawList* dl) {
    stats.lowHealthPulse = 0;
    if (!health || health->dead()) return;
    const float f = health->fraction();
    if (!(f > 0) || f > kLowHealthFraction) return;
    const float severity = 1 - f / kLowHealthFraction;  // 0 at the threshold, 1 near death
    const double phase = std::fmod(now, kLowHealthPeriod) / kLowHealthPeriod;
    const auto pulse = static_cast<float>(0.5 - 0.5 * std::cos(phase * 2 * M_PI));  // 0 dim .. 1 bright
    stats.lowHealthPulse = 0.25f + 0.75f * pulse;
    const float alpha = (110 + 110 * severity) * stats.lowHealthPulse;
    drawEdge(dl, static_cast<int>(alpha), 0.16f + 0.08f * severity);
}

// How far the death view has gone, 0 alive .. 1 held; eased in and out.
float Renderer::Impl::deathShare() {
    if (!deadHealth || deadHealth != health) return 0;
    const float t = static_cast<float>(std::clamp((now - deathTime) / kDeathDropSeconds, 0.0, 1.0));
    return t * t * (3 - 2 * t);
}

// The stick's knob, where the finger holds it (in the middle while no finger does).
void Renderer::Impl::drawKnob(ImDrawList* dl, const TouchZone& stick, ImVec2 mid, float d, float sx, float sy,
                              ImU32 col) {
    const Vector2 v = stick.stick();
    const float r = stick.stickRadius();
    const ImVec2 at(mid.x + v.x * r * sx, mid.y - v.y * r * sy);  // canvas y up, framebuffer y down
    const float half = d * kKnobShare / 2;
    ++stats.knobs;
    if (const uint32_t tex = sprites.find("knob")) {
        dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)), ImVec2(at.x - half, at.y - half),
                     ImVec2(at.x + half, at.y + half), ImVec2(0, 0), ImVec2(1, 1), col);
    } else {
        dl->AddCircleFilled(at, half, col);
    }
}

void Renderer::Impl::loadSprites(const engine::Runtime& rt) {
    if (spritesLoaded) return;
    spritesLoaded = true;
    const std::string dir = def.spriteDir.empty() ? rt.config().contentDir + "/sprites" : def.spriteDir;
    const SpriteLoad r = sprites.load(dir);
    for (const std::string& e : r.errors) Debug::LogWarning("renderer: sprite " + e + "; drawn as its shape");
    const std::string backdrops = def.backdropDir.empty() ? rt.config().contentDir + "/backdrops" : def.backdropDir;
    for (const std::string& e : sprites.add(backdrops).errors) {
        Debug::LogWarning("renderer: backdrop " + e + "; drawn in its colour");
    }
}

void Renderer::Impl::drawCanvas(engine::Runtime& rt) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const CanvasMap map = CanvasMap::of(rt.canvas().width, rt.canvas().height, width, height);
    const float sx = map.sx, sy = map.sy;
    assets = &rt.assets;
    const engine::UiEvents* events = engine::UiEvents::currentOrNull();
    for (int i = 0; i < engine::UiEvents::kMaxPointers; ++i) heldButtons[i] = events ? events->heldButton(i) : nullptr;
    face = {};
    drawLowHealth(dl);  // under the HUD's controls
    for (Transform* root : rt.world.roots()) drawCanvasObject(dl, *root, map);
    assets = nullptr;
    drawFightFeedback(dl);

    // The immediate-mode labels, above the canvas: top-left origin already, white.
    const ImU32 white = IM_COL32(255, 255, 255, 255);
    for (const engine::GuiLabel& l : engine::guiState().labels()) {
        ++stats.labels;
        const ImVec2 min(l.rect.x * sx, l.rect.y * sy), max((l.rect.x + l.rect.width) * sx, (l.rect.y + l.rect.height) * sy);
        text(dl, l.text, min, max, 14 * sy, white, false);
    }
}

void Renderer::Impl::drawOverlay(engine::Runtime& rt) {
    const auto* ads = rt.services().find<adsdk::AdNetworks>();
    if (!ads) return;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const CanvasMap map = CanvasMap::of(rt.canvas().width, rt.canvas().height, width, height);
    const float sx = map.sx, sy = map.sy;
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);

    for (const adsdk::BannerState& b : ads->banners()) {
        if (!b.onScreen()) continue;
        ++stats.banners;
        const adsdk::BannerPlacement p = adsdk::bannerPlacement(b, rt.canvas().width, rt.canvas().height);
        const ImVec2 lo(map.x(p.x), map.y(p.y + p.height));
        const ImVec2 hi(map.x(p.x + p.width), map.y(p.y));
        dl->AddRectFilled(lo, hi, IM_COL32(250, 250, 245, 255));
        dl->AddRect(lo, hi, IM_COL32(60, 120, 200, 255), 0, 0, 2);
        text(dl, "Test Ad", lo, hi, 18 * sy, IM_COL32(40, 40, 40, 255), true);
    }

    const auto& overlay = ads->overlay();
    if (!overlay) return;
    stats.fullScreenAd = true;
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(fw, fh), IM_COL32(12, 12, 16, 255));
    const char* title = overlay->kind == adsdk::Overlay::Kind::Interstitial ? "Interstitial Ad"
                        : overlay->kind == adsdk::Overlay::Kind::RewardedVideo ? "Rewarded Video"
                                                                               : "Video Ad";
    text(dl, title, ImVec2(0, 0), ImVec2(fw, fh * 0.9f), 48 * sy, IM_COL32(255, 255, 255, 255), true);
    text(dl, overlay->id, ImVec2(0, fh * 0.1f), ImVec2(fw, fh), 18 * sy, IM_COL32(170, 170, 180, 255), true);
    // The close button: the simulated ad closes itself when its time is up; until then the
    // button shows the seconds left.
    const double left = std::max(0.0, overlay->endsAt - ads->now());
    const float size = 56 * sy;
    const ImVec2 lo(fw - size - 16 * sx, 16 * sy), hi(fw - 16 * sx, 16 * sy + size);
    dl->AddRectFilled(lo, hi, IM_COL32(60, 60, 70, 255), size * 0.2f);
    char buf[16];
    if (left > 0.05) {
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::ceil(left)));
    } else {
        std::snprintf(buf, sizeof buf, "X");
    }
    text(dl, buf, lo, hi, 28 * sy, IM_COL32(255, 255, 255, 255), true);
}

// Over everything, the ad overlay too: the pad's focus ring and the frame rate.
void Renderer::Impl::drawMarks(engine::Runtime& rt) {
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const CanvasMap map = CanvasMap::of(rt.canvas().width, rt.canvas().height, width, height);
    if (const GameObject* go = focused ? focused() : nullptr) {
        if (const auto* rect = go->GetComponent<RectTransform>()) {
            const Rect r = rect->screenRect();
            drawFocusRing(dl, map.x(r.x), map.y(r.y + r.height), map.x(r.x + r.width), map.y(r.y), map.sy);
            ++stats.focusRings;
        }
    }
    if (!frameRate.empty()) {
        const Rect r = frameRateBox(rt.canvas().height);
        drawFrameRate(dl, map.x(r.x), map.y(r.y + r.height), map.x(r.x + r.width), map.y(r.y), frameRate, fontFor(20 * map.sy),
                      20 * map.sy);
        stats.frameRateShown = true;
    }
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::Renderer(RendererDef def) : impl_(std::make_unique<Impl>()) { impl_->def = std::move(def); }
Renderer::~Renderer() = default;

RenderResult Renderer::create(int width, int height, std::string* error) {
    if (impl_->created) return {};
    return {impl_->create(width, height, error)};
}

bool Renderer::created() const { return impl_->created; }

void Renderer::resize(int width, int height) {
    if (!impl_->created || (width == impl_->width && height == impl_->height)) return;
    impl_->resizeTargets(width, height);
}

int Renderer::width() const { return impl_->width; }
int Renderer::height() const { return impl_->height; }

void Renderer::drawScene(engine::Runtime& rt) {
    if (!impl_->created) return;
    if (impl_->frameOpen) impl_->endImGui();  // an overlay step that never came
    const bool timed = impl_->def.timeParts;
    const double start = timed ? threadCpuSeconds() : 0;
    impl_->loadSprites(rt);
    impl_->drawScene(rt);
    if (timed) {
        impl_->partStart = threadCpuSeconds();
        impl_->stats.worldCpuSeconds = impl_->partStart - start;
        impl_->stats.uiCpuSeconds = impl_->stats.presentCpuSeconds = 0;
    }
    impl_->beginImGui();
    impl_->drawCanvas(rt);
}

void Renderer::drawOverlay(engine::Runtime& rt) {
    if (!impl_->created || !impl_->frameOpen) return;
    ImGui::SetCurrentContext(impl_->imgui);
    impl_->drawOverlay(rt);
    impl_->drawMarks(rt);
    impl_->endImGui();
}

void Renderer::drawFrame(engine::Runtime& rt) {
    drawScene(rt);
    drawOverlay(rt);
}

void Renderer::readPixels(std::vector<uint8_t>& rgba) const {
    const Impl& d = *impl_;
    if (!d.created) {
        rgba.clear();
        return;
    }
    const std::size_t row = static_cast<std::size_t>(d.width) * 4;
    rgba.resize(row * static_cast<std::size_t>(d.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.fbo);
    if (!d.fbo) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, d.width, d.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's first row is the bottom one.
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < d.height / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
        uint8_t* b = rgba.data() + static_cast<std::size_t>(d.height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
}

const RenderStats& Renderer::stats() const { return impl_->stats; }

void Renderer::setQuality(Quality quality) {
    impl_->def.quality = quality;
    impl_->applyQuality();
}

Quality Renderer::quality() const { return impl_->def.quality; }

void Renderer::setViewModelShown(std::function<bool()> shown) { impl_->handsShown = std::move(shown); }
void Renderer::setFocused(std::function<const GameObject*()> focused) { impl_->focused = std::move(focused); }
void Renderer::setFrameRateText(std::string text) { impl_->frameRate = std::move(text); }

void addDrawSteps(engine::Runtime& rt, Renderer& renderer) {
    rt.phases().add(engine::Phase::Draw, order::kFrontScene, "front scene", [&rt, &renderer] { renderer.drawScene(rt); });
    rt.phases().add(engine::Phase::Draw, order::kFrontOverlay, "front overlay",
                    [&rt, &renderer] { renderer.drawOverlay(rt); });
}

}  // namespace front

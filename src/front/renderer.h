#pragma once
// Draws one frame of a running game into the current OpenGL 3.3 core or OpenGL ES 3.0
// context (RendererDef::dialect, gl_dialect.h): the 3D scene
// through the main camera on the sky colour, the UI canvas, the immediate-mode labels and
// the ad overlay. The window owns the context and presents; the renderer only draws.
//
//   front::Renderer renderer;
//   if (!renderer.create(1280, 720, &error)) ...  // with the window's context current
//   front::addDrawSteps(rt, renderer);  // the two Draw phase steps (subsystems.h order)
//   ... rt.runFrame(); swap buffers ...
//   renderer.resize(w, h);               // on a window size change (framebuffer pixels)
//   renderer.readPixels(rgba);           // the last frame, top row first, for screenshots
//
// No GL, SDL or ImGui type appears here. Limits: one directional light, linear fog, opaque
// materials; a mesh asset is uploaded once, on its first draw. The fight's effects
// (front/effects_feed.h: impacts by surface, bullet holes, tracers, muzzle flash and smoke,
// shells, grenade blasts, rotor dust) start from the enemies' shots (NPCAttack's recent
// shots) and the player's (PlayerWeapons' marks, flashes and blasts) in the frame they were
// recorded; the player's muzzle also flashes 0.05 s.
// The weapon in hand (front/view_model.h) is drawn at the lower right of the main camera's
// view when the PlayerWeapons sit under that camera, its flash at its muzzle. While the
// debug drawing is on (platform/debug_draw.h), its lines and spheres are drawn over the scene.
// HUD: an Image whose sprite the content's sprite art has (content/sprites/<name>.png) is
// drawn as that picture multiplied by the image's colour; other names as shapes (a sprite
// without art is never refused). A stick touch zone's image gets its knob on top, where the
// finger holds it (art "knob"). The sprite "crosshair" draws four ticks that open with the
// spread of the player's weapon in hand, and a canvas object with a switched-on Radar its
// scope (radar_view.h). A sprite "model:<shape>" ("model:rifle") shows that weapon's picture
// (gun_pictures.h), fitted inside the image's rect. The sprite "ammo" shows the weapon in hand's name over its magazine
// and reserve ("12 / 48"), and the Text named "remaining_enemy" gets the label "Enemies"
// beside it. Over the canvas: a hit marker round the centre when the player's shot struck
// an enemy (0.25 s; red and larger on a kill, 0.5 s), and when enemies' shots hurt him a red
// edge (0.6 s) and an arrow toward each shooter (1.2 s), both fading. Under the controls,
// while the player's health is above 0 and at most a quarter, the edges pulse red once a
// second, stronger the lower it is. From the frame the player is first drawn dead the view
// (only the drawn one, not the camera) sinks 1.2 m, no nearer his feet than 0.25 m, and rolls
// 40 degrees over 0.8 s of game time, and holds.
// A Button's plain image is a rounded face on a darker lip (so are the plain images inside
// it); while the pointer that pressed it holds it and is over it, the face sinks onto the
// lip and darkens. Other plain images smaller than the screen have the same rounded corners.
// A slider that takes no input (a loading bar) has no knob.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <optional>

#include "front/gl_dialect.h"
#include "platform/math.h"

class GameObject;

namespace engine {
class Runtime;
}

namespace front {

enum class RenderStatus {
    Ok,
    NoContext,      // no current GL context of the asked dialect (or older than 3.3 core / ES 3.0)
    ShaderFailed,   // a shader did not compile or link (the message says which)
};
const char* renderStatusName(RenderStatus status);

// What create() gives: the status, and true when it is Ok (`if (!r.create(...))` reads well).
struct RenderResult {
    RenderStatus status = RenderStatus::Ok;
    explicit operator bool() const { return status == RenderStatus::Ok; }
};

struct RendererDef {
    // The current context's dialect, checked at create(); unset: whichever it is.
    std::optional<GlDialect> dialect;
    std::string fontFile;  // TrueType font of texts and labels; empty: the installed DejaVu Sans
    Vector3 lightDirection{-0.4f, -1.0f, 0.3f};  // towards which the light shines (world)
    Color lightColor{1.0f, 0.97f, 0.9f, 1};
    float ambient = 0.35f;   // share of a material's colour lit from everywhere
    float fogStart = 120;    // metres from the camera; the fog colour is the sky colour
    float fogEnd = 700;     // fully fogged here (never beyond the camera's far plane)
    Color defaultSky{0.1f, 0.1f, 0.12f, 1};  // when the scene names no sky material
    // Draw into a framebuffer of our own and copy it to the window's at the end of the frame,
    // so readPixels works at any time. false: straight into the window's back buffer,
    // cheaper; readPixels must then come before the buffers are swapped.
    bool offscreen = true;
    // The UI's sprite art (sprite_textures.h), loaded at the first frame; empty: the
    // "sprites" folder of the drawn runtime's content.
    std::string spriteDir;
    // Time the frame's parts on the calling thread's CPU clock (RenderStats' *CpuSeconds),
    // for benchmarks; off, the frame reads no clock.
    bool timeParts = false;
    // The screens' full-size backdrops, drawn as sprites of the same names; empty: the
    // "backdrops" folder of the drawn runtime's content.
    std::string backdropDir;
};

// What the last frame drew, for tests and benchmarks.
struct RenderStats {
    int drawCalls = 0;          // 3D draws (each instanced draw counts once)
    int staticBatches = 0;      // materials in the static batch
    int staticRenderers = 0;
    int dynamicRenderers = 0;
    int images = 0, texts = 0, sliders = 0, labels = 0;
    int textsOverflowing = 0;                   // canvas texts that run out of their box...
    const GameObject* firstOverflowing = nullptr;  // ...and the first of them
    int sprites = 0;            // images drawn from sprite art (the rest as shapes)
    int knobs = 0;              // sticks' knobs
    int buttons = 0;            // Buttons' faces drawn rounded...
    int pressedButtons = 0;     // ...of them, held under the pointer that pressed them
    float textScaleMin = 0;     // canvas texts' drawn size over their font atlas size; 0: none
    float textScaleMax = 0;
    int radars = 0;             // radar scopes drawn (switched-on radars)
    int radarBlips = 0;         // enemies shown on them
    int tracers = 0;            // enemy shots fired within a tracer's life (0.08 s)
    int hitMarks = 0;           // bullet holes and scorches drawn, the enemies' shots' and the player's
    int particles = 0;          // live particles of the effects (effects.h)
    int impacts = 0;            // impact effects started this frame
    int blasts = 0;             // grenade blasts started this frame
    int muzzleFlashes = 0;      // the player's
    int ammoCounters = 0;       // magazine and reserve of the weapon in hand (an Image "ammo")
    int enemyLabels = 0;        // labels beside the enemy counter (the Text "remaining_enemy")
    int gunPictures = 0;        // weapons' pictures (an Image's sprite "model:pistol", gun_pictures.h)
    int hitMarkers = 0;         // the player's shot struck an enemy just now...
    int killMarkers = 0;        // ...and killed it
    bool hurtEdge = false;      // the screen's red edge: the player was just hurt
    int hurtArrows = 0;         // arrows toward the shooters that hurt him
    float lowHealthPulse = 0;   // the low-health edges' brightness now, 0..1; 0: not shown
    float viewEyeHeight = 0;    // world height of the eye the 3D scene was drawn from
    float viewRollDegrees = 0;  // its roll against the camera's (the death view's tilt)
    int viewModelParts = 0;     // shapes of the weapon in the player's hands; 0: none shown
    int gizmoLines = 0;         // segments of the debug drawing (a sphere is three circles)
    int banners = 0;            // banners on screen
    bool fullScreenAd = false;  // an interstitial or video covered the frame
    int focusRings = 0;         // the pad's focus ring round a button
    bool frameRateShown = false;  // the frame-rate display
    uint64_t staticRebuilds = 0;  // times the static batch was rebuilt, since create
    uint64_t worldTextureBytes = 0;  // the surface textures' memory, all mip levels
    bool hasCamera = false;     // false: drawn from the identity view
    // With RendererDef::timeParts, this thread's CPU time of the last frame's parts: the 3D
    // world (scene walk and its GL work), the UI (canvas, labels and overlay: their 2D drawing
    // and its submission), and the copy of the offscreen frame to the window.
    double worldCpuSeconds = 0, uiCpuSeconds = 0, presentCpuSeconds = 0;
};

class Renderer {
public:
    Renderer();
    explicit Renderer(RendererDef def);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds the shaders, primitive meshes and font atlas in the current context, for a
    // framebuffer of width x height pixels. A missing font is absorbed (ImGui's own font,
    // one log line). Call once; destroy the renderer before the context goes.
    RenderResult create(int width, int height, std::string* error = nullptr);
    bool created() const;
    // Framebuffer pixels; the canvas (the runtime's screen size) is scaled to fill them.
    void resize(int width, int height);
    int width() const;
    int height() const;

    // The two Draw phase steps, in this order, after OnGUI: the 3D scene, the canvas and
    // the labels; then the ad overlay above everything. Both are needed for a frame: the
    // second submits the 2D drawing of both. drawFrame does both.
    void drawScene(engine::Runtime& rt);
    void drawOverlay(engine::Runtime& rt);
    void drawFrame(engine::Runtime& rt);

    // The last frame as RGBA bytes, top row first (GL reads bottom-up); width*height*4.
    // Without `offscreen`, the window's back buffer: call it before the swap.
    void readPixels(std::vector<uint8_t>& rgba) const;

    const RenderStats& stats() const;

    // Asked once a frame whether the weapon in hand may show (the game hides it behind its
    // result and pause panels); unset, it shows whenever the player holds one and lives.
    void setViewModelShown(std::function<bool()> shown);
    // Asked once a frame for the UI object the pad's focus ring goes round; null: none.
    void setFocused(std::function<const GameObject*()> focused);
    // The frame-rate display's text (front/overlay_marks.h); empty: not shown.
    void setFrameRateText(std::string text);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Adds drawScene and drawOverlay to the runtime's Draw phase at order::kFrontScene and
// order::kFrontOverlay. The renderer must outlive the runtime's frames.
void addDrawSteps(engine::Runtime& rt, Renderer& renderer);

}  // namespace front

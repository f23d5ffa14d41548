// One drawn frame of the busiest level (lv-8, Green level 8) at 1280 x 720 on Mesa's
// llvmpipe under an Xvfb display of the program's own:
//   BM_RenderSubmitLv8  the CPU time of the calling thread to walk the scene and build and
//                       submit the frame's GL work and 2D drawing (llvmpipe's rasterizer
//                       threads and the wait for them are outside it)
//   BM_RenderFrameLv8   the whole frame until the GPU (llvmpipe: the CPU) has finished it;
//                       items per second are frames per second
//   BM_RenderSubmitPartsLv8  the submit split by the renderer's own clock (timeParts):
//                       world_us (scene walk, 3D GL work), ui_us (HUD canvas, labels and ad
//                       overlay: their 2D drawing and its submission), present_us (the copy
//                       to the window, offscreen only), and hud_share, the UI's share of
//                       world + UI; same arguments
//   BM_RenderSubmitLv8Dialect  BM_RenderSubmitLv8 offscreen on each GL dialect, argument 0
//                       OpenGL 3.3 core, 1 OpenGL ES 3.0 (contexts side by side, one world)
//   BM_RenderSubmitShop the gun shop's frame with its six weapon pictures, once they are
//                       rendered (allocs/frame must stay 0)
//   BM_MakeWorldTextures the surface textures made from their seed, as every start makes
//                       them once; textureMB: their memory with all mip levels
//   BM_LevelLoadDrawnLv8 lv-8 loaded and its first frame drawn with its textures, until
//                       llvmpipe has finished it (the static batch rebuilt and uploaded)
//   BM_RenderSubmitLv8Fight  BM_RenderSubmitLv8 offscreen with a fight going on: the player
//                       firing round him, every enemy firing near him, a grenade blast every
//                       2 s; the game's frame runs between the draws, outside the time and the
//                       allocation count; counters: particles, holes, drawCalls
// Both report allocs/frame (our own allocations once warm).

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <time.h>

#include <algorithm>
#include <cmath>

#include "support/allocation_counter.h"
#include "bench_runtime.h"
#include "front/gl_context.h"  // tests/front
#include "front/renderer.h"
#include "front/world_textures.h"
#include "levels/level_selection.h"
#include "platform/camera.h"
#include "platform/kit_npc_weapon.h"
#include "platform/kit_weapons.h"

namespace {

// Our own allocations a frame since `before`, as every case reports them.
void countAllocationsPerFrame(benchmark::State& state, long before) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations()));
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The timed frames most cases run: each one's submit in this thread's CPU time (llvmpipe
// rasterizes on threads of its own), the driver finished before the next, and our
// allocations a frame.
void timeSubmits(benchmark::State& state, front::Renderer& renderer, engine::Runtime& rt) {
    const long before = gAllocations.load();
    for (auto _ : state) {
        const double start = threadSeconds();
        renderer.drawFrame(rt);
        state.SetIterationTime(threadSeconds() - start);
        glFinish();
    }
    countAllocationsPerFrame(state, before);
}

struct Setup {
    std::unique_ptr<engine::Runtime> rt;
    front::Renderer offscreen;  // the default: drawn offscreen, copied to the window
    front::Renderer direct{[] {
        front::RendererDef def;
        def.offscreen = false;
        return def;
    }()};
    // The same two, timing their parts.
    front::Renderer timedOffscreen{[] {
        front::RendererDef def;
        def.timeParts = true;
        return def;
    }()};
    front::Renderer timedDirect{[] {
        front::RendererDef def;
        def.offscreen = false;
        def.timeParts = true;
        return def;
    }()};
    bool ok = false;
    std::string why;
};

bool prepare(Setup& out) {
    if (!fronttest::glAvailable(1280, 720, &out.why)) return false;
    out.rt = makeRuntime();
    if (!out.rt->loadContent(&out.why)) return false;
    LevelSelection::Gareen = 8;
    if (!out.rt->scenes.loadNow("lv-8", &out.why)) return false;
    out.rt->runFrames(3);
    for (front::Renderer* r : {&out.offscreen, &out.direct, &out.timedOffscreen, &out.timedDirect}) {
        if (!r->create(1280, 720, &out.why)) return false;
        for (int i = 0; i < 5; ++i) r->drawFrame(*out.rt);  // warm: uploads, font atlas, shaders
    }
    glFinish();
    return true;
}

Setup& setup() {
    static Setup s;
    static const bool ready = (s.ok = prepare(s));
    (void)ready;
    return s;
}

void BM_RenderSubmitLv8(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ok) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    front::Renderer& renderer = state.range(0) ? s.offscreen : s.direct;
    timeSubmits(state, renderer, *s.rt);
    state.counters["drawCalls"] = renderer.stats().drawCalls;
    state.counters["static"] = renderer.stats().staticRenderers;
    state.counters["dynamic"] = renderer.stats().dynamicRenderers;
    state.counters["images"] = renderer.stats().images;
}
// Argument: 1 offscreen (the default), 0 straight into the window.
BENCHMARK(BM_RenderSubmitLv8)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The offscreen renderer once more on each dialect's context, drawing the same world.
struct DialectSetup {
    front::Renderer core{def(front::GlDialect::Core)};
    front::Renderer es{def(front::GlDialect::Es)};
    bool ok = false;
    std::string why;
    static front::RendererDef def(front::GlDialect dialect) {
        front::RendererDef d;
        d.dialect = dialect;
        return d;
    }
};

DialectSetup& dialectSetup() {
    static DialectSetup d;
    static const bool ready = [] {
        Setup& s = setup();
        if (!s.ok) {
            d.why = s.why;
            return false;
        }
        for (front::GlDialect dialect : {front::GlDialect::Core, front::GlDialect::Es}) {
            if (!fronttest::glAvailable(1280, 720, &d.why, dialect)) return false;
            front::Renderer& r = dialect == front::GlDialect::Es ? d.es : d.core;
            if (!r.create(1280, 720, &d.why)) return false;
            for (int i = 0; i < 5; ++i) r.drawFrame(*s.rt);
            glFinish();
        }
        return d.ok = true;
    }();
    (void)ready;
    // The other cases draw on the default context.
    std::string why;
    fronttest::glAvailable(1280, 720, &why);
    return d;
}

void BM_RenderSubmitLv8Dialect(benchmark::State& state) {
    DialectSetup& d = dialectSetup();
    if (!d.ok) {
        state.SkipWithError(d.why.c_str());
        return;
    }
    const front::GlDialect dialect = state.range(0) ? front::GlDialect::Es : front::GlDialect::Core;
    std::string why;
    fronttest::glAvailable(1280, 720, &why, dialect);
    front::Renderer& renderer = dialect == front::GlDialect::Es ? d.es : d.core;
    timeSubmits(state, renderer, *setup().rt);
    fronttest::glAvailable(1280, 720, &why);
    state.counters["drawCalls"] = renderer.stats().drawCalls;
}
BENCHMARK(BM_RenderSubmitLv8Dialect)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RenderSubmitPartsLv8(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ok) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    front::Renderer& renderer = state.range(0) ? s.timedOffscreen : s.timedDirect;
    double world = 0, ui = 0, present = 0;
    const long before = gAllocations.load();
    for (auto _ : state) {
        const double start = threadSeconds();
        renderer.drawFrame(*s.rt);
        state.SetIterationTime(threadSeconds() - start);
        world += renderer.stats().worldCpuSeconds;
        ui += renderer.stats().uiCpuSeconds;
        present += renderer.stats().presentCpuSeconds;
        glFinish();
    }
    const auto frames = static_cast<double>(state.iterations());
    countAllocationsPerFrame(state, before);
    state.counters["world_us"] = world / frames * 1e6;
    state.counters["ui_us"] = ui / frames * 1e6;
    state.counters["present_us"] = present / frames * 1e6;
    state.counters["hud_share"] = ui / (world + ui);  // of the submit without the copy
    state.counters["images"] = renderer.stats().images;
    state.counters["texts"] = renderer.stats().texts;
}
BENCHMARK(BM_RenderSubmitPartsLv8)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RenderFrameLv8(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ok) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    front::Renderer& renderer = state.range(0) ? s.offscreen : s.direct;
    const long before = gAllocations.load();
    for (auto _ : state) {
        renderer.drawFrame(*s.rt);
        glFinish();
    }
    countAllocationsPerFrame(state, before);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderFrameLv8)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fight in lv-8: the player turns and fires a shot every few frames, the enemies fire
// bursts that land round him, a blast goes off ahead of him every 2 s.
struct Fight {
    PlayerWeapons* weapons = nullptr;
    std::vector<NPCAttack*> guns;
    int frame = 0;

    bool find() {
        Camera* cam = Camera::main();
        weapons = cam ? cam->gameObject()->GetComponentInChildren<PlayerWeapons>() : nullptr;
        for (GameObject* e : GameObject::FindGameObjectsWithTag("Enemy")) {
            if (auto* g = e->GetComponentInChildren<NPCAttack>()) guns.push_back(g);
        }
        return weapons && !guns.empty();
    }
    void step(engine::Runtime& rt) {
        Transform& eye = Camera::main()->transform();
        const float t = static_cast<float>(frame);
        eye.setEulerAngles({12 + 10 * std::sin(t * 0.05f), std::fmod(t * 3.0f, 360.0f), 0});
        if (Weapon* w = weapons->current()) w->bulletsLeft = 12;
        if (frame % 4 == 0) weapons->PullTrigger();
        const Vector3 at = eye.position();
        for (std::size_t i = 0; i < guns.size(); ++i) {
            if ((frame + static_cast<int>(i) * 7) % 30 != 0) continue;
            guns[i]->SetAimPoint(at + Vector3(std::sin(t + static_cast<float>(i)) * 3, -1.2f, std::cos(t) * 3));
            guns[i]->Fire();
        }
        if (frame % 120 == 0) weapons->noteBlast(at + eye.forward() * 8 - Vector3(0, 1.2f, 0));
        rt.runFrame(1.0 / 60);
        ++frame;
    }
};

void BM_RenderSubmitLv8Fight(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ok) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    static Fight fight;
    static const bool found = fight.find();
    if (!found) {
        state.SkipWithError("no player's weapons or no enemy guns in lv-8");
        return;
    }
    front::Renderer& renderer = s.offscreen;
    for (int i = 0; i < 240; ++i) {  // warm: the pools fill and the holes' ring comes round
        fight.step(*s.rt);
        renderer.drawFrame(*s.rt);
    }
    glFinish();
    long allocations = 0;
    int particles = 0, holes = 0, drawCalls = 0;
    for (auto _ : state) {
        fight.step(*s.rt);
        const long before = gAllocations.load();
        const double start = threadSeconds();
        renderer.drawFrame(*s.rt);
        state.SetIterationTime(threadSeconds() - start);
        allocations += gAllocations.load() - before;
        particles = std::max(particles, renderer.stats().particles);
        holes = std::max(holes, renderer.stats().hitMarks);
        drawCalls = std::max(drawCalls, renderer.stats().drawCalls);
        glFinish();
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["particles"] = particles;
    state.counters["holes"] = holes;
    state.counters["drawCalls"] = drawCalls;
}
BENCHMARK(BM_RenderSubmitLv8Fight)->UseManualTime()->Unit(benchmark::kMicrosecond);

// lv-8 at each quality (argument: 0 low, 1 medium, 2 high), offscreen: this thread's CPU time
// of a frame's submit, the draws (the shadow map's among them) and the multisampling.
void BM_RenderSubmitLv8Quality(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ok) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    front::Renderer& renderer = s.offscreen;
    renderer.setQuality(static_cast<front::Quality>(state.range(0)));
    for (int i = 0; i < 3; ++i) renderer.drawFrame(*s.rt);
    timeSubmits(state, renderer, *s.rt);
    state.counters["drawCalls"] = renderer.stats().drawCalls;
    state.counters["shadowDraws"] = renderer.stats().shadowDrawCalls;
    state.counters["msaa"] = renderer.stats().msaaSamples;
    renderer.setQuality(front::Quality::High);
}
BENCHMARK(BM_RenderSubmitLv8Quality)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Whole frames a second at each quality, the GL driver's rasterizing included.
void BM_RenderFrameLv8Quality(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ok) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    front::Renderer& renderer = s.offscreen;
    renderer.setQuality(static_cast<front::Quality>(state.range(0)));
    for (int i = 0; i < 3; ++i) renderer.drawFrame(*s.rt);
    for (auto _ : state) {
        renderer.drawFrame(*s.rt);
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    renderer.setQuality(front::Quality::High);
}
BENCHMARK(BM_RenderFrameLv8Quality)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Registered last: it loads the shop, and lv-8 again when done, as the cases above had it.
void BM_RenderSubmitShop(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ok) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    if (!s.rt->scenes.loadNow("GunSelection", &s.why)) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    s.rt->runFrames(2);
    front::Renderer& renderer = s.direct;
    for (int i = 0; i < 3; ++i) renderer.drawFrame(*s.rt);  // the pictures are rendered here
    glFinish();
    timeSubmits(state, renderer, *s.rt);
    state.counters["gunPictures"] = renderer.stats().gunPictures;
    LevelSelection::Gareen = 8;
    s.rt->scenes.loadNow("lv-8", &s.why);
    s.rt->runFrames(3);
}
BENCHMARK(BM_RenderSubmitShop)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MakeWorldTextures(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        const front::WorldTexturePixels pixels = front::makeWorldTextures(front::kWorldTextureSeed);
        benchmark::DoNotOptimize(pixels.rgba.data());
    }
    if (s.ok) state.counters["textureMB"] = static_cast<double>(s.offscreen.stats().worldTextureBytes) / (1 << 20);
}
BENCHMARK(BM_MakeWorldTextures)->Unit(benchmark::kMillisecond);

void BM_LevelLoadDrawnLv8(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ok) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    for (auto _ : state) {
        LevelSelection::Gareen = 8;
        if (!s.rt->scenes.loadNow("lv-8", &s.why)) {
            state.SkipWithError(s.why.c_str());
            return;
        }
        s.rt->runFrames(1);
        s.offscreen.drawFrame(*s.rt);
        glFinish();
    }
    state.counters["staticBatches"] = s.offscreen.stats().staticBatches;
}
BENCHMARK(BM_LevelLoadDrawnLv8)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

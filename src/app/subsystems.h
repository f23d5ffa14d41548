#pragma once
// The one place that wires the subsystems outside the engine core into a runtime: their
// state per game (services) and their steps in the frame phases. The game binary, the tests
// and the benchmarks all wire a runtime through installSubsystems(), nothing by hand.
//
// Order numbers within a phase (lower runs first). Leave gaps so a newcomer fits between.
//
//   phase           order  subsystem
//   FrameStart         50  options: the player's volumes into the audio
//   FrameStart        100  ad networks: load results, video events, show results
//   PhysicsStep       100  physics: the Bullet world step
//   PhysicsStep       200  navigation: the crowd, after physics
//   Input              50  device pause: the back key pauses (or resumes) a level
//   Input             100  autoplay bot: this frame's controls, when it is on
//   AfterUpdate       100  animation evaluation
//   LateUpdateEnd     100  audio: OpenAL voices follow their sources (window)
//   Draw              100  front end: the 3D scene and the UI canvas (window)
//   Draw              200  front end: the ad overlay, above everything (window)
//   EndFrame          200  navigation: build the meshes a load has changed
//
// The window's steps are added by its loop (src/app/window_run.cpp), which also presents
// each frame after it has run; headless runs have none of them.
//
// The touch layer takes no step: it listens to the UI events as they are delivered. The
// first-person kit takes none either: it is components only, registered in registerAllTypes().

namespace engine {
class Runtime;
}

namespace order {
inline constexpr int kOptions = 50;
inline constexpr int kAdNetworks = 100;
inline constexpr int kPhysics = 100;
inline constexpr int kNavigation = 200;
inline constexpr int kDevicePause = 50;
inline constexpr int kAutoplayBot = 100;
inline constexpr int kAnimation = 100;
inline constexpr int kAudio = 100;
inline constexpr int kFrontScene = 100;
inline constexpr int kFrontOverlay = 200;
inline constexpr int kNavigationBake = 200;
inline constexpr int kDebugDraw = 50;  // before the front end draws the frame
}  // namespace order

// Adds every subsystem's services, content steps and frame steps to a fresh runtime. Call it
// once, before loadContent().
void installSubsystems(engine::Runtime& rt);

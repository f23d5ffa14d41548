#include "app/subsystems.h"

#include "adsdk/ad_networks.h"
#include "app/autoplay_bot.h"
#include "app/collider_nav_geometry.h"
#include "app/device_pause.h"
#include "app/options_apply.h"
#include "engine/animation/animation_system.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/render/debug_draw.h"
#include "engine/runtime/runtime.h"
#include "kit/control_input.h"
#include "platform/time.h"
#include "play/gamecontroller.h"
#include "touch/touch_system.h"

void installSubsystems(engine::Runtime& rt) {
    using engine::Phase;

    // The two simulated ad networks: configured from content, their events at frame start.
    auto* ads = rt.services().emplace<adsdk::AdNetworks>(rt.clock);
    if (!ads) return;  // wired already
    rt.addContentStep([ads](engine::Runtime& r, std::string* error) {
        return ads->load(r.config().contentDir + "/config/ads.json", r.config().seed, error);
    });
    rt.phases().add(Phase::FrameStart, order::kAdNetworks, "ad networks", [ads] { ads->frameStart(); });
    rt.phases().add(Phase::FrameStart, order::kOptions, "options", [&rt] { applyOptions(rt); });

    // Animation: clips and controllers from content, evaluated after Update with the scaled
    // frame time, so poses are in place for the sequences and LateUpdate of the same frame.
    auto* animation = rt.services().emplace<engine::AnimationSystem>();
    rt.addContentStep([animation](engine::Runtime& r, std::string* error) {
        return animation->library().loadDir(r.config().contentDir + "/animations", error);
    });
    rt.phases().add(Phase::AfterUpdate, order::kAnimation, "animation",
                    [animation, &rt] { animation->evaluate(static_cast<float>(rt.clock.deltaTime())); });

    // Physics: this game's Bullet world, one step per fixed step after FixedUpdate.
    auto* physics = rt.services().emplace<engine::PhysicsWorld>(rt.serial());
    rt.phases().add(Phase::PhysicsStep, order::kPhysics, "physics", [physics] { physics->step(Time::fixedDeltaTime()); });

    // The touch layer follows every pointer action as it is delivered, before it is routed.
    auto* touchLayer = rt.services().emplace<touch::TouchSystem>();
    rt.ui.addListener(touchLayer);

    // The player's named controls, held by the window's keys and by automation.
    rt.services().emplace<kit::ControlInput>();

    // The back key of a level is its pause button.
    installDevicePause(rt);

    // The autoplay bot holds the player's controls like a finger, after the frame's touches
    // and before Update reads them; it stops at the level controller's result panel.
    AutoplayBotDef botDef;
    botDef.levelResult = [] {
        const Gamecontroller* level = Gamecontroller::Instance();
        if (!level) return LevelResult::None;
        if (level->cleared && level->cleared->activeInHierarchy()) return LevelResult::Cleared;
        if (level->failed && level->failed->activeInHierarchy()) return LevelResult::Failed;
        return LevelResult::None;
    };
    botDef.seed = rt.config().seed;
    auto* bot = rt.services().emplace<AutoplayBot>(std::move(botDef));
    rt.phases().add(Phase::Input, order::kAutoplayBot, "autoplay bot", [bot] { bot->frame(); });

    // Navigation: meshes per environment and their crowds, stepped after physics.
    auto* nav = rt.services().emplace<engine::Navigation>(rt.serial());
    nav->setGeometrySource(&colliderNavGeometry);  // the physics colliders of marked objects
    rt.phases().add(Phase::PhysicsStep, order::kNavigation, "navigation crowd",
                    [nav, &rt] { nav->step(static_cast<float>(rt.clock.fixedDeltaTime())); });
    // Meshes whose geometry changed (a level just loaded) are built at the end of that
    // frame, not in the middle of the first enemy's spawn check; only where agents exist.
    rt.phases().add(Phase::EndFrame, order::kNavigationBake, "navigation bake", [nav] {
        if (nav->agentCount() > 0) nav->bakeScene();
    });

    // Debug drawing: gizmos are recorded in the draw step, and only while switched on.
    auto* gizmos = rt.services().emplace<engine::DebugDrawList>();
    rt.phases().add(Phase::Draw, order::kDebugDraw, "debug draw", [gizmos, &rt] { gizmos->record(rt.world); });
}

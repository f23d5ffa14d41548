#include "app/subsystems.h"

#include "adsdk/ad_networks.h"
#include "engine/physics_world.h"
#include "engine/runtime.h"
#include "platform/time.h"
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

    // Physics: this game's Bullet world, one step per fixed step after FixedUpdate.
    auto* physics = rt.services().emplace<engine::PhysicsWorld>(rt.serial());
    rt.phases().add(Phase::PhysicsStep, order::kPhysics, "physics", [physics] { physics->step(Time::fixedDeltaTime()); });

    // The touch layer follows every pointer action as it is delivered, before it is routed.
    auto* touchLayer = rt.services().emplace<touch::TouchSystem>();
    rt.ui.addListener(touchLayer);
}

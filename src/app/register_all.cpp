/*
 * Fills the shared TypeRegistry by running each module's register function in a fixed order:
 * engine and physics first, then the kit and touch layers, then the game's modules. Repeated calls
 * do nothing.
 */
#include "app/register_all.h"

#include "actors/actors_types.h"
#include "ads/ads_types.h"
#include "camera/camera_types.h"
#include "controls/controls_types.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/engine_types.h"
#include "flow/flow_types.h"
#include "kit/kit_types.h"
#include "levels/levels_types.h"
#include "platform/reflect.h"
#include "play/play_types.h"
#include "shop/shop_types.h"
#include "touch/touch_types.h"

void registerAllTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work, so a call made during registration returns at once.
    done = true;
    TypeRegistry& r = TypeRegistry::instance();
    engine::registerEngineTypes(r);
    engine::registerPhysicsTypes(r);
    kit::registerKitTypes(r);
    touch::registerTouchTypes(r);
    registerFlowTypes(r);
    registerLevelsTypes(r);
    registerPlayTypes(r);
    registerActorsTypes(r);
    registerAdsTypes(r);
    registerShopTypes(r);
    registerControlsTypes(r);
    registerCameraTypes(r);
}

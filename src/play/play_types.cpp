/*
 * Registers the level controller and its class-wide flags under their dotted names, then hands the
 * kit the address of the death flag.
 */
#include "play/play_types.h"

#include "platform/kit.h"
#include "platform/reflect.h"
#include "play/gamecontroller.h"

void registerPlayTypes(TypeRegistry& registry) {
    registry.add<Gamecontroller>("Gamecontroller", &Gamecontroller::reflect);
    registry.addStatic("Gamecontroller.fromGreen", &Gamecontroller::fromGreen);
    registry.addStatic("Gamecontroller.fromDesert", &Gamecontroller::fromDesert);
    registry.addStatic("Gamecontroller.fromSnow", &Gamecontroller::fromSnow);
    // Being static, the flag keeps its address across scene loads, so the kit's pointer stays
    // valid.
    registry.addStatic("Gamecontroller.lvlfailled", &Gamecontroller::lvlfailled);
    // The kit reports the player's death into the level controller's flag.
    PlayerHealth::deathReport = &Gamecontroller::lvlfailled;
}

/*
 * Gives the registry a name for each of the kit's component types, together with the function that
 * describes its fields. One static value, the player's health figure, is registered beside them
 * under a dotted name.
 */
#include "kit/kit_types.h"

#include "platform/kit.h"
#include "platform/kit_weapons.h"
#include "platform/kit_npc.h"
#include "platform/kit_npc_weapon.h"
#include "platform/kit_spawner.h"
#include "platform/kit_waypoints.h"
#include "platform/reflect.h"
#include "platform/kit_controls.h"
#include "platform/kit_player.h"

namespace kit {

void registerKitTypes(TypeRegistry& registry) {
    registry.add<PlayerHealth>("PlayerHealth", &PlayerHealth::reflect);
    registry.add<DamageReceiver>("DamageReceiver", &DamageReceiver::reflect);
    registry.add<Radar>("Radar", &Radar::reflect);
    registry.add<Weapon>("Weapon", &Weapon::reflect);
    registry.add<PlayerWeapons>("PlayerWeapons", &PlayerWeapons::reflect);
    // Registered by name alone, with no reflect function, so no fields of it are described here.
    registry.add<ThrownGrenade>("ThrownGrenade");
    registry.add<NPCRegistry>("NPCRegistry", &NPCRegistry::reflect);
    registry.add<NPCAttack>("NPCAttack", &NPCAttack::reflect);
    registry.add<NPCSpawner>("NPCSpawner", &NPCSpawner::reflect);
    registry.add<WaypointGroup>("WaypointGroup", &WaypointGroup::reflect);
    // The key is spelled like the member it points to; correcting the spelling in one place would
    // break lookups that use this string.
    registry.addStatic("PlayerHealth.reamingHalth", &PlayerHealth::reamingHalth);
    // The player's body.
    registry.add<PlayerControls>("PlayerControls", &PlayerControls::reflect);
    registry.add<PlayerWalker>("PlayerWalker", &PlayerWalker::reflect);
    registry.add<Ironsights>("Ironsights", &Ironsights::reflect);
    registry.add<HeadBob>("HeadBob", &HeadBob::reflect);
}

}  // namespace kit

#include "kit/kit_types.h"

#include "platform/kit.h"
#include "platform/kit_weapons.h"
#include "platform/reflect.h"

namespace kit {

void registerKitTypes(TypeRegistry& registry) {
    registry.add<PlayerHealth>("PlayerHealth", &PlayerHealth::reflect);
    registry.add<DamageReceiver>("DamageReceiver", &DamageReceiver::reflect);
    registry.add<Radar>("Radar", &Radar::reflect);
    registry.add<Weapon>("Weapon", &Weapon::reflect);
    registry.add<PlayerWeapons>("PlayerWeapons", &PlayerWeapons::reflect);
    registry.add<ThrownGrenade>("ThrownGrenade");
    registry.addStatic("PlayerHealth.reamingHalth", &PlayerHealth::reamingHalth);
}

}  // namespace kit

#include "kit/kit_types.h"

#include "platform/kit.h"
#include "platform/reflect.h"

namespace kit {

void registerKitTypes(TypeRegistry& registry) {
    registry.add<PlayerHealth>("PlayerHealth", &PlayerHealth::reflect);
    registry.add<DamageReceiver>("DamageReceiver", &DamageReceiver::reflect);
    registry.add<Radar>("Radar", &Radar::reflect);
    registry.addStatic("PlayerHealth.reamingHalth", &PlayerHealth::reamingHalth);
}

}  // namespace kit

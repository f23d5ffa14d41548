/*
 * Finds the damage component a hit object belongs to and passes damage on to it; a null object or
 * receiver is tolerated.
 */
#include "kit/weapon_damage.h"

#include "platform/kit_damage.h"

namespace kit {

DamageReceiver* receiverOf(GameObject* go) { return go ? go->GetComponentInParent<DamageReceiver>() : nullptr; }

void dealDamage(DamageReceiver* receiver, float amount, GameObject* attacker) {
    if (!receiver) return;
    receiver->ApplyDamage(amount, attacker);
}

}  // namespace kit

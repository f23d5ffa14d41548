#include "kit/weapon_damage.h"

#include "platform/kit_damage.h"

namespace kit {

DamageReceiver* receiverOf(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
        if (auto* r = t->gameObject()->GetComponent<DamageReceiver>()) return r;
    }
    return nullptr;
}

void dealDamage(DamageReceiver* receiver, float amount, GameObject* attacker) {
    if (!receiver) return;
    receiver->ApplyDamage(amount, attacker);
}

}  // namespace kit

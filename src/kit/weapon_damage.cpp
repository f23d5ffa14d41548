#include "kit/weapon_damage.h"

#include "platform/kit.h"

namespace kit {

DamageReceiver* receiverOf(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
        if (auto* r = t->gameObject()->GetComponent<DamageReceiver>()) return r;
    }
    return nullptr;
}

void dealDamage(DamageReceiver* receiver, float amount, GameObject* attacker) {
    if (!receiver) return;
    (void)attacker;  // the one-argument form until the damage component knows its attacker
    receiver->ApplyDamage(amount);
}

}  // namespace kit

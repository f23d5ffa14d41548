#pragma once
// How the player's weapons reach what they hit.

class DamageReceiver;
class GameObject;

namespace kit {
// The damage component of `go` or of its nearest ancestor that has one; null for none.
DamageReceiver* receiverOf(GameObject* go);
// Deals `amount` to `receiver` on behalf of `attacker` (the player's body).
void dealDamage(DamageReceiver* receiver, float amount, GameObject* attacker);
}  // namespace kit

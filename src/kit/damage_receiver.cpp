#include "platform/kit_damage.h"

#include "platform/kit_npc.h"
#include "platform/kit_spawner.h"
#include "platform/navigation.h"
#include "platform/time.h"

namespace {
// Whether `attacker` is the player's body or a part of it (its lean object, say).
bool isPlayer(const NPC& npc, const GameObject* attacker) {
    const Transform* player = npc.player();
    return player && attacker->transform().IsChildOf(*player);
}
}  // namespace

void DamageReceiver::Start() {
    if (initialHitPoints_ < 0) initialHitPoints_ = hitPoints;
}

GameObject* DamageReceiver::ApplyDamage(float amount) { return ApplyDamage(amount, nullptr); }

GameObject* DamageReceiver::ApplyDamage(float amount, GameObject* attacker) {
    if (dead_ || !(amount > 0)) return nullptr;
    if (initialHitPoints_ < 0) initialHitPoints_ = hitPoints;
    if (attacker) lastAttacker_ = attacker;
    if (NPC* npc = GetComponent<NPC>()) {
        npc->attackedTime = Time::time();
        // The health this hit finds, before it lands: the hit that takes it below 65% is not
        // yet the one that decides.
        if (attacker && !npc->damaged && hitPoints < kRetaliateFraction * initialHitPoints_) retaliate(attacker);
    }
    hitPoints -= amount;
    return hitPoints <= 0 ? die() : nullptr;
}

void DamageReceiver::retaliate(GameObject* attacker) {
    NPC* npc = GetComponent<NPC>();
    if (isPlayer(*npc, attacker)) {
        if (!npc->ignoreFriendlyFire) {
            npc->targetPlayer();
            npc->playerAttacked = true;
        }
    } else if (NPC* other = attacker->GetComponent<NPC>(); other && other != npc) {
        npc->targetEnemy(other);
    }
    npc->damaged = true;
}

GameObject* DamageReceiver::Kill() {
    if (dead_) return nullptr;
    hitPoints = 0;
    return die();
}

GameObject* DamageReceiver::die() {
    dead_ = true;
    GameObject* self = gameObject();
    if (NPC* npc = GetComponent<NPC>()) {
        if (NPCRegistry* registry = npc->registry()) registry->Unregister(npc);
        if (NPCSpawner* spawner = npc->NPCSpawnerComponent.get()) spawner->Remove(npc);
        npc->stopAllSequences();
    }
    if (NavMeshAgent* agent = GetComponent<NavMeshAgent>()) agent->Stop();

    Transform& from = self->transform();
    Transform* parent = from.parent();
    GameObject* body = deadReplacement.get();
    if (body && body != self) {
        // Out of the enemy first, or it would go down with it; it stays in the same branch
        // of the scene (the environment), so it comes and goes with it.
        body->transform().SetParent(parent, true);
    } else {
        body = GameObject::Create(self->name());
        body->transform().SetParent(parent, false);
        body->transform().setLocalScale(from.localScale());
    }
    body->setName(self->name() + " (dead)");
    // Never "Enemy": a body that still counted would keep the level from being cleared.
    body->setTag("Untagged");
    body->transform().setPosition(from.position());
    body->transform().setRotation(from.rotation());
    body->SetActive(true);
    body_ = body;

    GameObject::Destroy(self);
    return body;
}

void DamageReceiver::reflect(TypeBuilder<DamageReceiver>& t) {
    t.field("hitPoints", &DamageReceiver::hitPoints)
        .field("deadReplacement", &DamageReceiver::deadReplacement);
}

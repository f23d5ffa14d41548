#include <algorithm>
#include <cmath>

#include "platform/kit_npc.h"
#include "platform/physics.h"

Vector3 NPC::eyePoint() const {
    const Transform& t = transform();
    return t.position() + t.up() * eyeHeight;
}

Transform* NPC::player() const {
    if (Transform* p = playerTransform.get()) return p;
    GameObject* tagged = GameObject::FindWithTag("Player");
    return tagged ? &tagged->transform() : nullptr;
}

float NPC::playerAimHeight() const {
    Transform* p = player();
    if (!p) return 0;
    const GameObject* body = p->gameObject();
    if (const auto* walker = body->GetComponent<CharacterController>()) return walker->height * 0.25f;
    if (const auto* capsule = body->GetComponent<CapsuleCollider>()) return capsule->height * 0.25f;
    return 0;
}

NPCRegistry* NPC::registry() const {
    if (NPCRegistry* r = NPCRegistryComponent.get()) return r;
    return NPCRegistry::find();
}

void NPC::targetPlayer() {
    Transform* p = player();
    if (!p) return;
    target = p;
    targetEyeHeight = playerAimHeight();
    TargetAIComponent = nullptr;
}

void NPC::targetEnemy(NPC* other) {
    if (!other) return;
    target = &other->transform();
    TargetAIComponent = other;
    targetEyeHeight = other->eyeHeight;
}

bool NPCRegistry::Register(NPC* npc) {
    if (!npc) return false;
    // Entries of enemies gone without dying (a level unloaded around them) go here, so the
    // list cannot grow without end.
    std::erase_if(npcs_, [](const Ref<NPC>& r) { return !r; });
    if (std::find(npcs_.begin(), npcs_.end(), Ref<NPC>(npc)) != npcs_.end()) return false;
    npcs_.emplace_back(npc);
    return true;
}

bool NPCRegistry::Unregister(NPC* npc) {
    if (!npc) return false;
    auto it = std::find(npcs_.begin(), npcs_.end(), Ref<NPC>(npc));
    if (it == npcs_.end()) return false;
    npcs_.erase(it);
    return true;
}

bool NPCRegistry::hostile(int32_t faction, int32_t other) {
    switch (faction) {
        case 1: return other == 2 || other == 3;
        case 2: return other == 1 || other == 3;
        case 3: return other != 3;
        default: return false;
    }
}

NPCRegistry::TargetResult NPCRegistry::FindClosestTarget(GameObject* npcObject, float range, int32_t faction) const {
    NPC* self = npcObject ? npcObject->GetComponent<NPC>() : nullptr;
    if (!self) return TargetResult::None;
    const Vector3 at = npcObject->transform().position();

    // The player's range shrinks while it sneaks, unless this enemy has heard it.
    float playerDistance = INFINITY;
    float playerRange = range;
    Transform* player = self->player();
    if (player) {
        playerDistance = Vector3::Distance(at, player->position());
        const auto* posture = player->gameObject()->GetComponent<PlayerPosture>();
        if (posture && !self->heardPlayer) {
            if (posture->isProne()) {
                playerRange = range * self->sneakRangeMod * kProneRangeFactor;
            } else if (posture->isCrouched()) {
                playerRange = range * self->sneakRangeMod;
            }
        }
    }

    // In list order, strictly nearer than the best so far: the earlier one wins a tie.
    NPC* nearest = nullptr;
    float nearestDistance = range;
    for (const Ref<NPC>& ref : npcs_) {
        NPC* other = ref.get();
        if (!other || other == self || !other->gameObject()->activeInHierarchy()) continue;
        if (!hostile(faction, other->factionNum)) continue;
        const float d = Vector3::Distance(at, other->transform().position());
        if (d < range && d < nearestDistance) {
            nearest = other;
            nearestDistance = d;
        }
    }

    if (player && mayTargetPlayer(faction) && playerDistance < playerRange && playerDistance < nearestDistance) {
        self->targetPlayer();
        return TargetResult::Player;
    }
    if (nearest) {
        self->targetEnemy(nearest);
        const Transform& t = nearest->transform();
        self->lastVisibleTargetPosition = t.position() + t.up() * nearest->eyeHeight;
        return TargetResult::Enemy;
    }
    return TargetResult::None;
}

NPCRegistry* NPCRegistry::find() {
    GameObject* manager = GameObject::Find(kObjectName);
    return manager ? manager->GetComponent<NPCRegistry>() : nullptr;
}

void NPCRegistry::reflect(TypeBuilder<NPCRegistry>&) {}

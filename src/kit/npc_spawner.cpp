#include "platform/kit_spawner.h"

#include <algorithm>
#include <string>

#include "platform/log.h"

void NPCSpawner::Start() {
    for (int32_t i = 0; i < spawnAtStart; ++i) {
        if (!Spawn()) break;
    }
}

GameObject* NPCSpawner::Spawn() {
    GameObject* original = NPCPrefab.get();
    if (!original || !original->GetComponentInChildren<NPC>(true)) {
        Debug::LogWarning("NPCSpawner \"" + gameObject()->path() + "\": its NPCPrefab " +
                          (original ? "has no NPC" : "is missing"));
        return nullptr;
    }
    Transform* parent = transform().parent();
    GameObject* go = GameObject::Instantiate(original, parent);
    if (!go) return nullptr;
    ++made_;
    go->setName(original->name() + " " + std::to_string(made_));
    go->transform().setPosition(transform().position());
    go->transform().setRotation(transform().rotation());

    NPC* npc = go->GetComponentInChildren<NPC>(true);
    npc->spawned = true;
    npc->waypointGroup = waypointGroup;
    npc->firstWaypoint = firstWaypoint;
    npc->walkOnPatrol = false;
    if (huntPlayer) npc->huntPlayer = true;
    npc->NPCSpawnerComponent = this;
    spawned_.emplace_back(npc);

    go->SetActive(true);
    // Its own set-up has run by now; the spawn decision is the spawner's to start.
    if (npc->isActiveAndEnabled()) npc->StartSpawn();
    return go;
}

bool NPCSpawner::Remove(NPC* npc) {
    if (!npc) return false;
    auto it = std::find(spawned_.begin(), spawned_.end(), Ref<NPC>(npc));
    if (it == spawned_.end()) return false;
    spawned_.erase(it);
    return true;
}

void NPCSpawner::reflect(TypeBuilder<NPCSpawner>& t) {
    t.field("NPCPrefab", &NPCSpawner::NPCPrefab)
        .field("waypointGroup", &NPCSpawner::waypointGroup)
        .field("firstWaypoint", &NPCSpawner::firstWaypoint)
        .field("huntPlayer", &NPCSpawner::huntPlayer)
        .field("spawnAtStart", &NPCSpawner::spawnAtStart)
        .atLeast(0);
}

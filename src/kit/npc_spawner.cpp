/*
 * Clones the prefab beside the spawner, hands the NPC in it its patrol and hunting settings, and
 * keeps a list of the NPCs it has made. Start makes the opening batch through Spawn, which checks
 * the prefab, then a frame budget shared by all spawners, before it clones anything. Remove takes
 * an NPC off the list again.
 */
#include "platform/kit_spawner.h"

#include <algorithm>
#include <string>

#include "platform/log.h"
#include "platform/time.h"

void NPCSpawner::Start() {
    for (int32_t i = 0; i < spawnAtStart; ++i) {
        // A missing prefab or a spent budget would refuse the next tries of this frame too, so the
        // first failure ends the batch.
        if (!Spawn()) break;
    }
}

namespace {
// Spawners made by spawners could fill a frame without end; level data never needs this many.
constexpr int kMaxSpawnsPerFrame = 64;
int gSpawnFrame = -1;
int gSpawnsThisFrame = 0;
}  // namespace

GameObject* NPCSpawner::Spawn() {
    GameObject* original = NPCPrefab.get();
    // The null test has to come first, since the other two use original. A prefab holding this
    // spawner would copy the spawner along with each NPC.
    const char* fault = !original                                    ? "is missing"
                        : !original->GetComponentInChildren<NPC>(true) ? "has no NPC"
                        : transform().IsChildOf(original->transform()) ? "holds the spawner itself"
                                                                       : nullptr;
    if (fault) {
        Debug::LogWarning("NPCSpawner \"" + gameObject()->path() + "\": its NPCPrefab " + fault);
        return nullptr;
    }
    if (Time::frameCount() != gSpawnFrame) {
        gSpawnFrame = Time::frameCount();
        gSpawnsThisFrame = 0;
    }
    // Calls 1 to 64 pass, call 65 logs the warning, and later ones are refused silently.
    if (++gSpawnsThisFrame > kMaxSpawnsPerFrame) {
        if (gSpawnsThisFrame == kMaxSpawnsPerFrame + 1) {
            Debug::LogWarning("NPCSpawner: more than " + std::to_string(kMaxSpawnsPerFrame) +
                              " enemies in one frame; the rest of this frame are refused");
        }
        return nullptr;
    }
    Transform* parent = transform().parent();
    GameObject* go = GameObject::Instantiate(original, parent);
    if (!go) return nullptr;
    // Counts up only, so a number is not used again after Remove.
    ++made_;
    go->setName(original->name() + " " + std::to_string(made_));
    go->transform().setPosition(transform().position());
    go->transform().setRotation(transform().rotation());

    NPC* npc = go->GetComponentInChildren<NPC>(true);
    npc->spawned = true;
    npc->waypointGroup = waypointGroup;
    npc->firstWaypoint = firstWaypoint;
    npc->walkOnPatrol = false;
    // Only switches hunting on: a prefab that already hunts keeps doing so when this spawner's
    // flag is off.
    if (huntPlayer) npc->huntPlayer = true;
    npc->NPCSpawnerComponent = this;
    // Enemies destroyed by other means than their damage component drop out here.
    std::erase_if(spawned_, [](const Ref<NPC>& r) { return !r; });
    spawned_.emplace_back(npc);

    go->SetActive(true);
    // Its own set-up has run by now; the spawn decision is the spawner's to start.
    if (npc->isActiveAndEnabled()) npc->StartSpawn();
    return go;
}

// Drops the list entry only, without destroying the NPC; a second call for the same one returns
// false.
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

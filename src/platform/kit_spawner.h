#pragma once
// Makes enemies from a template object: a copy of an inactive object tree that carries an
// NPC (kit_npc.h).

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/kit_npc.h"
#include "platform/kit_waypoints.h"
#include "platform/object.h"
#include "platform/reflect.h"

// Each new enemy stands at the spawner's pose, beside it in the scene (under the same
// parent, so it comes and goes with the spawner's environment), named after the template
// with a running number. Before it comes to life it gets spawned = true, the spawner's
// waypointGroup and firstWaypoint, walkOnPatrol = false, huntPlayer = true when the spawner
// hunts, and this spawner as its NPCSpawnerComponent; once active, its StartSpawn() runs.
// The spawner keeps the living ones; the damage component takes the dead out.
class NPCSpawner : public Component {
public:
    Ref<GameObject> NPCPrefab;  // the template; keep it inactive so copies start set up
    Ref<WaypointGroup> waypointGroup;
    int32_t firstWaypoint = 1;
    bool huntPlayer = false;
    int32_t spawnAtStart = 1;  // enemies made before the first frame

    // A new enemy, or null (with one log line) when the template is missing, has no NPC or
    // holds this spawner (it would copy itself without end), and past 64 spawns in a frame.
    GameObject* Spawn();
    // The living enemies this spawner made, in the order it made them.
    const std::vector<Ref<NPC>>& spawnedNpcs() const { return spawned_; }
    // False when `npc` is not one of them.
    bool Remove(NPC* npc);
    // Enemies made so far, the dead included.
    int32_t spawnCount() const { return made_; }

    void Start() override;

    static void reflect(TypeBuilder<NPCSpawner>& t);

private:
    std::vector<Ref<NPC>> spawned_;
    int32_t made_ = 0;
};

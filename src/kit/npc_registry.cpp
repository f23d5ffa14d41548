#include <algorithm>
#include <bit>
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
    if (std::erase_if(npcs_, [](const Ref<NPC>& r) { return !r; }) > 0) ++listVersion_;
    if (std::find(npcs_.begin(), npcs_.end(), Ref<NPC>(npc)) != npcs_.end()) return false;
    npcs_.emplace_back(npc);
    ++listVersion_;
    return true;
}

bool NPCRegistry::Unregister(NPC* npc) {
    if (!npc) return false;
    auto it = std::find(npcs_.begin(), npcs_.end(), Ref<NPC>(npc));
    if (it == npcs_.end()) return false;
    npcs_.erase(it);
    ++listVersion_;
    return true;
}

namespace {
// Hostility splits the factions into four groups: 1, 2, 3 and every other value. The grid
// keeps each group apart, so a query passes over its own side's crowd without a look.
constexpr int kFactionGroups = 4;
int factionGroup(int32_t faction) { return faction >= 1 && faction <= 3 ? faction - 1 : 3; }
// The groups an enemy of `faction` may target (bit n: group n), as NPCRegistry::hostile.
unsigned hostileGroups(int32_t faction) {
    switch (faction) {
        case 1: return 0b0110u;
        case 2: return 0b0101u;
        case 3: return 0b1011u;
        default: return 0;
    }
}
}  // namespace

// Bucketed positions of the listed enemies, from one reading of them. Cells hold their
// enemies in list order, each entry with its position and the enemy itself, one list per
// cell and faction group, so the query reads neither the list nor a handle for the many it
// passes over; positions that are not finite sit in `odd` and are always checked. The
// groups are those of the factions when the grid was read: any faction change since makes
// it stale (FactionNumber::changes()).
struct NPCRegistry::Grid {
    struct Entry {
        Vector3 position;
        uint32_t index;  // in the list
        NPC* npc;        // as resolved at `removals`; null once gone
    };
    uint64_t epoch = 0;        // Transform::positionEpoch() when read
    uint64_t listVersion = 0;  // the list's version and the faction changes when read
    uint64_t removals = 0;     // handles::removals() when `npc` was last resolved
    bool built = false;
    float minX = 0, minZ = 0, cell = 1;
    int columns = 0, rows = 0;
    std::size_t cells = 0;            // columns * rows
    // Each group's outermost cells; x0 > x1 for a group with none.
    struct Bounds {
        int x0, x1, z0, z1;
    } bounds[kFactionGroups];
    std::vector<uint32_t> cellStart;  // kFactionGroups * cells + 1 offsets into `entries`
    std::vector<Entry> entries;       // group by group, cell by cell
    std::vector<Entry> odd;
    std::vector<Vector3> position;    // scratch, by list index
    std::vector<uint32_t> cellOf;     // scratch, by list index: group * cells + cell; UINT32_MAX: gone or odd
    std::vector<uint32_t> cursor;     // scratch, each list's next free place in `entries`
    // The epoch and version the last query saw without a grid: a second query under them
    // builds one, so positions that change between every two queries cost no extra pass.
    uint64_t seenEpoch = 0, seenVersion = UINT64_MAX;

    bool current(uint64_t e, uint64_t v) const { return built && epoch == e && listVersion == v; }
    void build(const std::vector<Ref<NPC>>& npcs, uint64_t e, uint64_t v);
    // A handle freed since the entries were read may be one of theirs: read them again, so
    // a gone enemy's entry holds null instead of its old address.
    void refresh(const std::vector<Ref<NPC>>& npcs) {
        const uint64_t now = handles::removals();
        if (now == removals) return;
        removals = now;
        for (Entry& e : entries) e.npc = npcs[e.index].get();
        for (Entry& e : odd) e.npc = npcs[e.index].get();
    }
};

namespace {
constexpr std::size_t kGridFrom = 64;  // fewer enemies: a plain pass over the list is as quick
constexpr int kMaxCellsPerSide = 256;

bool finiteXZ(Vector3 p) { return std::isfinite(p.x) && std::isfinite(p.z); }
}  // namespace

void NPCRegistry::Grid::build(const std::vector<Ref<NPC>>& npcs, uint64_t e, uint64_t v) {
    epoch = e;
    listVersion = v;
    built = true;
    removals = handles::removals();
    const std::size_t n = npcs.size();
    position.assign(n, Vector3::zero());
    cellOf.assign(n, UINT32_MAX);
    odd.clear();
    float maxX = -INFINITY, maxZ = -INFINITY;
    minX = INFINITY;
    minZ = INFINITY;
    std::size_t placed = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const NPC* o = npcs[i].get();
        if (!o) continue;
        const Vector3 p = o->transform().position();
        position[i] = p;
        if (!finiteXZ(p)) {
            odd.push_back({p, static_cast<uint32_t>(i), npcs[i].get()});
            continue;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
        ++placed;
    }
    if (placed == 0) {
        minX = minZ = 0;
        maxX = maxZ = 0;
    }
    // About two enemies a cell where they spread evenly; never so small that rounding of
    // the coordinates matters, nor more cells than a side can hold.
    const float w = maxX - minX, h = maxZ - minZ;
    const float span = std::max({std::fabs(minX), std::fabs(maxX), std::fabs(minZ), std::fabs(maxZ), 1.0f});
    cell = std::sqrt(2.0f * std::max(w * h, 1.0f) / static_cast<float>(std::max<std::size_t>(placed, 1)));
    cell = std::max({cell, 0.5f, span * 1e-4f, std::max(w, h) / (kMaxCellsPerSide - 1)});
    columns = static_cast<int>(w / cell) + 1;
    rows = static_cast<int>(h / cell) + 1;
    columns = std::min(columns, kMaxCellsPerSide);
    rows = std::min(rows, kMaxCellsPerSide);
    cells = static_cast<std::size_t>(columns * rows);
    for (Bounds& b : bounds) b = {columns, -1, rows, -1};
    cellStart.assign(kFactionGroups * cells + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const NPC* o = npcs[i].get();
        if (!o || !finiteXZ(position[i])) continue;
        const int cx = std::min(static_cast<int>((position[i].x - minX) / cell), columns - 1);
        const int cz = std::min(static_cast<int>((position[i].z - minZ) / cell), rows - 1);
        const std::size_t group = static_cast<std::size_t>(factionGroup(o->factionNum));
        cellOf[i] = static_cast<uint32_t>(group * cells + static_cast<std::size_t>(cz * columns + cx));
        Bounds& b = bounds[group];
        b.x0 = std::min(b.x0, cx);
        b.x1 = std::max(b.x1, cx);
        b.z0 = std::min(b.z0, cz);
        b.z1 = std::max(b.z1, cz);
        ++cellStart[cellOf[i] + 1];
    }
    for (std::size_t c = 1; c < cellStart.size(); ++c) cellStart[c] += cellStart[c - 1];
    entries.resize(cellStart.back());
    cursor.assign(cellStart.begin(), cellStart.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        if (cellOf[i] == UINT32_MAX) continue;
        entries[cursor[cellOf[i]]++] = {position[i], static_cast<uint32_t>(i), npcs[i].get()};
    }
}

NPCRegistry::NPCRegistry() : grid_(std::make_unique<Grid>()) {}
NPCRegistry::~NPCRegistry() = default;

// The plain pass: in list order, strictly nearer than the best so far, so the earlier one
// wins a tie.
NPC* NPCRegistry::nearestHostileInList(const NPC* self, Vector3 at, float range, int32_t faction,
                                       float* distance) const {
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
    *distance = nearestDistance;
    return nearest;
}

// The same answer as the plain pass, from the grid: the nearest (the earliest listed among
// equals) is found ring by ring of cells around `at`, and the search stops once a ring lies
// beyond the best distance.
NPC* NPCRegistry::nearestHostile(const NPC* self, Vector3 at, float range, int32_t faction, float* distance) const {
    Grid& g = *grid_;
    const uint64_t epoch = Transform::positionEpoch();
    // Both only grow, so their sum changes whenever either does.
    const uint64_t version = listVersion_ + FactionNumber::changes();
    const bool usable = npcs_.size() >= kGridFrom && std::isfinite(at.x) && std::isfinite(at.z);
    if (!usable) return nearestHostileInList(self, at, range, faction, distance);
    if (!g.current(epoch, version)) {
        if (g.seenEpoch != epoch || g.seenVersion != version) {
            g.seenEpoch = epoch;
            g.seenVersion = version;
            return nearestHostileInList(self, at, range, faction, distance);
        }
        g.build(npcs_, epoch, version);
    }
    g.refresh(npcs_);
    const double fx = std::floor((static_cast<double>(at.x) - g.minX) / g.cell);
    const double fz = std::floor((static_cast<double>(at.z) - g.minZ) / g.cell);
    if (std::fabs(fx) > 1e7 || std::fabs(fz) > 1e7) return nearestHostileInList(self, at, range, faction, distance);
    const int cx = static_cast<int>(fx), cz = static_cast<int>(fz);

    NPC* nearest = nullptr;
    float nearestDistance = range;
    uint32_t nearestIndex = UINT32_MAX;
    const unsigned groups = hostileGroups(faction);
    // The faction is read from the enemy itself all the same: `odd` is not grouped.
    auto consider = [&](const Grid::Entry& e) {
        const float d = Vector3::Distance(at, e.position);
        if (!(d < range) || d > nearestDistance || (d == nearestDistance && e.index > nearestIndex)) return;
        NPC* other = e.npc;
        if (!other || other == self || !hostile(faction, other->factionNum)) return;
        if (!other->gameObject()->activeInHierarchy()) return;
        nearest = other;
        nearestDistance = d;
        nearestIndex = e.index;
    };
    // A cell is passed over when even its nearest edge lies beyond the best distance; the
    // slack covers rounding where an enemy stands on a cell's edge.
    const float slack = 0.01f * g.cell;
    auto scanCell = [&](int x, int z) {
        if (x < 0 || x >= g.columns || z < 0 || z >= g.rows) return;
        const double x0 = g.minX + static_cast<double>(x) * g.cell, z0 = g.minZ + static_cast<double>(z) * g.cell;
        const double ex = std::max({x0 - at.x, static_cast<double>(at.x) - (x0 + g.cell), 0.0});
        const double ez = std::max({z0 - at.z, static_cast<double>(at.z) - (z0 + g.cell), 0.0});
        // Squared, so no root per cell; a reach below zero (a negative range) finds nothing
        // anyway, and a NaN compares false and keeps the cell.
        const double reach = static_cast<double>(nearestDistance) + slack;
        if (ex * ex + ez * ez > reach * reach) return;
        const std::size_t c = static_cast<std::size_t>(z * g.columns + x);
        for (unsigned m = groups; m != 0; m &= m - 1) {
            const std::size_t list = static_cast<std::size_t>(std::countr_zero(m)) * g.cells + c;
            for (uint32_t k = g.cellStart[list]; k < g.cellStart[list + 1]; ++k) consider(g.entries[k]);
        }
    };
    for (const Grid::Entry& e : g.odd) consider(e);
    // Only the cells between the hostile groups' outermost ones hold anything to find: rings
    // nearer than `first` miss them all, and none beyond `last` meets them.
    int bx0 = g.columns, bx1 = -1, bz0 = g.rows, bz1 = -1;
    for (unsigned m = groups; m != 0; m &= m - 1) {
        const Grid::Bounds& b = g.bounds[std::countr_zero(m)];
        bx0 = std::min(bx0, b.x0);
        bx1 = std::max(bx1, b.x1);
        bz0 = std::min(bz0, b.z0);
        bz1 = std::max(bz1, b.z1);
    }
    const int gapX = std::max({bx0 - cx, cx - bx1, 0}), gapZ = std::max({bz0 - cz, cz - bz1, 0});
    const int first = std::max(gapX, gapZ);
    const int last = bx0 > bx1 ? -1 : std::max({std::abs(cx - bx0), std::abs(cx - bx1), std::abs(cz - bz0), std::abs(cz - bz1)});
    for (int k = first; k <= last; ++k) {
        // Every point of ring k is at least k - 1 cells from `at` sideways.
        if (static_cast<float>(k - 1) * g.cell - slack > nearestDistance) break;
        if (k == 0) {
            scanCell(cx, cz);
            continue;
        }
        // The ring's rows and columns, clipped to those cells (a query from far outside them
        // would otherwise walk rings of cells that hold nothing).
        const int x0 = std::max(cx - k, bx0), x1 = std::min(cx + k, bx1);
        const int z0 = std::max(cz - k + 1, bz0), z1 = std::min(cz + k - 1, bz1);
        for (int x = x0; x <= x1; ++x) {
            if (cz - k >= bz0) scanCell(x, cz - k);
            if (cz + k <= bz1) scanCell(x, cz + k);
        }
        for (int z = z0; z <= z1; ++z) {
            if (cx - k >= bx0) scanCell(cx - k, z);
            if (cx + k <= bx1) scanCell(cx + k, z);
        }
    }
    *distance = nearestDistance;
    return nearest;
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
    return self ? FindClosestTarget(*self, range, faction) : TargetResult::None;
}

NPCRegistry::TargetResult NPCRegistry::FindClosestTarget(NPC& npc, float range, int32_t faction) const {
    NPC* self = &npc;
    const Vector3 at = npc.transform().position();

    Transform* player = self->player();
    const float playerDistance = player ? Vector3::Distance(at, player->position()) : INFINITY;
    // The player's range shrinks while it sneaks, unless this enemy has heard it. Looked up
    // only when the rest of the test passes: the posture is a cross-cast over the player's
    // components.
    auto playerRange = [&] {
        const auto* posture = player->gameObject()->GetComponent<PlayerPosture>();
        if (!posture || self->heardPlayer) return range;
        if (posture->isProne()) return range * self->sneakRangeMod * kProneRangeFactor;
        if (posture->isCrouched()) return range * self->sneakRangeMod;
        return range;
    };

    float nearestDistance = range;
    NPC* nearest = nearestHostile(self, at, range, faction, &nearestDistance);

    if (player && mayTargetPlayer(faction) && playerDistance < nearestDistance && playerDistance < playerRange()) {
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

#pragma once
// Bullet holes: small dark quads lying on the surface a shot hit, turned by its normal, that
// fade out at the end of their life. A ring of fixed size: a new hole past its capacity
// takes the place of the oldest, so a long fight never grows it.

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace front {

struct Decal {
    Vector3 point, normal;  // on the surface; unit, away from it
    float size = 0.08f;     // metres across
    float spin = 0;         // radians about the normal, so holes do not all line up
    double born = 0;        // game time
    Color color{0.05f, 0.045f, 0.04f, 0.9f};
};

struct DecalRingDef {
    int capacity = 96;
    double lifeSeconds = 12;  // fully shown until its last fadeSeconds
    double fadeSeconds = 3;
};

class DecalRing {
public:
    explicit DecalRing(DecalRingDef def = {});

    void add(const Decal& d);
    void clear();
    // The opacity of a hole at game time `now`: 1 while fresh, down to 0 at the end of its life.
    double opacity(const Decal& d, double now) const;
    bool live(const Decal& d, double now) const { return now - d.born < def_.lifeSeconds; }

    int count() const { return count_; }
    int capacity() const { return static_cast<int>(ring_.size()); }
    // Oldest first, i in [0, count()).
    const Decal& at(int i) const;

private:
    DecalRingDef def_;
    std::vector<Decal> ring_;
    int head_ = 0;  // where the next one goes
    int count_ = 0;
};

}  // namespace front

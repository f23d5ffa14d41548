#pragma once
// The window's effects of a fight, fed each frame from what the game already records and
// drawn in one instanced draw (effects_draw.h): impacts by surface (effect_surface.h) with
// their bullet holes (decals.h), muzzle flashes and smoke, tracers, ejected shells, a
// grenade's flash, fireball, smoke and scorch, and dust thrown up under a low helicopter.
// Everything lives in fixed pools (particles.h): once warm a frame allocates nothing. The
// effects draw only from their own generator, so they never change a game's random draws.
//
//   front::Effects fx;
//   fx.beginFrame(now);                     // ages what is live by the game time since the last frame
//   if (fx.fresh(mark.time)) fx.impact(...);  // records stamped since the last frame start effects
//   fx.fill(instances, now);                // what to draw, holes first

#include <cstdint>
#include <vector>

#include "front/decals.h"
#include "front/effect_surface.h"
#include "front/particles.h"
#include "front/quality.h"
#include "platform/math.h"

namespace front {

struct EffectsDef {
    // Room for the high quality level's budget; the level in use limits it (setParticleLimit).
    ParticlePoolDef particles{particleBudget(Quality::High)};
    DecalRingDef decals{};
    uint32_t seed = 0x5eedf00du;
    // The flying helicopter throws up dust from the ground within this many metres below it,
    // more the lower it flies.
    float rotorDustHeight = 35;
    float rotorDustPerSecond = 40;  // particles at the lowest
    float tracerSpeed = 320;        // metres per second
    float tracerLength = 4;         // metres of streak
};

// One quad to draw: a camera-facing disc (smoke, dust, flashes), a streak along `axis`
// (tracers, sparks, splinters, shells) or a hole lying on the surface whose normal is `axis`.
enum class EffectShape : uint8_t { Disc = 0, Streak = 1, Hole = 2 };
struct EffectInstance {
    float position[3];
    float size;     // metres across
    float axis[3];  // a streak: from its head back to its tail; a hole: the surface's normal
    float kind;     // the shape, plus 4 when it adds light (flashes, fire, tracers, sparks)
    float color[4];  // straight alpha
};
static_assert(sizeof(EffectInstance) == 12 * sizeof(float));

class Effects {
public:
    explicit Effects(EffectsDef def = {});

    // Starts a frame at game time `now`: what is live ages by the time since the last frame
    // (none while the game is paused). A clock that went back (another game) clears everything,
    // as does `reset`.
    void beginFrame(double now);
    void reset();
    // Whether a record stamped `time` (game seconds, as the kit keeps them) came after the last
    // frame's start, so its effect starts now; in the first frame, one made within 0.1 s.
    bool fresh(float time) const;

    // A shot's hit at `point` on a surface facing `normal`; a hole stays on all but soldiers.
    void impact(Vector3 point, Vector3 normal, Surface surface);
    // A shot leaving a muzzle at `position` along `direction`: the flash and its smoke, at
    // `scale` of a muzzle seen from a few metres (the gun in hand's is much nearer the eye).
    void muzzle(Vector3 position, Vector3 direction, float scale = 1);
    // A tracer flying from `from` to `to`, shown from `skip` metres on (the player's own
    // would otherwise streak across his view from the muzzle at his hand).
    void tracer(Vector3 from, Vector3 to, float skip = 0);
    // A spent case thrown out of the ejection port at `port`, towards `direction` (unit).
    void shell(Vector3 port, Vector3 direction);
    // A grenade going off at `centre`, lying on the ground `ground` metres below it.
    void blast(Vector3 centre, float ground);
    // This frame's dust under a helicopter whose rotor is `height` metres above `ground`.
    void rotorDust(Vector3 ground, float height, Surface surface);

    // What to draw at game time `now`, appended to `out` (which should hold capacity()
    // to stay free of allocation): the holes first, then the particles.
    void fill(std::vector<EffectInstance>& out, double now) const;
    int capacity() const { return particles_.capacity() + decals_.capacity(); }

    const ParticlePool& particles() const { return particles_; }
    // Particles alive at once, within the pool's room (the quality level's particleBudget).
    void setParticleLimit(int limit) { particles_.setLimit(limit); }
    const DecalRing& decals() const { return decals_; }
    const EffectsDef& def() const { return def_; }
    // Started since beginFrame.
    int impactsStarted() const { return impacts_; }
    int blastsStarted() const { return blasts_; }

private:
    Particle& spawn(Vector3 at, float life, float size, float endSize, Color color, ParticleBlend blend);
    void debris(Vector3 at, Vector3 normal, int n, Color color, float speed, float gravity, bool hot);

    EffectsDef def_;
    ParticlePool particles_;
    DecalRing decals_;
    EffectRandom random_;
    double now_ = 0, last_ = 0;
    float frameDt_ = 0;
    float dustOwed_ = 0;  // the rotor's particles not yet emitted: a share of one carries over
    bool started_ = false;
    int impacts_ = 0, blasts_ = 0;
};

}  // namespace front

/*
 * Turns shots, blasts and rotor wash into short-lived particles and surface marks, and writes them
 * out as instances to draw. beginFrame comes first in a frame: it moves the clock, ages the
 * particles and sets the time window that fresh tests recorded events against. The event methods
 * then add particles through spawn and marks to the decal ring, stamped with the frame's time.
 * fill reads both stores without changing them and appends to the caller's list. One seeded random
 * source feeds all the variation, so the order of calls affects the look.
 */
#include "front/effects.h"

#include <algorithm>
#include <cmath>

namespace front {

namespace {

// How each surface answers a shot: the puff's colour and size, its debris, and whether a
// hole stays.
struct SurfaceLook {
    Color dust;
    float puff;        // metres across at its widest
    int bits;          // debris
    Color bit;
    bool sparks;       // hot streaks instead of falling bits
    bool hole;
};
// Indexed by the Surface value, so the rows must keep the enum's order. If kSurfaceCount grows
// without a new row here, the extra surface still compiles but gets no debris and no hole.
constexpr SurfaceLook kLooks[kSurfaceCount] = {
    /* Ground   */ {{0.50f, 0.42f, 0.31f, 0.85f}, 0.9f, 6, {0.28f, 0.22f, 0.15f, 1}, false, true},
    /* Concrete */ {{0.68f, 0.66f, 0.62f, 0.85f}, 0.8f, 6, {0.45f, 0.44f, 0.42f, 1}, false, true},
    /* Snow     */ {{0.95f, 0.97f, 1.00f, 0.95f}, 1.2f, 8, {0.92f, 0.95f, 1.00f, 1}, false, true},
    /* Sand     */ {{0.86f, 0.74f, 0.52f, 0.85f}, 1.0f, 8, {0.78f, 0.64f, 0.42f, 1}, false, true},
    /* Metal    */ {{0.55f, 0.55f, 0.55f, 0.45f}, 0.45f, 9, {1.00f, 0.78f, 0.35f, 1}, true, true},
    /* Wood     */ {{0.58f, 0.47f, 0.33f, 0.75f}, 0.6f, 6, {0.45f, 0.30f, 0.16f, 1}, false, true},
    /* Soldier  */ {{0.55f, 0.07f, 0.05f, 0.85f}, 0.5f, 5, {0.42f, 0.04f, 0.03f, 1}, false, false},
};

constexpr Color kFlash{1.0f, 0.82f, 0.45f, 1};
constexpr Color kSmoke{0.55f, 0.55f, 0.55f, 0.28f};
constexpr Color kTracer{1.0f, 0.8f, 0.3f, 1};
constexpr Color kBrass{0.85f, 0.66f, 0.28f, 1};
constexpr Color kFire{1.0f, 0.55f, 0.18f, 1};
constexpr Color kBlastSmoke{0.22f, 0.21f, 0.2f, 0.8f};
constexpr Color kScorch{0.03f, 0.03f, 0.03f, 0.85f};
constexpr float kGravity = 9.81f;
constexpr double kFirstFrameSeconds = 0.1;

// Fades in over the first tenth of its life and out over the last half, smoothly.
// The briefest (flashes, tracers) show at full strength from their first frame.
float fadeOf(const Particle& p) {
    // t is the share of life used, 0 to 1. The last line smooths the fade-out: at t = 0.75 out is
    // 0.5 and the result 0.5, at t = 0.9 out is 0.2 and the result about 0.10.
    const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    if (p.life < 0.12f) return 1 - 0.5f * t;
    const float in = std::min(1.0f, t * 10 + 0.7f);
    const float out = t < 0.5f ? 1 : 1 - (t - 0.5f) * 2;
    return in * out * out * (3 - 2 * out);
}

void put(std::vector<EffectInstance>& out, Vector3 p, float size, Vector3 axis, EffectShape shape, bool additive, Color c,
         float alpha) {
    // Shape and blend mode share one float: the shape's number, plus 4 when additive. Shape
    // numbers must stay below 4 for the two to remain separable.
    out.push_back({{p.x, p.y, p.z}, size, {axis.x, axis.y, axis.z},
                   static_cast<float>(static_cast<int>(shape) + (additive ? 4 : 0)), {c.r, c.g, c.b, c.a * alpha}});
}

}  // namespace

Effects::Effects(EffectsDef def)
    : def_(def), particles_(def.particles), decals_(def.decals), random_(def.seed) {}

void Effects::reset() {
    particles_.clear();
    decals_.clear();
    started_ = false;
    dustOwed_ = 0;
}

void Effects::beginFrame(double now) {
    // Game time running backwards means a new run, so old particles and holes go. reset also
    // clears started_, which sends this same call through the first-frame branch below.
    if (started_ && now < now_) reset();
    impacts_ = blasts_ = 0;
    if (!started_) {
        // The first frame takes what was recorded just before it: a frame's worth and a bit.
        started_ = true;
        now_ = now;
        // If the first frame comes at 20.0, events stamped after 19.9 still count as fresh.
        // frameDt_ stays 0, so nothing that depends on elapsed time is emitted yet.
        last_ = now - kFirstFrameSeconds;
        frameDt_ = 0;
        return;
    }
    last_ = now_;
    now_ = now;
    frameDt_ = static_cast<float>(now_ - last_);
    particles_.step(frameDt_);
}

// The comparison is strict, so an event stamped exactly at the previous frame's time is not taken
// again. last_ is narrowed to float to compare at the precision of the event's stamp. While game
// time stands still now_ equals last_, and nothing is fresh.
bool Effects::fresh(float time) const { return started_ && now_ > last_ && time > static_cast<float>(last_); }

// Sets what all particles need; callers add velocity, drag, gravity and stretch through the
// returned reference. A stretch above 0 makes fill draw a streak instead of a disc.
Particle& Effects::spawn(Vector3 at, float life, float size, float endSize, Color color, ParticleBlend blend) {
    Particle& p = particles_.emit();
    p.position = at;
    p.life = life;
    p.size = size;
    p.endSize = endSize;
    p.color = color;
    p.blend = blend;
    return p;
}

void Effects::debris(Vector3 at, Vector3 normal, int n, Color color, float speed, float gravity, bool hot) {
    for (int i = 0; i < n; ++i) {
        Particle& p = spawn(at, random_.range(0.25f, 0.55f), hot ? 0.025f : 0.04f, hot ? 0.015f : 0.035f, color,
                            hot ? ParticleBlend::Additive : ParticleBlend::Alpha);
        p.velocity = random_.around(normal, 0.8f) * (speed * random_.range(0.5f, 1.2f));
        p.gravity = gravity;
        p.drag = 0.5f;
        p.stretch = hot ? 0.03f : 0.012f;
    }
}

void Effects::impact(Vector3 point, Vector3 normal, Surface surface) {
    ++impacts_;
    const SurfaceLook& look = kLooks[static_cast<int>(surface)];
    // A normal too short to give a direction falls back to straight up, so the puff and the hole
    // still have an axis.
    const Vector3 n = normal.sqrMagnitude() > 1e-6f ? normal.normalized() : Vector3::up();
    const Vector3 at = point + n * 0.05f;
    // The puff: quick to open, slow to settle, drifting off the surface.
    for (int i = 0; i < 3; ++i) {
        // The three puffs start 0.05, 0.13 and 0.21 m off the surface, which gives the cloud some
        // depth along the normal.
        Particle& p = spawn(at + n * (0.08f * static_cast<float>(i)), random_.range(0.55f, 0.8f), look.puff * 0.6f,
                            look.puff * random_.range(0.8f, 1.1f), look.dust, ParticleBlend::Alpha);
        p.velocity = random_.around(n, 0.5f) * random_.range(0.6f, 1.4f);
        p.drag = 2.5f;
        p.gravity = -0.15f;  // dust hangs and lifts a little
    }
    debris(at, n, look.bits, look.bit, look.sparks ? 7 : 3.5f, look.sparks ? 6 : kGravity, look.sparks);
    if (look.sparks) spawn(at, 0.06f, 0.35f, 0.2f, kFlash, ParticleBlend::Additive);
    if (look.hole) {
        Decal d;
        d.point = point;
        d.normal = n;
        d.size = random_.range(0.07f, 0.1f);
        d.born = now_;
        decals_.add(d);
    }
}

void Effects::muzzle(Vector3 position, Vector3 direction, float scale) {
    const Vector3 d = direction.sqrMagnitude() > 1e-6f ? direction.normalized() : Vector3::forward();
    // scale multiplies sizes, offsets and speeds but not lifetimes, so a larger muzzle flash is
    // over just as quickly.
    spawn(position, 0.05f, 0.22f * scale, 0.3f * scale, kFlash, ParticleBlend::Additive);
    Particle& core = spawn(position + d * (0.08f * scale), 0.04f, 0.06f * scale, 0.06f * scale, {1, 0.95f, 0.8f, 1},
                           ParticleBlend::Additive);
    core.velocity = d * (6 * scale);
    core.stretch = 0.04f;
    for (int i = 0; i < 2; ++i) {
        Particle& s = spawn(position + d * (0.05f * scale), random_.range(0.6f, 0.9f), 0.06f * scale, 0.35f * scale, kSmoke,
                            ParticleBlend::Alpha);
        s.velocity = (random_.around(d, 0.6f) * random_.range(0.4f, 0.9f) + Vector3(0, 0.25f, 0)) * scale;
        s.drag = 2;
    }
}

void Effects::tracer(Vector3 from, Vector3 to, float skip) {
    Vector3 span = to - from;
    const float whole = span.magnitude();
    // Leaves out paths with less than half a metre to show after the skipped start. For a skip of
    // 0 or more this also keeps the divisions below away from zero.
    if (whole < skip + 0.5f) return;
    from = from + span * (skip / whole);
    span = to - from;
    const float distance = whole - skip;
    const Vector3 d = span * (1 / distance);
    const float length = std::min(def_.tracerLength, distance);
    // The position is the streak's head, placed one length along the path, and it lives just long
    // enough to reach the target. With a distance of 48, a length of 4 and a speed of 200, that is
    // 44 / 200 = 0.22 s. The 1/60 floor covers paths no longer than the streak, where the life
    // would be 0 and the age could not be divided by it.
    Particle& p = spawn(from + d * length, std::max((distance - length) / def_.tracerSpeed, 1 / 60.0f), 0.04f, 0.04f,
                        kTracer, ParticleBlend::Additive);
    p.velocity = d * def_.tracerSpeed;
    // fill multiplies velocity by stretch, so dividing by the speed here gives a tail of exactly
    // length metres.
    p.stretch = length / def_.tracerSpeed;
}

void Effects::shell(Vector3 port, Vector3 direction) {
    Particle& p = spawn(port, 0.7f, 0.014f, 0.014f, kBrass, ParticleBlend::Alpha);
    p.velocity = random_.around(direction, 0.25f) * random_.range(1.8f, 2.6f) + Vector3(0, 0.8f, 0);
    p.gravity = kGravity;
    p.stretch = 0.012f;
}

void Effects::blast(Vector3 centre, float ground) {
    ++blasts_;
    spawn(centre, 0.15f, 2.5f, 5, {1, 0.9f, 0.6f, 1}, ParticleBlend::Additive);
    for (int i = 0; i < 12; ++i) {
        Particle& f = spawn(centre + random_.around(Vector3::up(), 1) * 0.4f, random_.range(0.35f, 0.6f), 1.0f,
                            random_.range(2.2f, 3.2f), kFire, ParticleBlend::Additive);
        f.velocity = random_.around(Vector3::up(), 0.9f) * random_.range(2, 5);
        f.drag = 3;
    }
    for (int i = 0; i < 14; ++i) {
        Particle& s = spawn(centre + random_.around(Vector3::up(), 1) * 0.6f, random_.range(2.2f, 3.2f), 1.4f,
                            random_.range(4, 6), kBlastSmoke, ParticleBlend::Alpha);
        s.velocity = random_.around(Vector3::up(), 0.8f) * random_.range(1.5f, 3.5f);
        s.drag = 1.5f;
        s.gravity = -0.6f;  // the hot smoke rises
    }
    debris(centre, Vector3::up(), 14, {0.2f, 0.17f, 0.13f, 1}, 9, kGravity, false);
    debris(centre, Vector3::up(), 10, kFire, 12, 4, true);
    Decal scorch;
    // ground is the height of the centre above the ground, so the scorch mark lies directly below
    // the blast.
    scorch.point = centre - Vector3(0, ground, 0);
    scorch.normal = Vector3::up();
    scorch.size = 2.6f;
    scorch.born = now_;
    scorch.color = kScorch;
    decals_.add(scorch);
}

void Effects::rotorDust(Vector3 ground, float height, Surface surface) {
    // The first frame and a paused one have no elapsed time and raise no dust.
    if (height >= def_.rotorDustHeight || frameDt_ <= 0) return;
    const float strength = 1 - std::max(0.0f, height) / def_.rotorDustHeight;
    // Fractions of a puff carry over between frames, so the rate does not depend on the frame
    // rate. At 40 per second, strength 0.5 and 1/60 s, each frame adds a third, about one puff
    // every three frames.
    dustOwed_ += def_.rotorDustPerSecond * strength * frameDt_;
    // A soldier underneath would tint the cloud with the Soldier row's red, so the Ground dust is
    // used instead.
    Color c = kLooks[static_cast<int>(surface == Surface::Soldier ? Surface::Ground : surface)].dust;
    c.a *= 0.35f + 0.5f * strength;
    for (; dustOwed_ >= 1; dustOwed_ -= 1) {
        const float a = random_.range(0, 2 * Mathf::PI);
        const Vector3 out(std::cos(a), 0, std::sin(a));
        Particle& p = spawn(ground + out * random_.range(2, 6) + Vector3(0, 0.3f, 0), random_.range(1.4f, 2.2f), 1.2f,
                            random_.range(3, 4.5f), c, ParticleBlend::Alpha);
        p.velocity = out * random_.range(4, 8) * (0.5f + 0.5f * strength) + Vector3(0, random_.range(0.3f, 1.2f), 0);
        p.drag = 1.2f;
    }
}

// Appends to out without clearing it. Holes go in first, oldest to newest, then the particles.
void Effects::fill(std::vector<EffectInstance>& out, double now) const {
    for (int i = 0; i < decals_.count(); ++i) {
        const Decal& d = decals_.at(i);
        const double a = decals_.opacity(d, now);
        if (a <= 0) continue;
        put(out, d.point, d.size, d.normal, EffectShape::Hole, false, d.color, static_cast<float>(a));
    }
    // The blended ones first: lights added after them are not hidden by their smoke's edges.
    for (const ParticleBlend blend : {ParticleBlend::Alpha, ParticleBlend::Additive}) {
        for (const Particle& p : particles_) {
            if (p.blend != blend) continue;
            const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
            const float size = p.size + (p.endSize - p.size) * t;
            const bool streak = p.stretch > 0;
            // The axis points against the motion, so a streak trails behind the particle's
            // position.
            const Vector3 axis = streak ? p.velocity * -p.stretch : Vector3::zero();
            put(out, p.position, size, axis, streak ? EffectShape::Streak : EffectShape::Disc, blend == ParticleBlend::Additive,
                p.color, fadeOf(p));
        }
    }
}

}  // namespace front

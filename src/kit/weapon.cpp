/*
 * Translates a weapon's kind from text, works out its damage over distance and registers its
 * fields with the limits their values must meet. The kind lookup and the kind check read one
 * table, so a row added there is accepted by both.
 */
#include <cmath>
#include <string>

#include "platform/kit_weapons.h"

namespace {
struct KindName {
    const char* name;
    Weapon::Kind kind;
};
constexpr KindName kKinds[] = {{"unarmed", Weapon::Kind::Unarmed},
                               {"melee", Weapon::Kind::Melee},
                               {"gun", Weapon::Kind::Gun},
                               {"grenade", Weapon::Kind::Grenade}};
}  // namespace

Weapon::Kind Weapon::weaponKind() const {
    for (const KindName& k : kKinds) {
        if (kind == k.name) return k.kind;
    }
    return Kind::Gun;  // the loader refuses other names; a kind set in code defaults to a gun
}

// With damage 40, falloffStart 10, range 50 and minDamageFraction 0.5, a hit at 30 has t = 0.5, a
// factor of 0.75 and deals 30.
float Weapon::damageAt(float distance) const {
    // Written as a negation so that a NaN distance also deals nothing.
    if (!(distance <= range)) return 0;
    // The second test keeps the divisor below positive: when falloff would start at or past the
    // range, damage stays full up to the range.
    if (distance <= falloffStart || range <= falloffStart) return damage;
    const float t = (distance - falloffStart) / (range - falloffStart);
    return damage * Mathf::Lerp(1.0f, minDamageFraction, t);
}

void Weapon::reflect(TypeBuilder<Weapon>& t) {
    // An empty result accepts the text, anything else is the error message. The message spells out
    // the names itself, so it must change along with the table.
    t.field("kind", &Weapon::kind).checkText([](const std::string& s) -> std::string {
        for (const KindName& k : kKinds) {
            if (s == k.name) return {};
        }
        return "must be \"unarmed\", \"melee\", \"gun\" or \"grenade\"";
    });
    t.field("haveWeapon", &Weapon::haveWeapon)
        .field("automatic", &Weapon::automatic)
        .field("silent", &Weapon::silent);
    t.field("fireRate", &Weapon::fireRate).atLeast(0);
    t.field("bulletsPerClip", &Weapon::bulletsPerClip).atLeast(0);
    t.field("bulletsLeft", &Weapon::bulletsLeft).atLeast(0);
    t.field("ammo", &Weapon::ammo).atLeast(0);
    t.field("reloadTime", &Weapon::reloadTime).atLeast(0);
    t.field("autoReload", &Weapon::autoReload);
    // Both ends are bounded: atLeast sets the minimum of 1 and the lambda the maximum.
    t.field("projectileCount", &Weapon::projectileCount).atLeast(1).checkNumber([](double v) -> std::string {
        return v <= kMaxProjectiles ? "" : "must be at most " + std::to_string(kMaxProjectiles);
    });
    t.field("damage", &Weapon::damage).atLeast(0);
    t.field("range", &Weapon::range).above(0);
    t.field("falloffStart", &Weapon::falloffStart).atLeast(0);
    t.field("minDamageFraction", &Weapon::minDamageFraction).atLeast(0);
    t.field("spread", &Weapon::spread).atLeast(0);
    t.field("moveSpread", &Weapon::moveSpread).atLeast(0);
    t.field("zoomSpreadFactor", &Weapon::zoomSpreadFactor).atLeast(0);
    t.field("recoil", &Weapon::recoil);
    t.field("kickClip", &Weapon::kickClip);
    t.field("fireSound", &Weapon::fireSound);
    t.field("blastSound", &Weapon::blastSound);
    t.field("meleeRange", &Weapon::meleeRange).atLeast(0);
    t.field("meleeRadius", &Weapon::meleeRadius).above(0);
    t.field("fuseTime", &Weapon::fuseTime).atLeast(0);
    t.field("throwSpeed", &Weapon::throwSpeed).atLeast(0);
    t.field("blastRadius", &Weapon::blastRadius).above(0);
}

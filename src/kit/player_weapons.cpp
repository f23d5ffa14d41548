/*
 * Keeps the player's weapons: chooses the one in hand, fires, reloads and throws, and records
 * marks, flashes and blasts in capped lists. Start collects the child Weapons, and their order
 * becomes the index used throughout. Update first finishes a due reload, then turns one
 * ControlState into a switch, a reload, the quick attacks and a trigger pull, in that order.
 * Switching and reloading are end times compared with Time::time(). PullTrigger checks both and
 * passes on to fireWith, which spends the round and hands over to shoot, swing or throwGrenade.
 */
#include <algorithm>
#include <cmath>

#include "kit/weapon_damage.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/kit.h"
#include "platform/kit_surfaces.h"
#include "platform/kit_weapons.h"
#include "platform/random.h"
#include "platform/time.h"

namespace {
// Frame times are sums of floats: a shot due "now" may read a hair late.
constexpr float kTimeEpsilon = 1e-4f;
// These are positions in weapons_, so they hold only while the weapon children keep their order.
constexpr int kPistol = 2;
constexpr int kGrenade = 7;
constexpr int kMelee = 1;
}  // namespace

// An index out of range gives null, so callers may probe with -1 or kGrenade without checking the
// count first.
Weapon* PlayerWeapons::weapon(int index) const {
    if (index < 0 || index >= weaponCount()) return nullptr;
    return weapons_[static_cast<size_t>(index)].get();
}

bool PlayerWeapons::switching() const { return current_ >= 0 && Time::time() + kTimeEpsilon < switchEnds_; }

void PlayerWeapons::Awake() {
    // The chosen gun counts from the pistol: 1 is weapon 2.
    if (firstWeaponSource) {
        const int32_t chosen = *firstWeaponSource;
        // A choice of 3 makes firstWeapon 4. Outside 1 to 5 the value already set stands.
        if (chosen >= 1 && chosen <= 5) firstWeapon = chosen + 1;
    }
    // The lists drop their oldest entry before growing past these caps, so the space reserved here
    // is enough for good.
    marks_.reserve(kMaxMarks);
    flashes_.reserve(kMaxFlashes);
    blasts_.reserve(kMaxBlasts);
}

void PlayerWeapons::collectWeapons() {
    weapons_.clear();
    Transform& self = transform();
    for (int i = 0; i < self.childCount(); ++i) {
        // A direct child without a Weapon takes no index, so an index can be lower than the
        // child's own position.
        if (Weapon* w = self.GetChild(i)->gameObject()->GetComponent<Weapon>()) weapons_.push_back(w);
    }
}

void PlayerWeapons::Start() {
    // After every Awake: the scene's and the unlocker's ownership flags are all in place.
    collectWeapons();
    int first = firstWeapon;
    // Falls back in steps: the configured weapon, the pistol, the first one owned, and -1 when
    // nothing is owned.
    if (!weapon(first) || !weapon(first)->haveWeapon) first = kPistol;
    if (!weapon(first) || !weapon(first)->haveWeapon) {
        first = -1;
        for (int i = 0; i < weaponCount(); ++i) {
            if (weapon(i)->haveWeapon) {
                first = i;
                break;
            }
        }
    }
    current_ = first;
    switchEnds_ = Time::time();  // in hand from the first frame
}

PlayerWeapons::Select PlayerWeapons::SelectWeapon(int index) {
    Weapon* w = weapon(index);
    if (!w) return Select::NoSuchWeapon;
    if (!w->haveWeapon) return Select::NotOwned;
    // Choosing the weapon already in hand must neither restart the switch delay nor drop a running
    // reload.
    if (index == current_) return Select::AlreadyCurrent;
    current_ = index;
    switchEnds_ = Time::time() + switchTime;
    reloadEnds_ = -1;  // a reload is lost with the weapon put away
    playOneShotOn(gameObject(), switchSound);
    return Select::Selected;
}

bool PlayerWeapons::NextWeapon() { return stepWeapon(1); }
bool PlayerWeapons::PreviousWeapon() { return stepWeapon(-1); }

bool PlayerWeapons::stepWeapon(int direction) {
    const int n = weaponCount();
    // With nothing in hand the search starts just outside the list: of 8 weapons, the first step
    // forward tries index 0 and the first step back tries 7.
    const int from = current_ < 0 ? (direction > 0 ? -1 : n) : current_;
    for (int step = 1; step < n; ++step) {
        // The remainder of a negative number is negative in C++, hence the added n: one back from
        // 0 of 8 is -1, and -1 + 8 gives 7.
        const int i = ((from + direction * step) % n + n) % n;
        if (weapon(i)->haveWeapon) return SelectWeapon(i) == Select::Selected;
    }
    return false;
}

bool PlayerWeapons::Reload() {
    Weapon* w = current();
    if (!w || !w->usesAmmo() || reloading() || switching()) return false;
    if (w->bulletsLeft >= w->bulletsPerClip || w->ammo <= 0) return false;
    reloadEnds_ = Time::time() + w->reloadTime;
    playOneShotOn(gameObject(), reloadSound);
    return true;
}

// Rounds move only here, once the time is up, so a reload broken off by a switch costs no ammo.
// With a clip of 30, 12 loaded and 10 in reserve, min(18, 10) moves 10, leaving 22 loaded and none
// in reserve.
void PlayerWeapons::finishReload() {
    reloadEnds_ = -1;
    Weapon* w = current();
    if (!w) return;
    const int32_t moved = std::min(w->bulletsPerClip - w->bulletsLeft, w->ammo);
    if (moved <= 0) return;
    w->bulletsLeft += moved;
    w->ammo -= moved;
}

PlayerWeapons::Fire PlayerWeapons::PullTrigger() {
    Weapon* w = current();
    if (!w) return Fire::NoWeapon;
    if (switching() || reloading()) return Fire::NotReady;
    return fireWith(*w, current_);
}

// Fires the given weapon whether or not it is in hand, which is how the quick throw and swing
// work. Callers must have ruled out switching and reloading; only the rate of fire and the rounds
// are checked here.
PlayerWeapons::Fire PlayerWeapons::fireWith(Weapon& w, int index) {
    const Weapon::Kind kind = w.weaponKind();
    if (kind == Weapon::Kind::Unarmed) return Fire::NoWeapon;
    const float now = Time::time();
    // fireRate is the gap between shots in seconds: at 0.1, a shot at 5.0 allows the next at 5.1.
    if (now + kTimeEpsilon < w.lastShotTime + w.fireRate) return Fire::NotReady;
    if (w.usesAmmo() && w.bulletsLeft <= 0) {
        // Reload() acts on the weapon in hand, so another weapon fired by a quick key must not
        // start it. When the reserve is empty too, Reload() refuses and the click follows.
        if (index == current_ && w.autoReload && Reload()) return Fire::Empty;
        ++dryFires_;  // the click of an empty gun
        playOneShotOn(gameObject(), emptySound);
        return Fire::Empty;
    }
    if (w.usesAmmo()) --w.bulletsLeft;
    w.lastShotTime = now;
    switch (kind) {
        case Weapon::Kind::Melee: swing(w); break;
        case Weapon::Kind::Grenade: throwGrenade(w); break;
        default: shoot(w, index); break;
    }
    // The kick turns the eye, so it comes after the shot has read its aim; the recoil shows in the
    // next shot, not this one.
    kick(w);
    playOneShotOn(gameObject(), w.fireSound);
    return Fire::Fired;
}

void PlayerWeapons::Update() {
    // Finishing the reload before the controls are applied lets the trigger use the new rounds in
    // this same frame. A negative reloadEnds_ means no reload is running.
    if (reloadEnds_ >= 0 && Time::time() + kTimeEpsilon >= reloadEnds_) finishReload();
    applyControls(gatherControls());
}

ControlState PlayerWeapons::gatherControls() {
    // A controlSource replaces the player's own controls entirely. With neither of them the state
    // is a default one.
    if (controlSource) return controlSource();
    if (GameObject* b = body()) {
        if (auto* controls = b->GetComponent<PlayerControls>()) return controls->state();
    }
    return {};
}

void PlayerWeapons::applyControls(const ControlState& c) {
    moving_ = std::fabs(c.move.x) > 0.1f || std::fabs(c.move.y) > 0.1f;
    if (!moving_) {
        if (GameObject* b = body()) {
            if (auto* cc = b->GetComponent<CharacterController>()) {
                const Vector3 v = cc->velocity();
                // Covers a body still carried along after the controls are let go. Vertical speed
                // is left out, so a straight fall does not widen the spread.
                moving_ = Vector3(v.x, 0, v.z).magnitude() > moveSpeedForSpread;
            }
        }
    }
    aiming_ = c.aim;

    // At most one switch is tried per frame, a direct choice before next and next before previous.
    // It comes ahead of the trigger, so a switch started here holds fire through switching().
    if (c.selectWeapon > 0) {
        SelectWeapon(c.selectWeapon);
    } else if (c.nextWeaponDown) {
        NextWeapon();
    } else if (c.prevWeaponDown) {
        PreviousWeapon();
    }
    if (c.reloadDown) Reload();
    // The quick throw and the quick swing leave the weapon in hand where it is.
    if (c.grenadeDown && !switching() && !reloading()) {
        // With the grenade already in hand this key does nothing; the trigger throws it.
        if (Weapon* g = weapon(kGrenade); g && g->haveWeapon && current_ != kGrenade) fireWith(*g, kGrenade);
    }
    if (c.meleeDown && !switching() && !reloading()) {
        if (Weapon* m = weapon(kMelee); m && m->haveWeapon && current_ != kMelee) fireWith(*m, kMelee);
    }

    Weapon* w = current();
    if (!w) return;
    // An automatic weapon fires while held, as long as it has rounds; an empty one clicks
    // once per press like any other.
    const bool loaded = !w->usesAmmo() || w->bulletsLeft > 0;
    const bool pull = (w->automatic && loaded) ? c.fire : c.fireDown;
    if (pull) PullTrigger();
    // Reloads an empty weapon without another pull, but only after the last shot's gap has run
    // out.
    if (w->usesAmmo() && w->bulletsLeft <= 0 && w->autoReload && !reloading() && !switching() &&
        Time::time() + kTimeEpsilon >= w->lastShotTime + w->fireRate) {
        Reload();
    }
}

// Movement picks the cone and zoom then scales it: a moveSpread of 4 with a zoomSpreadFactor of
// 0.5 gives 2.
float PlayerWeapons::spreadOf(const Weapon& w, bool moving, bool zoomed) {
    const float cone = moving ? w.moveSpread : w.spread;
    return zoomed ? cone * w.zoomSpreadFactor : cone;
}

float PlayerWeapons::currentSpread() const {
    const Weapon* w = current();
    return w ? spreadOf(*w, moving_, zoomed()) : 0;
}

bool PlayerWeapons::zoomed() const {
    // The ironsights decide when the player counts as aiming; without a body, the Aim control.
    if (GameObject* b = body()) {
        if (auto* health = b->GetComponent<PlayerHealth>()) return health->zoomed;
    }
    return aiming_;
}

// The main camera comes first, then the parent, then this object itself, so the result is never
// null and callers use it unchecked.
Transform* PlayerWeapons::eye() const {
    if (Camera* cam = Camera::main()) return &cam->transform();
    Transform* parent = transform().parent();
    return parent ? parent : &transform();
}

GameObject* PlayerWeapons::body() const {
    if (GameObject* b = playerObj.get()) return b;
    return GameObject::FindWithTag("Player");
}

void PlayerWeapons::shoot(Weapon& w, int index) {
    Transform* e = eye();
    const Vector3 origin = e->position();
    const Quaternion aim = e->rotation();
    const float cone = currentSpread();
    const int pellets = std::clamp<int32_t>(w.projectileCount, 1, Weapon::kMaxProjectiles);
    // A shotgun's pellets make one impact sound: a soldier's if any struck one, else the first one's.
    // Taken before the damage: a killed enemy's object goes with it.
    bool struck = false;
    Surface heard = Surface::Ground;
    Vector3 heardAt;
    for (int p = 0; p < pellets; ++p) {
        // Uniform over the cone's disc: the square root keeps pellets from bunching at its centre.
        const float around = Random::Range(0.0f, 360.0f) * Mathf::Deg2Rad;
        // A cone of 4 and a draw of 0.25 give 4 * 0.5 = 2 degrees: a quarter of the pellets land
        // within half the radius, which is a quarter of the area.
        const float off = cone * std::sqrt(Random::value());
        const Vector3 dir = aim * (Quaternion::Euler(off * std::sin(around), off * std::cos(around), 0) * Vector3::forward());
        RaycastHit hit;
        if (!Physics::Raycast(origin, dir, &hit, w.range, kShotMask, QueryTriggers::Ignore)) continue;
        // The mark has to be added before strike(), which writes its outcome into the newest one.
        addMark(hit);
        const Surface surface = kit::surfaceOf(hit.gameObject.get());
        if (!struck || (surface == Surface::Soldier && heard != Surface::Soldier)) {
            heard = surface;
            heardAt = hit.point;
        }
        struck = true;
        strike(kit::receiverOf(hit.gameObject.get()), w.damageAt(hit.distance));
    }
    if (struck) impact(heard, heardAt);
    if (static_cast<int>(flashes_.size()) >= kMaxFlashes) flashes_.erase(flashes_.begin());
    flashes_.push_back({origin + aim * Vector3(0, -0.1f, 0.6f), aim * Vector3::forward(), Time::time(), index});
}

void PlayerWeapons::swing(Weapon& w) {
    Transform* e = eye();
    Physics::SphereCastAll(e->position(), w.meleeRadius, e->forward(), w.meleeRange, kShotMask, QueryTriggers::Ignore,
                           hits_);
    // Only the nearest thing is struck: a wall in front shields what stands behind it.
    if (hits_.empty()) return;
    addMark(hits_.front());
    impact(kit::surfaceOf(hits_.front().gameObject.get()), hits_.front().point);
    strike(kit::receiverOf(hits_.front().gameObject.get()), w.damage);
}

void PlayerWeapons::throwGrenade(Weapon& w) {
    Transform* e = eye();
    GameObject* g = GameObject::Create("Thrown Grenade");
    g->setLayer(LayerMask::kIgnoreRaycastLayer);  // shots pass it by
    g->transform().setPosition(e->position() + e->forward() * 0.6f);
    g->AddComponent<SphereCollider>()->radius = 0.08f;
    auto* rb = g->AddComponent<Rigidbody>();
    rb->mass = 0.4f;
    // Lift is added before normalizing, so the speed stays throwSpeed at whatever angle. A level
    // aim leaves about 14 degrees upward, from 0.25 up per 1 forward.
    rb->setVelocity((e->forward() + Vector3(0, 0.25f, 0)).normalized() * w.throwSpeed);
    auto* t = g->AddComponent<ThrownGrenade>();
    // No damage is dealt at the throw; the grenade takes its settings along, with body() as the
    // attacker.
    t->fuseTime = w.fuseTime;
    t->blastRadius = w.blastRadius;
    t->damage = w.damage;
    t->damageMask = kShotMask;
    t->attacker = body();
    t->blastSound = w.blastSound;
    t->thrower = this;
}

void PlayerWeapons::impact(Surface surface, Vector3 point) {
    playOneShotAt(gameObject(), kit::surfaceClip(impactSounds, surface), point);
}

void PlayerWeapons::noteBlast(Vector3 centre) {
    // Dropping the oldest entry first keeps the list at kMaxBlasts, in order of time.
    if (static_cast<int>(blasts_.size()) >= kMaxBlasts) blasts_.erase(blasts_.begin());
    blasts_.push_back({centre, Time::time()});
}

void PlayerWeapons::kick(Weapon& w) {
    Transform* e = eye();
    // The x part is applied in full, y and z at random to either side: a recoil of (2, 1, 0.5)
    // turns the eye up by 2, sideways by up to 1 and rolls it by up to 0.5.
    const Vector3 r = w.recoil;
    // Drawn one at a time: a call's arguments go in the compiler's order, right to left on
    // x86-64 and left to right on aarch64, and a seed must kick the same way on both.
    const float roll = Random::Range(-r.z, r.z);
    const float yaw = Random::Range(-r.y, r.y);
    // Up is negative pitch; the camera step levels it again.
    e->setLocalRotation(e->localRotation() * Quaternion::Euler(-r.x, yaw, roll));
    if (w.kickClip.empty()) return;
    if (auto* anim = e->gameObject()->GetComponent<Animation>()) {
        // Rewinding lets a shot fired during the last kick start the clip from its beginning.
        anim->Rewind(w.kickClip);
        anim->Play(w.kickClip);
    }
}

void PlayerWeapons::addMark(const RaycastHit& hit) {
    if (static_cast<int>(marks_.size()) >= kMaxMarks) marks_.erase(marks_.begin());
    marks_.push_back({hit.point, hit.normal, Time::time(), hit.gameObject});
}

// Call it right after addMark() for the same hit, since it writes to marks_.back(). Life is read
// before the damage, so a hit on something already dead sets neither damaged nor killed.
void PlayerWeapons::strike(DamageReceiver* receiver, float amount) {
    const bool alive = receiver && !receiver->dead();
    kit::dealDamage(receiver, amount, body());
    if (!alive) return;
    marks_.back().damaged = true;
    marks_.back().killed = receiver->dead();
}

void PlayerWeapons::reflect(TypeBuilder<PlayerWeapons>& t) {
    t.field("firstWeapon", &PlayerWeapons::firstWeapon)
        .field("switchTime", &PlayerWeapons::switchTime)
        .field("reloadSound", &PlayerWeapons::reloadSound)
        .field("emptySound", &PlayerWeapons::emptySound)
        .field("switchSound", &PlayerWeapons::switchSound)
        .field("impactSounds", &PlayerWeapons::impactSounds)
        .atLeast(0)
        .field("moveSpeedForSpread", &PlayerWeapons::moveSpeedForSpread)
        .atLeast(0)
        .field("playerObj", &PlayerWeapons::playerObj);
}

#include "app/autoplay_bot.h"

#include <algorithm>
#include <cmath>

#include "kit/control_input.h"
#include "platform/camera.h"
#include "platform/kit.h"
#include "platform/kit_player.h"
#include "platform/navigation.h"
#include "platform/time.h"

namespace {

using kit::Control;

constexpr int idx(Control c) { return static_cast<int>(c); }

// Above the pivot, where the eye is when the scene has no main camera.
constexpr float kEyeAbovePivot = 0.7f;
// A new enemy must be this much nearer than the one it hunts to take its place, so two at
// about the same distance do not make it dither between them.
constexpr float kSwitchMargin = 2.0f;
// Enemies it looks at for a clear shot each frame, nearest first.
constexpr int kSightChecks = 4;
// Fires once the view is within this share of the body's angular radius of the chest.
constexpr float kAimShare = 0.6f;
constexpr float kMinAimTolerance = 0.4f;  // degrees
constexpr float kMaxAimTolerance = 4.0f;
constexpr float kSidestepSeconds = 0.6f;
// Beyond a melee weapon's reach it swings at nothing: the swing starts this much sooner.
constexpr float kMeleeLead = 0.3f;
// An enemy it could not reach nor see from the end of its path is left alone this long.
constexpr float kUnreachableSeconds = 10.0f;

float flatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
float yawOf(Vector3 d) { return std::atan2(d.x, d.z) * Mathf::Rad2Deg; }
float pitchOf(Vector3 d) {
    const float m = d.magnitude();
    return m > 0 ? std::asin(Mathf::Clamp(d.y / m, -1.0f, 1.0f)) * Mathf::Rad2Deg : 0.0f;
}

// Chest high on the enemy's body: a quarter of an upright capsule above its centre.
Vector3 chestOf(GameObject& enemy) {
    Transform& t = enemy.transform();
    if (auto* capsule = enemy.GetComponentInChildren<CapsuleCollider>()) {
        Vector3 local = capsule->center;
        if (capsule->direction == 1) local.y += capsule->height * 0.25f;
        return capsule->transform().TransformPoint(local);
    }
    if (auto* c = enemy.GetComponentInChildren<Collider>()) return c->transform().TransformPoint(c->center);
    return t.position() + Vector3::up() * 1.3f;
}

bool isPartOf(GameObject* hit, const GameObject& enemy) { return hit && hit->transform().IsChildOf(enemy.transform()); }

}  // namespace

const char* botStopName(BotStop stop) {
    switch (stop) {
        case BotStop::None: return "none";
        case BotStop::Cleared: return "cleared";
        case BotStop::Failed: return "failed";
        case BotStop::SwitchedOff: return "switched off";
    }
    return "?";
}

AutoplayBot::AutoplayBot(AutoplayBotDef def)
    : def_(std::move(def)), rng_(def_.seed ? def_.seed : 1), held_(kit::kControlCount, false) {}

AutoplayBot::~AutoplayBot() = default;

void AutoplayBot::setOn(bool on) {
    if (on == on_) return;
    if (on) {
        on_ = true;
        stopped_ = BotStop::None;
        corners_.clear();
        target_ = nullptr;
        planAge_ = 0;
        return;
    }
    stop(BotStop::SwitchedOff);
}

void AutoplayBot::stop(BotStop why) {
    releaseAll();
    on_ = false;
    stopped_ = why;
    corners_.clear();
    nextCorner_ = 0;
    target_ = nullptr;
    walking_ = false;
    lastStanceChange_ = -INFINITY;
}

// Only what the bot holds is let go, so a key held by automation beside it stays held.
void AutoplayBot::hold(int control, bool held) {
    const auto i = static_cast<std::size_t>(control);
    const bool wasHolding = held_[i];
    held_[i] = held;
    kit::ControlInput* in = kit::ControlInput::find();
    if (!in) return;
    const auto c = static_cast<Control>(control);
    if (held && !in->held(c)) in->set(c, true);
    if (!held && wasHolding && in->held(c)) in->set(c, false);
}

void AutoplayBot::releaseAll() {
    for (int c = 0; c < kit::kControlCount; ++c) hold(c, false);
    tapped_.clear();
}

void AutoplayBot::press(int control) {
    hold(control, true);
    tapped_.push_back(control);
}

float AutoplayBot::random01() {
    // xorshift32: the bot's own sequence, so it leaves the game's random draws alone.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

std::vector<Vector3> AutoplayBot::pathCorners() const {
    if (nextCorner_ >= corners_.size()) return {};
    return {corners_.begin() + static_cast<std::ptrdiff_t>(nextCorner_), corners_.end()};
}

void AutoplayBot::frame() {
    if (!on_ && !armed_) return;
    GameObject* body = GameObject::FindWithTag("Player");
    PlayerWalker* walker = body ? body->GetComponent<PlayerWalker>() : nullptr;
    if (armed_ && walker) {
        armed_ = false;
        setOn(true);
    }
    if (!on_) return;

    // Presses of last frame are let go, so the next press is a new one.
    for (int c : tapped_) hold(c, false);
    tapped_.clear();

    if (def_.levelResult) {
        const LevelResult result = def_.levelResult();
        if (result == LevelResult::Cleared) return stop(BotStop::Cleared);
        if (result == LevelResult::Failed) return stop(BotStop::Failed);
    }
    const auto* health = walker ? walker->GetComponent<PlayerHealth>() : nullptr;
    // No body in this scene, a dead one, or a frozen game: nothing to do but let go.
    if (!walker || (health && health->dead()) || Time::deltaTime() <= 0) {
        releaseAll();
        walking_ = false;
        return;
    }
    play(*body);
}

bool AutoplayBot::skipped(const GameObject* enemy) const {
    for (const Skip& k : unreachable_) {
        if (k.enemy.get() == enemy) return true;
    }
    return false;
}

GameObject* AutoplayBot::pickTarget(Vector3 from) {
    const float now = Time::time();
    std::erase_if(unreachable_, [now](const Skip& k) { return !k.enemy || now >= k.until; });
    GameObject* current = target_.get();
    // A killed enemy leaves at once (its body is another, untagged object), as the player sees.
    if (current && (!current->activeInHierarchy() || current->tag() != "Enemy")) current = nullptr;
    // The nearest, leaving out those it could not reach lately, unless they are all it has.
    GameObject* nearest = nullptr;
    float best = INFINITY;
    for (int pass = 0; pass < 2 && !nearest; ++pass) {
        for (GameObject* e : enemies_) {
            if (pass == 0 && skipped(e)) continue;
            const float d = Vector3::Distance(from, e->transform().position());
            if (d < best) {
                best = d;
                nearest = e;
            }
        }
    }
    if (current && nearest != current && !skipped(current) &&
        Vector3::Distance(from, current->transform().position()) <= best + kSwitchMargin) {
        return current;
    }
    return nearest;
}

bool AutoplayBot::inSight(const View& view, GameObject& enemy, Vector3* chest) {
    *chest = chestOf(enemy);
    const Vector3 to = *chest - view.eye;
    const float d = to.magnitude();
    if (d <= 1e-3f) return true;
    RaycastHit hit;
    if (!Physics::Raycast(view.eye, to, &hit, d + 0.5f, def_.sightMask, QueryTriggers::Ignore)) return false;
    return isPartOf(hit.gameObject.get(), enemy);
}

void AutoplayBot::plan(Vector3 from, Vector3 goal) {
    planGoal_ = goal;
    planAge_ = 0;
    const NavPathStatus status = NavMesh::CalculatePath(from, goal, corners_);
    partial_ = status == NavPathStatus::Partial || status == NavPathStatus::GoalOffMesh;
    if (status == NavPathStatus::GoalOffMesh) {
        corners_.assign({from});  // nowhere to go: it is there already, as far as the mesh goes
    } else if (status == NavPathStatus::NoMesh || status == NavPathStatus::StartOffMesh) {
        corners_.assign({from, goal});  // no mesh to plan on: straight at it
    }
    nextCorner_ = corners_.size() > 1 ? 1 : corners_.size();
}

void AutoplayBot::turnTowards(const View& view, Vector3 direction, float dt) {
    const float maxStep = def_.maxTurnSpeed * dt;
    const float yawError = Mathf::DeltaAngle(yawOf(view.forward), yawOf(direction));
    const float pitchError = pitchOf(direction) - pitchOf(view.forward);
    const float dx = Mathf::Clamp(yawError * def_.turnGain, -maxStep, maxStep);
    const float dy = Mathf::Clamp(pitchError * def_.turnGain, -maxStep, maxStep);
    if (std::fabs(dx) < 1e-4f && std::fabs(dy) < 1e-4f) return;
    // Queued as of the frame before, so the walker takes it in this frame's Update.
    if (kit::ControlInput* in = kit::ControlInput::find()) in->queueLook(dx, dy, 1, Time::frameCount() - 1);
}

// Holds the movement keys nearest to `direction` (world, flat) as seen from the body's
// heading: the eight directions a thumb on the stick's rim gives.
void AutoplayBot::walk(GameObject& body, Vector3 direction, bool sprint) {
    const Vector3 fwd = body.transform().forward();
    const Vector3 ahead = Vector3(fwd.x, 0, fwd.z).normalized();
    const Vector3 right(ahead.z, 0, -ahead.x);
    Vector3 d(direction.x, 0, direction.z);
    const float m = d.magnitude();
    const bool moving = m > 1e-4f;
    if (moving) d = d / m;
    constexpr float kCone = 0.38f;  // sin 22.5 degrees: eight sectors
    const float x = moving ? Vector3::Dot(d, right) : 0.0f;
    const float y = moving ? Vector3::Dot(d, ahead) : 0.0f;
    hold(idx(Control::MoveForward), y > kCone);
    hold(idx(Control::MoveBack), y < -kCone);
    hold(idx(Control::MoveRight), x > kCone);
    hold(idx(Control::MoveLeft), x < -kCone);
    hold(idx(Control::Sprint), moving && sprint && y > 0.7f);
    walking_ = moving;
}

float AutoplayBot::usefulRange(const PlayerWeapons& weapons) const {
    const Weapon* w = weapons.current();
    if (!w) return 0;
    switch (w->weaponKind()) {
        case Weapon::Kind::Melee: return w->meleeRange + kMeleeLead;
        case Weapon::Kind::Gun: return std::max(w->falloffStart, w->range * def_.usefulRangeFraction);
        default: return 0;  // unarmed, or a grenade in hand: not worth aiming
    }
}

// Keeps a weapon in hand that can hurt: reloads an empty magazine, and swaps a weapon out of
// rounds (or one that cannot be fired at all) for the first owned gun with rounds, else melee.
void AutoplayBot::handleWeapon(PlayerWeapons& weapons) {
    if (weapons.switching() || weapons.reloading()) return;
    const Weapon* w = weapons.current();
    const bool gun = w && w->weaponKind() == Weapon::Kind::Gun;
    if (gun && w->bulletsLeft > 0) return;
    if (gun && w->ammo > 0) {
        press(idx(Control::Reload));
        return;
    }
    // Weapon keys 1-7 select weapons 1-7 of the kit's order.
    for (int i = 1; i < std::min(weapons.weaponCount(), 8); ++i) {
        const Weapon* other = weapons.weapon(i);
        if (other && other != w && other->haveWeapon && other->weaponKind() == Weapon::Kind::Gun &&
            other->bulletsLeft + other->ammo > 0) {
            press(idx(Control::Weapon1) + i - 1);
            return;
        }
    }
    if (w && w->weaponKind() == Weapon::Kind::Melee) return;
    const Weapon* melee = weapons.weapon(1);
    if (melee && melee->haveWeapon && melee->weaponKind() == Weapon::Kind::Melee) press(idx(Control::Weapon1));
}

AutoplayBot::View AutoplayBot::viewOf(GameObject& body) const {
    if (Camera* cam = Camera::main()) return {cam->transform().position(), cam->transform().forward()};
    return {body.transform().position() + Vector3::up() * kEyeAbovePivot, body.transform().forward()};
}

PlayerWeapons* AutoplayBot::findWeapons() {
    PlayerWeapons* weapons = weapons_.get();
    if (!weapons || !weapons->gameObject()->activeInHierarchy()) {
        Camera* cam = Camera::main();
        weapons = cam ? cam->gameObject()->GetComponentInChildren<PlayerWeapons>() : nullptr;
        weapons_ = weapons;
    }
    if (!weapons) return nullptr;
    // Shots are counted by the weapon in hand's last shot time, as its muzzle flash shows them.
    const Weapon* w = weapons->current();
    if (w && weapons->currentWeapon() == lastWeaponSeen_ && w->lastShotTime != lastShotSeen_) ++shots_;
    lastWeaponSeen_ = weapons->currentWeapon();
    lastShotSeen_ = w ? w->lastShotTime : 0;
    return weapons;
}

// The hunted enemy when it is in clear sight, else the nearest other one in clear sight
// within `range`; null when none. `chest` is where to aim.
GameObject* AutoplayBot::shotAt(const View& view, GameObject& target, float range, Vector3& chest) {
    Vector3 targetChest;
    const bool targetSeen = inSight(view, target, &targetChest);
    if (targetSeen && Vector3::Distance(view.eye, targetChest) <= range) {
        chest = targetChest;
        return &target;
    }
    const Vector3 eye = view.eye;
    std::sort(enemies_.begin(), enemies_.end(), [eye](GameObject* a, GameObject* b) {
        return Vector3::Distance(eye, a->transform().position()) < Vector3::Distance(eye, b->transform().position());
    });
    int checks = 0;
    for (GameObject* e : enemies_) {
        if (e == &target) continue;
        if (checks++ >= kSightChecks || Vector3::Distance(eye, chestOf(*e)) > range) break;
        if (inSight(view, *e, &chest)) return e;
    }
    // In sight but out of range: looked at while it closes in.
    chest = targetChest;
    return targetSeen ? &target : nullptr;
}

void AutoplayBot::fight(GameObject& body, const View& view, GameObject& enemy, Vector3 chest, PlayerWeapons* weapons,
                        float dt) {
    walk(body, Vector3::zero(), false);
    stuckTimer_ = 0;
    const Vector3 toChest = chest - view.eye;
    turnTowards(view, toChest, dt);
    takeStance(body, lowestStanceSeeing(body, view, enemy, toChest.magnitude()));
    const Weapon* w = weapons ? weapons->current() : nullptr;
    hold(idx(Control::Aim), w && w->weaponKind() == Weapon::Kind::Gun);
    float radius = 0.3f;
    if (auto* capsule = enemy.GetComponentInChildren<CapsuleCollider>()) radius = capsule->radius;
    const float tolerance = Mathf::Clamp(kAimShare * std::atan2(radius, toChest.magnitude()) * Mathf::Rad2Deg,
                                         kMinAimTolerance, kMaxAimTolerance);
    const bool onTarget = Vector3::Angle(view.forward, toChest) <= tolerance;
    // Pulls that the weapon would refuse (between shots, reloading) would only click.
    const bool ready = w && !weapons->switching() && !weapons->reloading() && (!w->usesAmmo() || w->bulletsLeft > 0) &&
                       Time::time() >= w->lastShotTime + w->fireRate;
    if (w && w->automatic) {
        hold(idx(Control::Fire), onTarget && ready);
    } else {
        hold(idx(Control::Fire), false);
        if (onTarget && ready) press(idx(Control::Fire));
    }
}

void AutoplayBot::advance(GameObject& body, const View& view, GameObject& target, GameObject* seen, Vector3 chest,
                          float dt) {
    hold(idx(Control::Fire), false);
    hold(idx(Control::Aim), false);
    takeStance(body, Stance::Stand);  // up to walk on at full speed
    const Vector3 pos = body.transform().position();
    const bool atEnd = nextCorner_ >= corners_.size();
    Vector3 direction = (atEnd ? target.transform().position() : corners_[nextCorner_]) - pos;
    direction.y = 0;
    if (atEnd && direction.magnitude() < def_.cornerReach) direction = Vector3::zero();
    if (atEnd && partial_ && !seen && !skipped(&target)) {
        // The mesh ends short of it and it is not in sight from here: hunt another a while.
        unreachable_.push_back({target_, Time::time() + kUnreachableSeconds});
    }

    // Stuck against something the mesh does not know: sidestep a moment and plan again.
    if (sidestepLeft_ > 0) {
        sidestepLeft_ -= dt;
        const Vector3 fwd = body.transform().forward();
        direction = direction.normalized() + Vector3(fwd.z, 0, -fwd.x) * (sidestepSign_ * 1.5f);
    }
    float pathLeft = atEnd ? 0.0f : flatDistance(pos, corners_[nextCorner_]);
    for (std::size_t i = nextCorner_ + 1; i < corners_.size(); ++i) pathLeft += flatDistance(corners_[i - 1], corners_[i]);
    walk(body, direction, pathLeft > def_.sprintDistance);

    // Where it walks, level; at an enemy in sight (out of range still) chest high.
    Vector3 look(direction.x, 0, direction.z);
    if (seen) {
        look = chest - view.eye;
    } else if (look.magnitude() < 1e-3f) {
        look = Vector3(view.forward.x, 0, view.forward.z);
    }
    if (look.magnitude() > 1e-3f) turnTowards(view, look, dt);

    if (!walking_) {
        stuckTimer_ = 0;
        return;
    }
    if (stuckTimer_ <= 0) stuckFrom_ = pos;
    stuckTimer_ += dt;
    if (stuckTimer_ < def_.stuckSeconds) return;
    stuckTimer_ = 0;
    if (flatDistance(stuckFrom_, pos) >= def_.stuckDistance) return;
    sidestepLeft_ = kSidestepSeconds;
    sidestepSign_ = random01() < 0.5f ? -1.0f : 1.0f;
    press(idx(Control::Jump));
    planAge_ = def_.replanSeconds;  // plan again next frame
}

void AutoplayBot::play(GameObject& body) {
    const float dt = Time::deltaTime();
    const View view = viewOf(body);
    const Vector3 pos = body.transform().position();
    PlayerWeapons* weapons = findWeapons();
    if (weapons) handleWeapon(*weapons);

    GameObject::FindGameObjectsWithTag("Enemy", enemies_);
    GameObject* target = pickTarget(pos);
    if (!target) {
        // Nobody left to hunt: stand and let go, waiting for the result.
        releaseAll();
        target_ = nullptr;
        corners_.clear();
        nextCorner_ = 0;
        walking_ = false;
        return;
    }
    const bool newTarget = target != target_.get();
    target_ = target;

    const float range = weapons ? usefulRange(*weapons) : 0.0f;
    Vector3 chest;
    GameObject* seen = shotAt(view, *target, range, chest);
    if (seen && Vector3::Distance(view.eye, chest) <= range) return fight(body, view, *seen, chest, weapons, dt);
    if (!seen && weapons) reloadInLull(*weapons);

    // The plan: again when it is old, the enemy moved off its goal, or the body got stuck.
    planAge_ += dt;
    if (newTarget || corners_.empty() || planAge_ >= def_.replanSeconds ||
        flatDistance(planGoal_, target->transform().position()) > def_.replanMoveDistance) {
        plan(pos, target->transform().position());
    }
    while (nextCorner_ < corners_.size() && flatDistance(pos, corners_[nextCorner_]) < def_.cornerReach) ++nextCorner_;
    advance(body, view, *target, seen, chest, dt);
}

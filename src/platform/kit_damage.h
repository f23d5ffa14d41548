#pragma once
// The damage component of a shootable object (an enemy).

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

// Hit points of a shootable object. Lethal damage removes the object and puts a dead body
// in its place: `deadReplacement` when set (a scene object, usually an inactive child,
// moved out to the enemy's pose and switched on), otherwise a new empty object. The body is
// named "<name> (dead)" and is always untagged, so it never counts as an enemy.
//
// On an enemy (an object with an NPC, kit_npc.h) every hit also sets its attackedTime and
// remembers the attacker; the first hit that finds the hit points already below 65% of
// what they were at the start decides, once, whether the enemy turns on its attacker (see
// ApplyDamage). Death takes the enemy out of its registry and its spawner, stops its
// navigation agent and its behaviour's sequences before the body replaces it.
class DamageReceiver : public Component {
public:
    static constexpr float kRetaliateFraction = 0.65f;

    float hitPoints = 100;
    Ref<GameObject> deadReplacement;

    // Damage from nobody in particular (the automation's ops, the level): the same as
    // ApplyDamage(amount, nullptr).
    GameObject* ApplyDamage(float amount);
    // Takes `amount` hit points (negative and NaN amounts are ignored) dealt by `attacker`
    // (the player's body, another enemy's object, or null when unknown). Returns the dead
    // body when this damage killed the object, else null. An object already killed takes
    // none. On an enemy, the once-only retaliation, with a known attacker and `damaged`
    // still false, when the hit points are already below 65% of the start: the player
    // becomes the target with playerAttacked (unless ignoreFriendlyFire), another enemy
    // becomes the target; `damaged` is set in every case.
    GameObject* ApplyDamage(float amount, GameObject* attacker);
    // Lethal damage, whatever the hit points.
    GameObject* Kill();
    bool dead() const { return dead_; }
    // The body left behind, while it lasts.
    GameObject* deadBody() const { return body_.get(); }
    // The last known attacker, while it lasts.
    GameObject* lastAttacker() const { return lastAttacker_.get(); }
    // The hit points before the first frame (or before the first hit, if that came first).
    float initialHitPoints() const { return initialHitPoints_ < 0 ? hitPoints : initialHitPoints_; }

    void Start() override;

    static void reflect(TypeBuilder<DamageReceiver>& t);

private:
    void retaliate(GameObject* attacker);
    GameObject* die();

    bool dead_ = false;
    float initialHitPoints_ = -1;  // not yet taken
    Ref<GameObject> body_;
    Ref<GameObject> lastAttacker_;
};

#pragma once
// The first-person kit as the game sees it: the player's health with its death report, the
// damage component that every enemy carries (kit_damage.h), and the on-screen radar. The
// kit is part of the engine layer (src/kit/); it knows nothing of the game, so the game
// tells it where to report a death (PlayerHealth::deathReport) when it registers its types.

#include <vector>

#include "platform/component.h"
#include "platform/kit_damage.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/sequence.h"
#include "platform/ui.h"

// The player's hit points. Every frame, and at once when a hit lands, it fills `healthImage`
// with hitPoints / maxHitPoints; every frame it publishes hitPoints in `reamingHalth`. Once
// that fill is 0.01 or less it reports the death 0.5 s later (game time); when the hit points
// reach 0 it also fades the screen to black over 2 s, holds 1 s, reports and removes the
// fade, all in unscaled time so that a frozen game cannot leave the screen black. It never
// reloads the level: the game decides.
class PlayerHealth : public Component {
public:
    // Set to true to report the player's death; null reports nothing. The game points it at
    // its own flag once, when it registers its types.
    static inline bool* deathReport = nullptr;
    // The hit points of the player that updated last, every frame.
    static inline float reamingHalth = 0;

    static constexpr float kReportFill = 0.01f;     // a fill this low counts as dead
    static constexpr float kReportDelay = 0.5f;     // seconds from that fill to the report
    static constexpr float kFadeSeconds = 2.0f;     // black fade after death
    static constexpr float kFadeHoldSeconds = 1.0f; // black held before the report

    float hitPoints = 100;
    float maxHitPoints = 100;
    Ref<Image> healthImage;
    // True while aiming down the sights (the ironsights set it).
    bool zoomed = false;
    // Take the body out of its rig's root at start, to stand in the scene on its own.
    bool detachedRoot = false;
    // Played on this object's AudioSource: a hit that leaves the player alive, and the death.
    const AudioClip* hurtSound = nullptr;
    const AudioClip* deathSound = nullptr;

    // Takes `amount` hit points (negative and NaN amounts are ignored); at 0 the player dies.
    // A dead player takes no more damage.
    void ApplyDamage(float amount);
    bool dead() const { return dead_; }
    // hitPoints / maxHitPoints within 0..1; 0 when the maximum is not positive.
    float fraction() const;
    // The fade object while the death fade runs.
    GameObject* fadeObject() const { return fade_.get(); }

    void Start() override;
    void Update() override;
    void OnDisable() override;

    static void reflect(TypeBuilder<PlayerHealth>& t);

private:
    void die();
    void showFill();
    void report();
    Sequence deathFade();
    void removeFade();

    bool dead_ = false;
    bool reported_ = false;        // the low-fill report has fired
    SequenceHandle reportDue_;     // the low-fill report, while it waits
    Ref<GameObject> fade_;
};

// The on-screen radar of enemies around a centre (the player). While enabled it gathers,
// every frame, the active objects tagged "Enemy" within `range` world units of `center`
// (measured on the ground plane); switched off, it gathers nothing and its list is empty.
class Radar : public Component {
public:
    Ref<Transform> center;  // null: the object tagged "Player"
    float range = 100;

    // The blips of this frame, in the order the tag search gives.
    const std::vector<Ref<GameObject>>& blips() const { return blips_; }
    // What the blips are gathered around: `center`, or the active object tagged "Player";
    // null when neither is there. Its heading is the radar's up.
    Transform* centerTransform() const;

    void Update() override;
    void OnDisable() override;

    static void reflect(TypeBuilder<Radar>& t);

private:
    std::vector<GameObject*> found_;  // reused each frame, never kept past it
    std::vector<Ref<GameObject>> blips_;
};

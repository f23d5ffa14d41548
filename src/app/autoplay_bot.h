#pragma once
// The autoplay bot: plays the loaded level through the player's own controls, so tests and
// benchmarks can play real levels end to end.
//
// While on, each frame it picks the nearest living enemy (active, tagged "Enemy"), plans a
// path to it over the navigation mesh (again every replanSeconds, when the enemy has moved,
// or when the body is stuck), walks it with the movement controls and turns with look
// deltas, as a finger would. One it can neither reach nor see from its path's end is left
// for the others a while. An enemy in clear sight (a ray from the eye along the shot mask
// that hits it first) within the weapon's useful range is aimed at, chest high, and shot;
// an empty magazine is reloaded, and one down to lullReloadShare while nobody is in sight
// (so the reload does not fall in the next fight), a weapon out of rounds swapped for
// another. It shoots crouched at an enemy farther than crouchDistance, lying down beyond
// proneDistance, but only as low as the lower eye still sees that enemy, and stands up
// again to walk on (the same toggles a player presses): low, it is a smaller mark for
// scattered shots. It sees only what a player sees: where the enemies and its own body are,
// the mesh, its own ammunition.
//
// It stops (off, every control let go) when the level's result panel shows, cleared or
// failed, or when switched off. Deterministic: game time and its own seeded random only.
//
// One per game, as a service; the app's wiring runs frame() in the input phase, after the
// frame's touches and before Update, so its controls reach the player in that same frame.

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/handle.h"
#include "platform/kit_weapons.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"

enum class LevelResult { None, Cleared, Failed };

enum class BotStop { None, Cleared, Failed, SwitchedOff };

const char* botStopName(BotStop stop);

struct AutoplayBotDef {
    // Which result panel the level shows; empty: never (the bot plays until switched off).
    std::function<LevelResult()> levelResult;
    float replanSeconds = 0.5f;      // plans again at least this often
    float replanMoveDistance = 1.0f; // ... or once the enemy is this far from the last goal
    float cornerReach = 0.6f;        // metres from a corner (on the ground) that count as there
    float maxTurnSpeed = 720.0f;     // degrees per second, as a quick finger
    float turnGain = 0.5f;           // share of the view's error turned away per frame
    float sprintDistance = 12.0f;    // path metres left above which it sprints
    float usefulRangeFraction = 0.5f;// of a gun's range: beyond it shots scatter too wide
    float stuckSeconds = 1.0f;       // walking this long ...
    float stuckDistance = 0.3f;      // ... without covering this many metres is being stuck
    float crouchDistance = 12.0f;    // shoots crouched at enemies farther than this
    float proneDistance = 20.0f;     // ... and lying down at enemies farther than this
    float lullReloadShare = 0.75f;   // reloads with nobody in sight at this share of a magazine
    float stanceSeconds = 0.5f;      // at least this long between two stance presses
    uint32_t sightMask = PlayerWeapons::kShotMask;  // what blocks its view: what stops its shots
    uint32_t seed = 1;               // its own random (which way it sidesteps when stuck)
};

class AutoplayBot {
public:
    enum class Stance { Stand, Crouch, Prone };  // lower is later

    explicit AutoplayBot(AutoplayBotDef def = {});
    ~AutoplayBot();
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    // On: plays from the next frame. Off: lets go of every control it holds at once.
    void setOn(bool on);
    bool on() const { return on_; }
    // Turns on in the first frame that finds a player's body (the first gameplay scene).
    void turnOnAtFirstLevel() { armed_ = fromFirstLevel_ = true; }
    // Whether the run asked for that (`--bot`): a recording of it replays only with it.
    bool fromFirstLevel() const { return fromFirstLevel_; }

    // One frame of play. Call once per frame after the UI events, before Update.
    void frame();

    // Read after the frame.
    GameObject* target() const { return target_.get(); }
    // The planned corners still ahead, the next one first; empty without a plan.
    std::vector<Vector3> pathCorners() const;
    // Shots, swings and throws the player made while the bot played.
    int shots() const { return shots_; }
    // Why the bot last stopped; None while on or before it ever ran.
    BotStop stopped() const { return stopped_; }

private:
    struct View {
        Vector3 eye, forward;
    };
    void stop(BotStop why);
    void hold(int control, bool held);
    void releaseAll();
    void press(int control);  // down this frame, up the next
    void play(GameObject& body);
    View viewOf(GameObject& body) const;
    PlayerWeapons* findWeapons();
    GameObject* pickTarget(Vector3 from);
    bool skipped(const GameObject* enemy) const;
    bool inSight(const View& view, GameObject& enemy, Vector3* chest);
    GameObject* shotAt(const View& view, GameObject& target, float range, Vector3& chest);
    void fight(GameObject& body, const View& view, GameObject& enemy, Vector3 chest, PlayerWeapons* weapons, float dt);
    void advance(GameObject& body, const View& view, GameObject& target, GameObject* seen, Vector3 chest, float dt);
    void plan(Vector3 from, Vector3 goal);
    void turnTowards(const View& view, Vector3 direction, float dt);
    void walk(GameObject& body, Vector3 direction, bool sprint);
    Stance lowestStanceSeeing(GameObject& body, const View& view, GameObject& enemy, float distance);
    void takeStance(GameObject& body, Stance want);
    void handleWeapon(PlayerWeapons& weapons);
    void reloadInLull(PlayerWeapons& weapons);
    float usefulRange(const PlayerWeapons& weapons) const;
    float random01();

    AutoplayBotDef def_;
    bool on_ = false;
    bool armed_ = false;
    bool fromFirstLevel_ = false;
    BotStop stopped_ = BotStop::None;
    uint32_t rng_ = 1;

    std::vector<bool> held_;    // by kit control
    std::vector<int> tapped_;   // pressed last frame, let go this frame
    Ref<GameObject> target_;
    Ref<PlayerWeapons> weapons_;
    std::vector<Vector3> corners_;
    std::size_t nextCorner_ = 0;
    Vector3 planGoal_;
    bool partial_ = false;  // the plan ends short of the enemy
    struct Skip {
        Ref<GameObject> enemy;
        float until = 0;  // game time
    };
    std::vector<Skip> unreachable_;
    float planAge_ = 0;
    bool walking_ = false;

    // Stuck check: where the body was when the current walking stretch was last sampled.
    Vector3 stuckFrom_;
    float stuckTimer_ = 0;
    float sidestepLeft_ = 0;
    float sidestepSign_ = 1;
    float lastStanceChange_ = -INFINITY;  // game time of the last stance press

    int shots_ = 0;
    float lastShotSeen_ = 0;
    int lastWeaponSeen_ = -1;

    std::vector<GameObject*> enemies_;  // reused every frame, never kept past it
    std::vector<RaycastHit> hits_;
};

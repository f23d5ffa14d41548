/*
 * Connects an enemy to its own components and to the player, and starts the sequence that decides
 * its behaviour. Enabling collects the references, resets what an interrupted sequence may have
 * left behind and starts SpawnNPC, unless the enemy is marked as spawned, in which case StartSpawn
 * does that. Start then either discards the enemy by a random draw or enters it in the registry.
 * The sequences share mode_ and attack_ with state(), which derives the reported state from them
 * instead of storing one.
 */
#include "actors/ai.h"

#include "camera/camera_kick.h"
#include "platform/camera.h"
#include "platform/debug_draw.h"
#include "platform/kit.h"
#include "platform/random.h"

// Runs at every enabling, so startPosition is wherever the enemy stands at that moment, not where
// it was first placed.
void AI::OnEnable() {
    myTransform = &transform();
    startPosition = transform().position();
    timeout = 0;
    capsule = GetComponent<CapsuleCollider>();

    // A new source at every enabling, as the enemy has always done.
    if (auto* fx = gameObject()->AddComponent<AudioSource>()) {
        // The steps are positional and fall off linearly with a maxDistance of 10, which keeps
        // them a short-range cue.
        fx->spatialBlend = 1;
        fx->volume = 1;
        fx->pitch = 1;
        fx->dopplerLevel = 0;
        fx->bypassEffects = true;
        fx->bypassListenerEffects = true;
        fx->bypassReverbZones = true;
        fx->maxDistance = 10;
        fx->rolloffMode = AudioRolloffMode::Linear;
        footStepsFx = fx;
    }
    // The constant replaces any searchMask set beforehand, at each enabling.
    searchMask = kSearchMask;
    if (!objectWithAnims) objectWithAnims = &transform();

    GameObject* animated = objectWithAnims->gameObject();
    // Just one animation system is set up. The walk, run and shoot speed factors are applied here
    // to legacy clips only.
    if (useMecanim) {
        AnimatorComponent = animated->GetComponent<Animator>();
    } else if (Animation* anim = animated->GetComponent<Animation>()) {
        AnimationComponent = anim;
        // Every clip is set to loop first and "shoot" is put back to Once afterwards; in the
        // reverse order the shot would loop as well.
        for (const AnimationState& s : anim->states()) anim->state(s.name)->wrapMode = WrapMode::Loop;
        if (AnimationState* s = anim->state("shoot")) {
            s->wrapMode = WrapMode::Once;
            s->speed = shootAnimSpeed;
        }
        for (const char* name : {"idle", "walk", "run"}) {
            // Layer -1 lies below the default layer 0, so a shot clip left on the default layer
            // takes precedence over standing, walking and running. A clip the enemy lacks is
            // skipped.
            if (AnimationState* s = anim->state(name)) s->layer = -1;
        }
        if (AnimationState* s = anim->state("walk")) s->speed = walkAnimSpeed;
        if (AnimationState* s = anim->state("run")) s->speed = runAnimSpeed;
        // Ends whatever was already playing before the idle fade further down begins.
        anim->Stop();
    }

    // The player is reached through the main camera's CameraKick. Without that camera or
    // component, the player references keep the values they had.
    if (Camera* cam = Camera::main()) {
        if (auto* kick = cam->GetComponent<CameraKick>()) {
            playerObj = kick->playerObj;
            if (GameObject* p = playerObj.get()) {
                playerTransform = &p->transform();
                FPSWalker = p->GetComponent<PlayerWalker>();
            }
            // Stands outside the player check, so the weapons are looked up even when playerObj is
            // empty.
            findPlayerWeapons(kick->weaponObj.get());
        }
    }

    NPCAttackComponent = GetComponent<NPCAttack>();
    agent = GetComponent<NavMeshAgent>();
    if (NavMeshAgent* a = agent.get()) {
        // At the default runSpeed of 6, an acceleration of 60 brings the agent to full speed in
        // about 0.1 s.
        a->speed = runSpeed;
        a->acceleration = 60;
        if (capsule) a->radius = capsule->radius;
    }
    // Scales waypoint arrival with body size: a capsule 2 high gives 2.5. The field's own value
    // counts only for an enemy without a capsule.
    if (capsule) pickNextWaypointDistance = 1.25f * capsule->height;
    // Drops any widening left from a hit: with attackRange 30, a range of 90 goes back to 30.
    attackRangeAmt = attackRange;

    if (useMecanim) {
        if (Animator* an = AnimatorComponent.get()) {
            // The parameter names must match the animator's exactly, including the capital in
            // "Run".
            an->SetBool("idle", true);
            an->SetBool("walk", false);
            an->SetBool("Run", false);
        }
    } else if (Animation* anim = AnimationComponent.get()) {
        anim->CrossFade("idle", 0.3f);
    }

    // Switching off stopped whatever ran; the state follows the spawn decision again. A shot
    // cycle or a turn cut short would otherwise hold the enemy still for good.
    mode_ = Mode::Waiting;
    attackFinished = true;
    turning = false;
    // A spawned enemy stays in Waiting, and so reports Spawning, until its spawner calls
    // StartSpawn. Starting here as well would run the decision twice.
    if (!spawned) spawn_ = startSequence(SpawnNPC());
}

void AI::Start() {
    if (GameObject* mgr = GameObject::Find(NPCRegistry::kObjectName)) {
        NPCMgrObj = mgr;
        NPCRegistryComponent = mgr->GetComponent<NPCRegistry>();
    }
    // A chance of 1 keeps every enemy and 0.25 keeps about one in four. The draw comes before
    // Register, so a discarded enemy is not entered in the registry here.
    if (Random::value() > randomSpawnChance) {
        GameObject::Destroy(gameObject());
        return;
    }
    // A scene without the registry object is allowed; the enemy then simply goes unregistered.
    if (NPCRegistry* r = NPCRegistryComponent.get()) r->Register(this);
}

// Each call starts another SpawnNPC and overwrites the handle in spawn_, so one call per enabling
// is expected.
void AI::StartSpawn() { spawn_ = startSequence(SpawnNPC()); }

void AI::OnDrawGizmos() {
    if (!drawDebugGizmos) return;
    const Vector3 pos = transform().position();
    const Vector3 eye = eyePoint();
    DebugDraw::sphere(pos, 0.2f, DebugDraw::kYellow);
    DebugDraw::sphere(pos + Vector3(0, eyeHeight, 0), 0.2f, DebugDraw::kRed);
    // Red means something lies between the eye and the last place the target was seen, green that
    // the line is free. The line and the end sphere share the colour.
    const Color seen = Physics::Linecast(eye, lastVisibleTargetPosition) ? DebugDraw::kRed : DebugDraw::kGreen;
    DebugDraw::line(eye, lastVisibleTargetPosition, seen);
    DebugDraw::sphere(lastVisibleTargetPosition, 0.2f, seen);
    if (const Transform* t = target.get()) {
        DebugDraw::line(eye, t->position() + transform().up() * targetEyeHeight, DebugDraw::kYellow);
    }
}

// Null when either the walker or its lean object is gone, so callers have to check the result.
Transform* AI::leanTransform() const {
    const PlayerWalker* walker = FPSWalker.get();
    GameObject* lean = walker ? walker->leanObj.get() : nullptr;
    return lean ? &lean->transform() : nullptr;
}

// Does nothing for an enemy without an agent, which spares the callers that check.
void AI::stopAgent() {
    if (NavMeshAgent* a = agent.get()) a->Stop();
}

// The order of the checks decides the answer. Death comes first because mode_ keeps its last value
// afterwards. Hunting is tested before attack_, so a hunter in mid-attack still reports Hunting,
// while a guard or patroller with attack_ running reports Attacking. An enemy without a
// DamageReceiver counts as dead only once its object is destroyed.
AI::State AI::state() const {
    const auto* damage = GetComponent<DamageReceiver>();
    if ((damage && damage->dead()) || gameObject()->destroyed()) return State::Dead;
    if (mode_ == Mode::Waiting) return State::Spawning;
    if (mode_ == Mode::Stuck) return State::Stuck;
    if (mode_ == Mode::Hunting) return State::Hunting;
    if (attack_.running()) return State::Attacking;
    return mode_ == Mode::Patrolling ? State::Patrolling : State::Guarding;
}

const char* AI::stateName(State state) {
    switch (state) {
        case State::Spawning: return "spawning";
        case State::Stuck: return "stuck";
        case State::Hunting: return "hunting";
        case State::Patrolling: return "patrolling";
        case State::Guarding: return "guarding";
        case State::Attacking: return "attacking";
        case State::Dead: return "dead";
    }
    // Reached only by a value outside the enum. With no default case in the switch, compilers can
    // warn when a new State lacks a name.
    return "spawning";
}

// The strings are the names the scene uses, so renaming one cuts it off from stored values. Each
// atLeast belongs to the field directly before it: a field inserted between runSpeed and its
// atLeast(0) would take over that limit. The private mode_, sequence handles and noticedPlayer_
// are not listed and so remain runtime state.
void AI::reflect(TypeBuilder<AI>& t) {
    // Declaration order; the kit's NPC fields where the enemy has always kept them.
    t.field("spawned", &AI::spawned)
        .field("playerObj", &AI::playerObj)
        .field("playerTransform", &AI::playerTransform)
        .field("NPCMgrObj", &AI::NPCMgrObj)
        .field("FPSWalker", &AI::FPSWalker)
        .field("NPCAttackComponent", &AI::NPCAttackComponent)
        .field("PlayerWeaponsComponent", &AI::PlayerWeaponsComponent)
        .field("WeaponBehaviorComponent", &AI::WeaponBehaviorComponent)
        .field("NPCSpawnerComponent", &AI::NPCSpawnerComponent)
        .field("NPCRegistryComponent", &AI::NPCRegistryComponent)
        .field("TargetAIComponent", &AI::TargetAIComponent)
        .field("agent", &AI::agent)
        .field("capsule", &AI::capsule)
        .field("AnimationComponent", &AI::AnimationComponent)
        .field("AnimatorComponent", &AI::AnimatorComponent)
        .field("useMecanim", &AI::useMecanim)
        .field("objectWithAnims", &AI::objectWithAnims)
        .field("randomSpawnChance", &AI::randomSpawnChance)
        .atLeast(0)
        .field("runSpeed", &AI::runSpeed)
        .atLeast(0)
        .field("walkSpeed", &AI::walkSpeed)
        .atLeast(0)
        .field("walkAnimSpeed", &AI::walkAnimSpeed)
        .field("runAnimSpeed", &AI::runAnimSpeed)
        .field("speedAmt", &AI::speedAmt)
        .field("rotationSpeed", &AI::rotationSpeed)
        .field("factionNum", &AI::factionNum)
        .field("ignoreFriendlyFire", &AI::ignoreFriendlyFire)
        .field("playerAttacked", &AI::playerAttacked)
        .field("attackedTime", &AI::attackedTime)
        .field("myTransform", &AI::myTransform)
        .field("huntPlayer", &AI::huntPlayer)
        .field("patrolOnce", &AI::patrolOnce)
        .field("walkOnPatrol", &AI::walkOnPatrol)
        .field("curWayPoint", &AI::curWayPoint)
        .field("waypointGroup", &AI::waypointGroup)
        .field("firstWaypoint", &AI::firstWaypoint)
        .field("countBackwards", &AI::countBackwards)
        .field("pickNextWaypointDistance", &AI::pickNextWaypointDistance)
        .atLeast(0)
        .field("startPosition", &AI::startPosition)
        .field("footStepsFx", &AI::footStepsFx)
        .field("footSteps", &AI::footSteps)
        .field("surfaceSteps", &AI::surfaceSteps)
        .field("shoutSound", &AI::shoutSound)
        .field("walkStepTime", &AI::walkStepTime)
        .field("runStepTime", &AI::runStepTime)
        .field("stepInterval", &AI::stepInterval)
        .field("stepTime", &AI::stepTime)
        .field("shootRange", &AI::shootRange)
        .atLeast(0)
        .field("attackRange", &AI::attackRange)
        .atLeast(0)
        .field("listenRange", &AI::listenRange)
        .atLeast(0)
        .field("shotDuration", &AI::shotDuration)
        .atLeast(0)
        .field("shootAnimSpeed", &AI::shootAnimSpeed)
        .field("attackRangeAmt", &AI::attackRangeAmt)
        .atLeast(0)
        .field("sneakRangeMod", &AI::sneakRangeMod)
        .atLeast(0)
        .field("shootAngle", &AI::shootAngle)
        .field("delayShootTime", &AI::delayShootTime)
        .atLeast(0)
        .field("eyeHeight", &AI::eyeHeight)
        .field("drawDebugGizmos", &AI::drawDebugGizmos)
        .field("target", &AI::target)
        .field("targetCol", &AI::targetCol)
        .field("attackTime", &AI::attackTime)
        .field("attackFinished", &AI::attackFinished)
        .field("turning", &AI::turning)
        .field("targetDistance", &AI::targetDistance)
        .field("targetDirection", &AI::targetDirection)
        .field("sightBlocked", &AI::sightBlocked)
        .field("targetEyeHeight", &AI::targetEyeHeight)
        .field("pursueTarget", &AI::pursueTarget)
        .field("lastVisibleTargetPosition", &AI::lastVisibleTargetPosition)
        .field("timeout", &AI::timeout)
        .field("heardPlayer", &AI::heardPlayer)
        .field("damaged", &AI::damaged)
        .field("searchMask", &AI::searchMask);
}

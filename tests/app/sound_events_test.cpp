// Every sound event of the game, played in the real scenes, lands in the null device's
// record with its own clip, heard in 3D or 2D and looping or not as it should; and the music
// follows the screens and the sound switch.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "actors/ai.h"
#include "app/automation.h"
#include "engine/audio/audio_log.h"
#include "flow/togle_music.h"
#include "levels/level_selection.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/kit.h"
#include "platform/kit_npc_weapon.h"
#include "platform/kit_surfaces.h"
#include "platform/kit_weapons.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "support/engine_fixture.h"

namespace {

// Plays the game's sound events in real scenes and checks what the audio device recorded for them.
// A table of rows pairs an action with the clip it should play; the parameterized test runs the
// action on its fixture, steps one frame, then searches the record of plays. The fixture supplies
// the moves the actions are built from: load a level, take a weapon in hand, put a wall or an
// enemy in front of the player, walk. Level choice lives in static fields that must be set before
// the scene loads and cleared after the test. Separate tests cover the reach of an enemy's shot,
// the materials of the levels' solids, and the music across scene loads.
struct Event;
class SoundEventsTest;
using Act = std::function<void(SoundEventsTest&)>;
// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores.
struct Event {
    const char* name;
    Act act;
    const char* clip;
    bool spatial;  // heard in 3D
    bool loop;
};

// The actions are free lambdas rather than members, so load and step are made public here for
// them. Tests written with TEST_F share this class but have no parameter, and must not call
// GetParam.
class SoundEventsTest : public EngineTest, public ::testing::WithParamInterface<Event> {
public:
    using EngineTest::load;
    using EngineTest::step;

    void TearDown() override {
        // These are statics and outlive the fixture; left set, they would carry this test's level
        // choice into the next one.
        LevelSelection::Gareen = LevelSelection::snow = LevelSelection::desert = 0;
        EngineTest::TearDown();
    }

    // Level `level` of a mode: 0 Green, 1 Snow, 2 Desert.
    void level(int level, int mode = 0) {
        // At most one of the three is nonzero: level(1, 2) gives 0, 0, 1. The scene name does not
        // depend on the mode, so lv-1 loads for all three and only these fields tell the modes
        // apart. They are set before the load so that the scene finds them when it starts.
        LevelSelection::Gareen = mode == 0 ? level : 0;
        LevelSelection::snow = mode == 1 ? level : 0;
        LevelSelection::desert = mode == 2 ? level : 0;
        load("lv-" + std::to_string(level));
        step(2);
    }
    PlayerWeapons* weapons() { return Camera::main()->gameObject()->GetComponentInChildren<PlayerWeapons>(); }
    PlayerHealth* health() {
        GameObject* body = GameObject::FindWithTag("Player");
        return body ? body->GetComponent<PlayerHealth>() : nullptr;
    }
    // Takes weapon `index` in hand, loaded, and waits out the switch.
    PlayerWeapons* hold(int index) {
        PlayerWeapons* pw = weapons();
        // Marked as owned first, so that the selection does not depend on what the level hands out
        // at its start.
        pw->weapon(index)->haveWeapon = true;
        pw->SelectWeapon(index);
        // 40 frames, two thirds of a second at 60 frames a second, for the switch to finish before
        // the caller pulls the trigger.
        step(40);
        return pw;
    }
    // A wall of `material` (or an enemy's body, with a damage component) across the view.
    void wallAhead(const char* material, bool flesh = false) {
        Transform& eye = Camera::main()->transform();
        GameObject* wall = make("Test Wall");
        wall->setLayer(flesh ? LayerMask::kEnemies : LayerMask::kBuildings);
        wall->transform().setPosition(eye.position() + eye.forward() * 3);
        // Turned like the eye, the box shows its 20 by 20 face to the view and its 0.5 depth lies
        // along it, so a shot straight ahead meets it wherever the player looks.
        wall->transform().setRotation(eye.rotation());
        wall->AddComponent<BoxCollider>()->size = {20, 20, 0.5f};
        // With a null material the wall gets no renderer at all, which is how the flesh row
        // without a material is set up.
        if (material) wall->AddComponent<MeshRenderer>()->material = rt().assets.material(material);
        if (flesh) wall->AddComponent<DamageReceiver>()->hitPoints = 1000000;
        step();
    }
    // Holds the forward control for that many frames, as the automation's key does.
    void walk(int frames) {
        Automation a(rt());
        // The frame count is spliced in as a number: walk(90) sends
        // {"op":"key","key":"MoveForward","frames":90}.
        a.handleLine(R"({"op":"key","key":"MoveForward","frames":)" + std::to_string(frames) + "}");
    }
    // Moves the first suitable enemy to 5 m in front of the player and returns its AI, or null if
    // the level has none. Objects without an AI and those of faction 1 are passed over. Only the
    // position changes; the enemy keeps its facing.
    AI* enemyNearPlayer() {
        GameObject* body = GameObject::FindWithTag("Player");
        for (GameObject* e : GameObject::FindGameObjectsWithTag("Enemy")) {
            AI* ai = e->GetComponent<AI>();
            if (!ai || ai->factionNum == 1) continue;
            e->transform().setPosition(body->transform().position() + body->transform().forward() * 5);
            return ai;
        }
        return nullptr;
    }
};


// A gun's shot, the melee swing and the grenade's throw: the trigger pulled with it in hand.
Event shot(const char* name, int index, const char* clip) {
    // The index is captured by value because the action runs long after this function has
    // returned.
    return {name, [index](SoundEventsTest& t) {
                auto& f = t;
                f.level(1);
                f.hold(index)->PullTrigger();
            },
            clip, false, false};
}

Event impact(const char* name, const char* material, bool flesh, const char* clip) {
    // The weapon is in hand before the wall goes up, so the wall is placed by the view the shot
    // will use. The expected clip normally follows the material; the "menuSky" row expects
    // hit_concrete, which comes from the wall's buildings layer instead.
    return {name, [material, flesh](SoundEventsTest& t) {
                auto& f = t;
                f.level(1);
                PlayerWeapons* pw = f.hold(2);
                f.wallAhead(material, flesh);
                pw->PullTrigger();
            },
            clip, true, false};
}

Event wind(const char* name, int mode, const char* clip) {
    return {name, [mode](SoundEventsTest& t) { t.level(1, mode); }, clip, false, true};
}

TEST_P(SoundEventsTest, PlaysItsClip) {
    const Event& e = GetParam();
    // A failed ASSERT inside an action leaves only that lambda; the checks below still run and
    // report the missing clip as well.
    e.act(*this);
    step();
    const auto& plays = rt().audio.plays();
    const engine::AudioPlay* found = nullptr;
    for (const auto& p : plays) {
        // No break, so the latest play of the clip is the one checked.
        if (p.clip == e.clip) found = &p;
    }
    ASSERT_NE(found, nullptr) << e.clip << " was not played";
    // Any blend above zero counts as 3D, a partial one too.
    EXPECT_EQ(found->spatialBlend > 0, e.spatial) << found->path;
    EXPECT_EQ(found->loop, e.loop) << found->path;
    EXPECT_GT(found->volume, 0);
}

// Each row runs as a test of its own with a fresh fixture, so no row relies on the one before it.
const Event kEvents[] = {
    {"MenuMusic", [](SoundEventsTest& t) { t.load("Startmenu"); }, "music_menu", false, true},
    {"LevelMusic", [](SoundEventsTest& t) { t.level(1); }, "music_level", false, true},
    wind("WindGreen", 0, "wind_green"),
    wind("WindSnow", 1, "wind_snow"),
    wind("WindDesert", 2, "wind_desert"),
    {"HelicopterRotor", [](SoundEventsTest& t) { t.level(2); }, "rotor_loop", true, true},
    shot("MeleeSwing", 1, "melee_swing"),
    shot("PistolShot", 2, "shot_pistol"),
    shot("ShotgunShot", 3, "shot_shotgun"),
    shot("SubMachineGunShot", 4, "shot_smg"),
    shot("AssaultRifleShot", 5, "shot_rifle"),
    shot("CarbineShot", 6, "shot_carbine"),
    shot("GrenadeThrow", 7, "grenade_throw"),
    {"GrenadeBlast",
     [](SoundEventsTest& t) {
         auto& f = t;
         f.level(1);
         f.hold(7)->PullTrigger();
         // 240 frames, four seconds at 60 a second, leave time for the thrown grenade to go off.
         f.step(4 * 60);
     },
     "grenade_blast", true, false},
    {"Reload",
     [](SoundEventsTest& t) {
         auto& f = t;
         f.level(1);
         PlayerWeapons* pw = f.hold(2);
         // One round is fired first so that the magazine has room for the reload.
         pw->PullTrigger();
         f.step(20);
         pw->Reload();
     },
     "reload", false, false},
    {"EmptyClick",
     [](SoundEventsTest& t) {
         auto& f = t;
         f.level(1);
         PlayerWeapons* pw = f.hold(2);
         pw->current()->bulletsLeft = 0;
         // Both counts are emptied, so there is neither a round to fire nor a reserve to reload
         // from.
         pw->current()->ammo = 0;
         pw->PullTrigger();
     },
     "empty_click", false, false},
    {"WeaponSwitch", [](SoundEventsTest& t) { t.level(1), t.hold(1); },
     "weapon_switch", false, false},
    impact("HitFlesh", "uniformGreen", true, "hit_flesh"),
    impact("HitFleshWithoutMaterial", nullptr, true, "hit_flesh"),
    impact("HitConcrete", "concrete", false, "hit_concrete"),
    impact("HitMetal", "metal", false, "hit_metal"),
    impact("HitWood", "woodCrate", false, "hit_wood"),
    impact("HitGround", "grass", false, "hit_ground"),
    impact("HitSnow", "snow", false, "hit_snow"),
    impact("HitSand", "sandbag", false, "hit_sand"),
    impact("HitUnknownMaterialByItsLayer", "menuSky", false, "hit_concrete"),
    {"PlayerHurt", [](SoundEventsTest& t) { auto& f = t; f.level(1); f.health()->ApplyDamage(10); },
     "player_hurt", false, false},
    {"PlayerDeath",
     [](SoundEventsTest& t) { auto& f = t; f.level(1); f.health()->ApplyDamage(100000); },
     "player_death", false, false},
    {"EnemyShoutOnFirstDetection",
     [](SoundEventsTest& t) {
         auto& f = t;
         f.level(1);
         AI* ai = f.enemyNearPlayer();
         ASSERT_NE(ai, nullptr);
         f.hold(2)->PullTrigger();  // heard, within its listening range
         // Called directly, so the row need not wait for the AI to make this check in its own
         // time.
         ai->CanSeeTarget();
     },
     "enemy_shout", true, false},
    {"EnemyShot",
     [](SoundEventsTest& t) {
         auto& f = t;
         f.level(1);
         AI* ai = f.enemyNearPlayer();
         ASSERT_NE(ai, nullptr);
         ai->GetComponent<NPCAttack>()->Fire();
     },
     "shot_enemy", true, false},
    {"EnemyFootstepOnGrass",
     [](SoundEventsTest& t) {
         auto& f = t;
         f.level(1);
         AI* ai = f.enemyNearPlayer();
         ASSERT_NE(ai, nullptr);
         ai->SetSpeed(ai->runSpeed);
         // Three seconds at the run speed, long enough for footsteps to fall.
         f.step(3 * 60);
     },
     "step_ground", true, false},
    {"PlayerFootstepOnGrass", [](SoundEventsTest& t) { t.level(1), t.walk(90); }, "step_ground", false, false},
};

// The generator puts the row's name in place of its index, giving
// Events/SoundEventsTest.PlaysItsClip/PistolShot.
INSTANTIATE_TEST_SUITE_P(Events, SoundEventsTest, ::testing::ValuesIn(kEvents),
                         [](const ::testing::TestParamInfo<Event>& info) { return std::string(info.param.name); });

// The music source of a menu (its camera) or of a level (its controller), playing.
AudioSource* music(const char* path) {
    GameObject* go = GameObject::Find(path);
    auto* s = go ? go->GetComponent<AudioSource>() : nullptr;
    // A source that exists but has stopped also gives null, so a non-null result proves that the
    // music is running. The pointer belongs to the scene's object and must be fetched again after
    // a load.
    return s && s->isPlaying() ? s : nullptr;
}

float heard(const AudioSource* s) { return s->gainAtListener(s->volume); }

// The gun's shots went out on the footsteps' source, heard only within 10 m.
TEST_F(SoundEventsTest, AnEnemysShotIsHeardFarBeyondItsFootsteps) {
    level(1);
    AI* ai = enemyNearPlayer();
    ASSERT_NE(ai, nullptr);
    Transform& body = GameObject::FindWithTag("Player")->transform();
    // Moved on from the helper's 5 m to 40 m, four times the reach of the footsteps.
    ai->transform().setPosition(body.position() + body.forward() * 40);
    ai->GetComponent<NPCAttack>()->Fire();
    // No frame passes between Fire and this read, so the last record is the shot.
    const engine::AudioPlay& shot = rt().audio.plays().back();
    ASSERT_EQ(shot.clip, "shot_enemy");
    EXPECT_GT(shot.gain, 0.3f) << "40 m away";
    EXPECT_EQ(ai->footStepsFx->maxDistance, 10) << "its footsteps still fade within 10 m";
}

// A material the surface table does not know would fall back on its layer's sound unnoticed.
TEST_F(SoundEventsTest, EverySolidOfEveryLevelIsDrawnInAMaterialOfTheSurfaceTable) {
    for (int n = 1; n <= 8; ++n) {
        load("lv-" + std::to_string(n));
        int solids = 0;
        for (Transform* root : rt().world.roots()) {
            // The true argument takes in inactive objects, so solids that are hidden at the start
            // are checked too.
            for (Collider* c : root->gameObject()->GetComponentsInChildren<Collider>(true)) {
                const auto* r = c->gameObject()->GetComponent<MeshRenderer>();
                // Colliders with nothing drawn on them have no material to look up and are not
                // counted.
                if (!r || !r->material) continue;
                ++solids;
                EXPECT_TRUE(kit::surfaceOfMaterial(r->material->name)) << "lv-" << n << ": " << c->gameObject()->path()
                                                                        << " in \"" << r->material->name << "\"";
            }
        }
        // Guards against an empty pass: without it, a level where no solids were found would
        // succeed.
        EXPECT_GT(solids, 10) << "lv-" << n;
    }
}

using MusicTest = SoundEventsTest;

// The order matters: the switch is flipped twice to end as it began, since the level's music is
// then expected to be heard, and the stored key is set last because it silences everything after
// it.
TEST_F(MusicTest, FollowsTheScreensAndTheSoundSwitch) {
    load("Startmenu");
    step();
    AudioSource* menu = music("Main Camera");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->clip->name, "music_menu");
    EXPECT_EQ(menu->mix, AudioMix::Music);
    EXPECT_GT(heard(menu), 0);

    auto* toggle = GameObject::Find("TogleMusic")->GetComponent<TogleMusic>();
    ASSERT_NE(toggle, nullptr);
    toggle->ToggleMusic();
    EXPECT_EQ(heard(menu), 0) << "switched off, the music is silent too";
    EXPECT_TRUE(menu->isPlaying()) << "and plays on unheard";
    toggle->ToggleMusic();
    EXPECT_GT(heard(menu), 0) << "and comes back";

    level(1);
    EXPECT_EQ(GameObject::Find("Main Camera")->GetComponent<AudioSource>(), nullptr) << "the menu loop went with its screen";
    AudioSource* inLevel = music("Gamecontroller");
    ASSERT_NE(inLevel, nullptr);
    EXPECT_EQ(inLevel->clip->name, "music_level");
    EXPECT_EQ(inLevel->mix, AudioMix::Music);
    EXPECT_GT(heard(inLevel), 0);

    // The carousel shop's "music" key switches it off for the rest of the run, levels too.
    PlayerPrefs::SetInt("music", 1);
    // The key is stored before this load, so the shop's music starts under it. The source must
    // still be playing, with only its gain at zero.
    load("GunCarousel");
    step();
    AudioSource* shop = music("Main Camera");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(heard(shop), 0);
    level(1);
    inLevel = music("Gamecontroller");
    ASSERT_NE(inLevel, nullptr);
    EXPECT_EQ(heard(inLevel), 0);
}

}  // namespace

// The level controller running a level in the real gameplay scenes: the enemy count, clear
// and failure, the reward and unlock keys, the advertisement pause and the buttons.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "adsdk/ad_networks.h"
#include "engine/prefs/prefs_store.h"
#include "flow/pref_keys.h"
#include "flow/scene_names.h"
#include "levels/level_selection.h"
#include "platform/audio.h"
#include "platform/kit.h"
#include "platform/kit_npc_weapon.h"
#include "platform/kit_spawner.h"
#include "platform/kit_weapons.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "play/gamecontroller.h"
#include "support/engine_fixture.h"

namespace {

constexpr int kFps = 60;  // the fixture's fixed frame time
int frames(float seconds) { return static_cast<int>(std::lround(seconds * kFps)); }

// Enemies at the start of level N, the same in every mode: more the further in.
int enemiesAt(int level) { return 3 + level; }
const char* const kGroups[] = {"Canvas/G11", "Canvas/G22", "Canvas/G33", "Canvas/G44", "Canvas/G55"};

void setInputs(int32_t green, int32_t snow, int32_t desert) {
    LevelSelection::Gareen = green;
    LevelSelection::snow = snow;
    LevelSelection::desert = desert;
}

void resetStatics() {
    setInputs(0, 0, 0);
    Gamecontroller::fromGreen = Gamecontroller::fromDesert = Gamecontroller::fromSnow = false;
    Gamecontroller::lvlfailled = false;
}

class LevelControllerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        resetStatics();
    }
    void TearDown() override {
        resetStatics();
        AdsManager::isInitialized = false;
        EngineTest::TearDown();
    }

    // The ads manager set up as the boot screen leaves it, with its banners and interstitial
    // loaded by the time this returns.
    void startAds() {
        AdsManager::isInitialized = false;
        AdsManager* m = AdsManager::Instance();
        const auto& ids = adNetworks().config().testIds;
        m->AdmobAppID = ids.at("appId");
        m->AdmobBannerID1 = ids.at("topBannerLeft");
        m->AdmobBannerID2 = ids.at("topBannerRight");
        m->AdmobBannerID3 = ids.at("bottomBannerLeft");
        m->AdmobBannerID4 = ids.at("bottomBannerRight");
        m->AdmobIntersID = ids.at("interstitial");
        PlayerPrefs::SetInt("permission", 1);  // the networks start only after the consent
        m->InitializeAds();
        step(frames(1.5f));
        for (const MobileAds::AdPosition p : kCorners) ASSERT_EQ(banner(p).state, adsdk::LoadState::Loaded);
    }
    static constexpr MobileAds::AdPosition kCorners[] = {
        MobileAds::AdPosition::TopLeft, MobileAds::AdPosition::TopRight, MobileAds::AdPosition::BottomLeft,
        MobileAds::AdPosition::BottomRight};
    const adsdk::BannerState& banner(MobileAds::AdPosition p) {
        const adsdk::BannerState* last = nullptr;
        for (const auto& b : adNetworks().banners()) {
            if (b.position == p) last = &b;
        }
        EXPECT_NE(last, nullptr);
        return *last;
    }
    // Which corners show their banner: top left, top right, bottom left, bottom right.
    std::vector<bool> bannersShown() {
        std::vector<bool> out;
        for (const MobileAds::AdPosition p : kCorners) out.push_back(banner(p).shown);
        return out;
    }
    int interstitials() { return adNetworks().interstitialShows(); }

    // Loads the scene of the level with the mode fields set as the level selection would.
    void loadLevel(int32_t green, int32_t snow, int32_t desert, int scene) {
        setInputs(green, snow, desert);
        load(scenes::levelScene(scene));
    }
    // The same, then runs the first frame: the start-up and a first count.
    void play(int32_t green, int32_t snow, int32_t desert, int scene) {
        loadLevel(green, snow, desert, scene);
        step();
    }
    void playGreen(int level) { play(level, 0, 0, level); }

    Gamecontroller* gc() { return Gamecontroller::Instance(); }
    GameObject* at(const std::string& path) { return rt().world.findByPath(path); }
    bool shown(const std::string& path) {
        GameObject* go = at(path);
        return go && go->activeInHierarchy();
    }
    bool groupsShown() {
        bool all = true, any = false;
        for (const char* g : kGroups) {
            all = all && shown(g);
            any = any || shown(g);
        }
        EXPECT_EQ(all, any) << "the five groups go together";
        return all && gc()->rs->enabled();
    }
    std::string label() { return at("Canvas/G33/remaining_enemy")->GetComponent<Text>()->text; }
    PlayerHealth* health() { return at("Player Rig/Player")->GetComponent<PlayerHealth>(); }
    void killAll() {
        for (GameObject* e : GameObject::FindGameObjectsWithTag("Enemy")) e->GetComponent<DamageReceiver>()->Kill();
    }
    int logged(const std::string& text) {
        int n = 0;
        for (const auto& l : rt().log.lines()) n += l.text == text;
        return n;
    }
    int clicks() {
        int n = 0;
        for (const auto& p : rt().audio.plays()) n += p.clip == "click" && p.path == "Click";
        return n;
    }
    std::optional<int32_t> stored(std::string_view key) {
        if (!PlayerPrefs::HasKey(key)) return std::nullopt;
        return PlayerPrefs::GetInt(key);
    }
    // A finger on the object's centre, delivered in the next frame.
    void tap(const std::string& path) {
        GameObject* go = rt().world.find(path);
        ASSERT_NE(go, nullptr) << path << " is not shown";
        const Vector2 c = go->GetComponent<RectTransform>()->center();
        ASSERT_EQ(rt().ui.hitTest(c), go) << path << " is covered";
        rt().ui.pointerDown(c);
        rt().ui.pointerUp(c);
        step();
    }
    // Kills every enemy and runs to the frame that handles the confirmed clear.
    void clearLevel() {
        killAll();
        step(1 + frames(Gamecontroller::kConfirmSeconds) + 1);
    }
};

TEST_F(LevelControllerTest, StartUpResetsTheAttemptAndReadsTheBalanceOnce) {
    engine::prefs().setInt("TotalScore", 700);
    Gamecontroller::lvlfailled = true;  // left over from the last level
    startAds();
    Time::setTimeScale(0);
    loadLevel(2, 0, 0, 2);
    for (const char* p : {"Canvas/failed", "Canvas/cleared", "Canvas/paused"}) at(p)->SetActive(true);
    step();

    EXPECT_EQ(gc(), at("Gamecontroller")->GetComponent<Gamecontroller>());
    EXPECT_FALSE(Gamecontroller::lvlfailled);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(shown("Canvas/failed"));
    EXPECT_FALSE(shown("Canvas/cleared"));
    EXPECT_FALSE(shown("Canvas/paused"));
    EXPECT_FALSE(shown("Canvas/adLoading"));
    EXPECT_TRUE(groupsShown());
    EXPECT_EQ(label(), "5  / 5");
    EXPECT_EQ(bannersShown(), (std::vector<bool>{false, true, false, false}));

    // The reward goes onto the balance read at start-up.
    engine::prefs().setInt("TotalScore", 9999);
    clearLevel();
    EXPECT_EQ(stored("TotalScore"), 2200);
}

TEST_F(LevelControllerTest, CountsOnlyActiveEnemiesOfTheModePlayedOverTheTotal) {
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        play(mode == 0 ? 5 : 0, mode == 1 ? 5 : 0, mode == 2 ? 5 : 0, 5);
        EXPECT_EQ(gc()->total, enemiesAt(5));
        EXPECT_EQ(label(), "8  / 8");
        GameObject::FindGameObjectsWithTag("Enemy").front()->GetComponent<DamageReceiver>()->Kill();
        step();
        EXPECT_EQ(label(), "7  / 8");
    }

    // An enemy inside a HUD group drops out of the count while play is suspended.
    GameObject* e = GameObject::FindGameObjectsWithTag("Enemy").front();
    e->transform().SetParent(&at("Canvas/G44")->transform());
    step();
    EXPECT_EQ(label(), "7  / 8");
    gc()->Settings();
    step();
    EXPECT_EQ(label(), "6  / 8");
    gc()->Ok();
    step();
    EXPECT_EQ(label(), "7  / 8");
}

TEST_F(LevelControllerTest, ClearIsConfirmedTwoSecondsAfterTheLastEnemyAndPaysOnce) {
    startAds();
    playGreen(3);
    ASSERT_FALSE(PlayerPrefs::HasKey("TotalScore"));
    killAll();
    step();  // the first frame without enemies starts the confirmation
    EXPECT_EQ(label(), "0  / 6");
    step(frames(Gamecontroller::kConfirmSeconds) - 1);
    EXPECT_EQ(logged("clear"), 0);
    step();  // confirmed after this frame's per-frame step ...
    EXPECT_EQ(logged("clear"), 1);
    EXPECT_FALSE(shown("Canvas/cleared"));
    EXPECT_EQ(stored("g3"), std::nullopt);
    step();  // ... and handled by the next one
    EXPECT_TRUE(shown("Canvas/cleared"));
    EXPECT_FALSE(shown("Canvas/failed"));
    EXPECT_TRUE(shown("Canvas/adLoading"));
    EXPECT_FALSE(groupsShown());
    EXPECT_EQ(stored("g3"), 1);
    EXPECT_EQ(stored("TotalScore"), 1500);  // from nothing
    EXPECT_EQ(at("Canvas/cleared/LevelScore")->GetComponent<Text>()->text, "1500");
    EXPECT_EQ(logged("100"), 1) << "the kit's hit points are logged with the reward";

    // The advertisement pause: the interstitial after 2 s, 0.3 s later the overlay goes, the
    // two left banners come and the game freezes behind the panel.
    step(frames(Gamecontroller::kAdLeadSeconds) - 1);
    EXPECT_EQ(interstitials(), 0);
    step(2);
    EXPECT_EQ(interstitials(), 1);
    EXPECT_TRUE(shown("Canvas/adLoading"));
    step(frames(Gamecontroller::kAdTrailSeconds));
    EXPECT_FALSE(shown("Canvas/adLoading"));
    EXPECT_EQ(bannersShown(), (std::vector<bool>{true, true, true, false}));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    Time::setTimeScale(1);
    step(frames(5));
    EXPECT_EQ(stored("TotalScore"), 1500);
    EXPECT_EQ(logged("clear"), 1);
    EXPECT_EQ(logged("loadlevelfailled"), 0);
    EXPECT_EQ(interstitials(), 1);
}

TEST_F(LevelControllerTest, ConfirmationRunsOnWhenAnEnemyTurnsUpOrHealthDrops) {
    playGreen(1);
    killAll();
    step(frames(1));
    GameObject* late = GameObject::Create("Late");
    late->setTag("Enemy");
    health()->ApplyDamage(60);
    step(frames(1) + 2);
    EXPECT_TRUE(shown("Canvas/cleared"));
    EXPECT_EQ(label(), "1  / 4");
}

TEST_F(LevelControllerTest, RewardAddsFifteenHundredAndSaturatesAtTheTopOfTheRange) {
    struct Case {
        std::optional<int32_t> before;
        int32_t after;
    };
    const Case cases[] = {
        {std::nullopt, 1500},
        {2500, 4000},
        {INT32_MAX - 1500, INT32_MAX},
        {INT32_MAX - 1499, INT32_MAX},  // would wrap round to a negative balance
        {INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before ? std::to_string(*c.before) : "absent");
        if (c.before) engine::prefs().setInt("TotalScore", *c.before);
        playGreen(2);
        clearLevel();
        EXPECT_EQ(stored("TotalScore"), c.after);
    }
}

TEST_F(LevelControllerTest, ClearWritesTheKeyOfEveryModeFieldBelowLevelEight) {
    struct Case {
        int32_t green, snow, desert;
        int scene;
        std::set<std::string> keys;
    };
    const Case cases[] = {
        {1, 0, 0, 1, {"g1"}},
        {0, 7, 0, 7, {"s7"}},
        {0, 0, 4, 4, {"d4"}},
        {8, 0, 0, 8, {}},
        {0, 8, 0, 8, {}},
        {0, 0, 8, 8, {}},
        {2, 5, 0, 5, {"g2", "s5"}},  // two levels chosen: both keys
        {0, 8, 6, 6, {"d6"}},
        {-1, 0, 2, 2, {"d2"}},  // a field outside 1 to 8 writes nothing
        {0, 9, 0, 3, {}},
        {0, 0, 0, 5, {}},  // no level chosen
    };
    // Every integer key other than the balance: a stray key such as "g0" or "s9" shows too.
    auto levelKeys = [] {
        std::set<std::string> out;
        for (const auto& [key, value] : engine::prefs().ints()) {
            if (key == "TotalScore") continue;
            EXPECT_EQ(value, 1) << key;
            out.insert(key);
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.green) + ", " + std::to_string(c.snow) + ", " + std::to_string(c.desert));
        // Every case writes keys of its own, so what is new is what this clear wrote.
        const std::set<std::string> before = levelKeys();
        const int32_t balance = PlayerPrefs::GetInt("TotalScore");
        play(c.green, c.snow, c.desert, c.scene);
        clearLevel();
        std::set<std::string> written;
        for (const std::string& k : levelKeys()) {
            if (!before.count(k)) written.insert(k);
        }
        EXPECT_EQ(written, c.keys);
        EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), balance + 1500) << "a clear pays whatever it unlocks";
    }
}

TEST_F(LevelControllerTest, FailureIsHandledBeforeAClearOfTheSameFrameWhichStillPays) {
    startAds();
    playGreen(3);
    killAll();
    step(1 + frames(Gamecontroller::kConfirmSeconds));
    ASSERT_EQ(logged("clear"), 1);
    Gamecontroller::lvlfailled = true;  // the kit's report lands in the same frame
    step();
    EXPECT_TRUE(shown("Canvas/failed"));
    EXPECT_FALSE(shown("Canvas/cleared"));
    EXPECT_EQ(logged("loadlevelfailled"), 1);
    EXPECT_FALSE(Gamecontroller::lvlfailled);
    EXPECT_EQ(stored("g3"), 1);
    EXPECT_EQ(stored("TotalScore"), 1500);
    EXPECT_FALSE(groupsShown());
    // One result, one advertisement pause.
    step(frames(8));
    EXPECT_EQ(interstitials(), 1);
    EXPECT_EQ(logged("loadlevelfailled"), 1);
}

TEST_F(LevelControllerTest, DeathThroughTheKitShowsTheFailedPanelOnce) {
    playGreen(4);
    health()->ApplyDamage(1000);
    step(frames(PlayerHealth::kReportDelay) + 2);
    EXPECT_TRUE(shown("Canvas/failed"));
    EXPECT_TRUE(shown("Canvas/adLoading"));
    EXPECT_FALSE(groupsShown());
    EXPECT_FALSE(Gamecontroller::lvlfailled) << "handled once, then cleared";
    // The fade reports again when it ends; the panel is up already.
    step(frames(4));
    EXPECT_EQ(logged("loadlevelfailled"), 1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(health()->fadeObject(), nullptr);
}

TEST_F(LevelControllerTest, LastEnemyGoingWithAnEmptyHealthBarIsNoClear) {
    playGreen(6);
    health()->ApplyDamage(100);
    step();  // the bar shows 0 from this frame
    ASSERT_EQ(gc()->healthbar->fillAmount(), 0);
    killAll();
    step(frames(Gamecontroller::kConfirmSeconds + 1));
    EXPECT_EQ(logged("clear"), 0);
    EXPECT_FALSE(shown("Canvas/cleared"));
    EXPECT_TRUE(shown("Canvas/failed"));
    EXPECT_EQ(stored("g6"), std::nullopt);
    EXPECT_EQ(stored("TotalScore"), std::nullopt);
}

// The sequences run after the per-frame steps: a grenade's fuse that takes the last enemy
// and an enemy's burst that kills the player in that same frame fail the level.
TEST_F(LevelControllerTest, DeathAndLastKillInOneFramesSequencesFailTheLevel) {
    playGreen(1);
    health()->ApplyDamage(90);
    step();
    std::vector<GameObject*> enemies = GameObject::FindGameObjectsWithTag("Enemy");
    ASSERT_GE(enemies.size(), 2u);
    GameObject* last = enemies.back();
    enemies.pop_back();
    for (GameObject* e : enemies) e->GetComponent<DamageReceiver>()->Kill();
    step();

    // The last enemy's gun shoots from a muzzle in front of the player: two shots of 5, the
    // second one a fire interval after the first, between two frames.
    const Transform& player = health()->transform();
    GameObject* muzzle = GameObject::Create("Muzzle");
    muzzle->transform().setPosition(player.position() + player.forward() * 1.5f);
    NPCAttack* gun = last->GetComponent<NPCAttack>();
    gun->muzzle = &muzzle->transform();
    gun->SetAimPoint(player.position());
    gun->inaccuracy = 0;
    gun->damage = 5;
    gun->burstShots = 2;
    gun->fireRate = 0.105f;
    ASSERT_EQ(gun->Fire(), NPCAttack::FireResult::Started);
    ASSERT_FLOAT_EQ(health()->hitPoints, 5);
    // A grenade at the enemy's feet whose fuse, started in the next frame, ends in the frame
    // of the second shot. The shot waits longer, so it goes first and the gun is still there.
    GameObject* g = GameObject::Create("Grenade");
    g->transform().setPosition(last->transform().position());
    auto* grenade = g->AddComponent<ThrownGrenade>();
    grenade->fuseTime = gun->fireRate - 1.0f / kFps;
    grenade->damageMask = LayerMask::bit(LayerMask::kEnemies);
    grenade->blastRadius = 3;
    grenade->damage = 1000;

    // Both go when their sequences resume; the kill removes the enemy at once.
    const Ref<GameObject> lastEnemy = last;
    int n = 0;
    while (lastEnemy.get() && lastEnemy->activeInHierarchy() && n++ < frames(1)) {
        ASSERT_FALSE(health()->dead());
        step();
    }
    ASSERT_TRUE(!lastEnemy.get() || !lastEnemy->activeInHierarchy()) << "the blast took the last enemy";
    ASSERT_TRUE(health()->dead()) << "the shot and the blast land in one frame";

    step(frames(Gamecontroller::kConfirmSeconds + 1));
    EXPECT_EQ(logged("clear"), 0);
    EXPECT_TRUE(shown("Canvas/failed"));
    EXPECT_FALSE(shown("Canvas/cleared"));
    EXPECT_EQ(stored("g1"), std::nullopt);
    EXPECT_EQ(stored("TotalScore"), std::nullopt);
}

TEST_F(LevelControllerTest, RestartAfterAClearPlaysTheSameLevelAndPaysAgain) {
    playGreen(3);
    clearLevel();
    ASSERT_EQ(stored("TotalScore"), 1500);
    tap("restart");  // on the cleared panel; the reload lands at the end of this frame
    EXPECT_EQ(LevelSelection::Gareen, 3);
    step();
    EXPECT_EQ(label(), "6  / 6");
    EXPECT_TRUE(groupsShown());
    clearLevel();
    EXPECT_EQ(stored("TotalScore"), 3000);
    EXPECT_EQ(stored("g3"), 1);
}

TEST_F(LevelControllerTest, PauseFreezesAtOnceAndItsAdPauseRunsOnTheRealClock) {
    startAds();
    playGreen(2);
    tap("pausebtn");
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(shown("Canvas/paused"));
    EXPECT_TRUE(shown("Canvas/adLoading"));
    EXPECT_FALSE(groupsShown());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0) << "frozen at the press";

    // The waits of the ad pause count real time: the game is frozen all along.
    step(frames(Gamecontroller::kAdLeadSeconds) - 1);
    EXPECT_EQ(interstitials(), 0);
    step();
    EXPECT_EQ(interstitials(), 1);
    EXPECT_TRUE(shown("Canvas/adLoading"));
    step(frames(Gamecontroller::kAdTrailSeconds));
    EXPECT_FALSE(shown("Canvas/adLoading"));
    EXPECT_EQ(bannersShown(), (std::vector<bool>{true, true, true, false}));
    EXPECT_TRUE(shown("Canvas/paused"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(logged("loadlevelfailled") + logged("clear"), 0);
}

// An enemy at close range shooting the player: over the 2.3 s of the ad pause it hits a
// player who plays on, and not one who has paused.
class PauseUnderFireTest : public LevelControllerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PauseUnderFireTest, NoEnemyShootsAPausedPlayer) {
    const bool pause = GetParam();
    startAds();
    playGreen(1);
    std::vector<GameObject*> enemies = GameObject::FindGameObjectsWithTag("Enemy");
    ASSERT_FALSE(enemies.empty());
    const Transform& player = health()->transform();
    for (GameObject* e : enemies) e->transform().setPosition(player.position() + player.forward() * 6.0f);
    int n = 0;
    while (health()->hitPoints == 100 && n++ < frames(15)) step();
    ASSERT_LT(health()->hitPoints, 100) << "the enemies are shooting";
    ASSERT_FALSE(health()->dead());

    if (pause) tap("pausebtn");
    const float before = health()->hitPoints;
    step(frames(Gamecontroller::kAdLeadSeconds + Gamecontroller::kAdTrailSeconds));
    if (pause) {
        EXPECT_FLOAT_EQ(health()->hitPoints, before);
        EXPECT_EQ(interstitials(), 1) << "the pause still shows its ad";
    } else {
        EXPECT_LT(health()->hitPoints, before) << "they would have hit it";
    }
}

INSTANTIATE_TEST_SUITE_P(PlayedOnOrPaused, PauseUnderFireTest, ::testing::Values(false, true));

TEST_F(LevelControllerTest, AResumeDuringTheAdPauseStands) {
    startAds();
    playGreen(2);
    AdsManager::Instance()->ShowBanner_TopLeft();
    AdsManager::Instance()->ShowBanner_BottomLeft();
    tap("pausebtn");
    step(frames(1));
    tap("resume");  // the overlay lets the finger through
    EXPECT_EQ(clicks(), 2);
    EXPECT_FALSE(shown("Canvas/paused"));
    EXPECT_FALSE(shown("Canvas/adLoading"));
    EXPECT_TRUE(groupsShown());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(bannersShown(), (std::vector<bool>{false, true, false, false}));

    // Past the end of the ad pause: the game runs on as the player left it.
    step(frames(Gamecontroller::kAdLeadSeconds + Gamecontroller::kAdTrailSeconds));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(shown("Canvas/paused"));
    EXPECT_FALSE(shown("Canvas/adLoading"));
    EXPECT_TRUE(groupsShown());
    EXPECT_EQ(interstitials(), 0) << "no interstitial over a running game";
    EXPECT_EQ(bannersShown(), (std::vector<bool>{false, true, false, false}));

    // A pause after the resume runs its own ad pause in full.
    tap("pausebtn");
    step(frames(Gamecontroller::kAdLeadSeconds + Gamecontroller::kAdTrailSeconds));
    EXPECT_EQ(interstitials(), 1);
    EXPECT_TRUE(shown("Canvas/paused"));
    EXPECT_FALSE(shown("Canvas/adLoading"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
}

TEST_F(LevelControllerTest, EveryPauseRunsItsOwnAdPauseAndTheResultStillGetsOne) {
    startAds();
    playGreen(2);
    const int requests = adNetworks().interstitialRequests();
    tap("pausebtn");
    tap("resume");
    tap("pausebtn");  // again, while the first pause's advertisement is still being prepared
    step(frames(Gamecontroller::kAdLeadSeconds + Gamecontroller::kAdTrailSeconds));
    EXPECT_EQ(adNetworks().interstitialRequests() - requests, 1) << "the resumed pause gave its ad up";
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    gc()->pausebtn();  // no guard: a press on the pause panel runs an ad pause of its own
    step(frames(Gamecontroller::kAdLeadSeconds + Gamecontroller::kAdTrailSeconds));
    EXPECT_EQ(adNetworks().interstitialRequests() - requests, 2);

    // The result still gets its own advertisement pause, on game time.
    tap("resume");
    clearLevel();
    EXPECT_TRUE(shown("Canvas/cleared"));
    EXPECT_TRUE(shown("Canvas/adLoading"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "behind the result the game runs until its ad is up";
    step(frames(Gamecontroller::kAdLeadSeconds + Gamecontroller::kAdTrailSeconds) + 1);
    EXPECT_EQ(adNetworks().interstitialRequests() - requests, 3);
    EXPECT_FALSE(shown("Canvas/adLoading"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
}

struct LeaveCase {
    void (Gamecontroller::*op)();
    const char* name;
    const char* scene;
    bool fieldsKept;  // restart only; nor does it touch the banners
    float timeScale;  // from 0
};

// One game per case: the requested scene is never loaded, what it holds is not this test's.
class LeaveTest : public LevelControllerTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTest, ClicksRequestsTheSceneAndClearsTheModeFieldsExceptOnRestart) {
    const LeaveCase& c = GetParam();
    startAds();
    play(0, 7, 0, 7);
    AdsManager::Instance()->ShowBanner_BottomLeft();
    Time::setTimeScale(0);
    (gc()->*c.op)();
    EXPECT_EQ(clicks(), 1);
    ASSERT_TRUE(rt().scenes.hasPending());
    EXPECT_EQ(rt().scenes.pendingName(), c.scene);
    EXPECT_EQ(LevelSelection::snow, c.fieldsKept ? 7 : 0);
    EXPECT_EQ(LevelSelection::Gareen, 0);
    EXPECT_EQ(LevelSelection::desert, 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), c.timeScale);
    EXPECT_EQ(banner(MobileAds::AdPosition::BottomLeft).shown, c.fieldsKept) << "leaving hides it";
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, LeaveTest,
    ::testing::Values(LeaveCase{&Gamecontroller::next, "next", "Levels", false, 0},  // the level list resets it
                      LeaveCase{&Gamecontroller::home, "home", "Startmenu", false, 1},
                      LeaveCase{&Gamecontroller::restart, "restart", "lv-7", true, 1}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

TEST_F(LevelControllerTest, SettingsFreezesAndOkResumesWithoutAClick) {
    playGreen(1);
    gc()->Settings();
    EXPECT_FALSE(groupsShown());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    gc()->Ok();
    EXPECT_TRUE(groupsShown());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(clicks(), 0);
}

// Every level scene, as the generator wrote it: buttons wired to the operation they are
// named after, fields on the objects of their names, the kit's health bar shared with the
// controller and the total right for every mode.
// A killed enemy's body falls from standing to lying on its back, its gun dropping to the
// ground, in under a second; the fallen pose is the one the level wrote.
TEST_F(LevelControllerTest, AKilledEnemyFallsFromStandingToWhereItLies) {
    playGreen(1);
    const auto enemies = GameObject::FindGameObjectsWithTag("Enemy");
    ASSERT_FALSE(enemies.empty());
    GameObject* body = enemies.front()->GetComponent<DamageReceiver>()->Kill();
    ASSERT_NE(body, nullptr);
    Transform* lying = body->transform().Find("Corpse/Body");
    Transform* gun = body->transform().Find("Corpse/Gun");
    ASSERT_TRUE(lying && gun);
    // Where the fall ends: written in the scene, read before the clip has moved them.
    const Quaternion down = lying->localRotation();
    const Vector3 dropped = gun->localPosition();
    step();
    EXPECT_GT(Quaternion::Angle(lying->localRotation(), down), 75) << "still nearly upright";
    EXPECT_GT(gun->localPosition().y, 0.9f) << "the gun still in the hands";
    step(20);
    const float halfway = Quaternion::Angle(lying->localRotation(), down);
    EXPECT_GT(halfway, 10);
    EXPECT_LT(halfway, 80) << "on the way down";
    step(60);
    EXPECT_LT(Quaternion::Angle(lying->localRotation(), down), 0.5f);
    EXPECT_NEAR(lying->localPosition().y, 0.16f, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(gun->localPosition(), dropped), 0, 1e-3f);
}

TEST_F(LevelControllerTest, SceneButtonsPanelsAndEnemiesMatchTheController) {
    for (int level = 1; level <= 8; ++level) {
        SCOPED_TRACE(level);
        loadLevel(0, 0, 0, level);
        Gamecontroller* g = at("Gamecontroller")->GetComponent<Gamecontroller>();
        ASSERT_NE(g, nullptr);

        std::set<std::string> ops;
        for (Transform* root : rt().world.roots()) {
            for (Button* b : root->gameObject()->GetComponentsInChildren<Button>(true)) {
                const std::string& name = b->gameObject()->name();
                ASSERT_EQ(b->onClick.size(), 1u) << name;
                const Binding& bind = b->onClick[0];
                // The touch controls' weapon buttons belong to the weapon selector.
                if (bind.component == "WeaponSelector") continue;
                EXPECT_EQ(bind.target.get(), g->gameObject()) << name;
                EXPECT_EQ(bind.component, "Gamecontroller") << name;
                EXPECT_EQ(bind.op, name);
                ops.insert(bind.op);
            }
        }
        EXPECT_EQ(ops, (std::set<std::string>{"pausebtn", "resume", "restart", "next", "home"}));

        const std::pair<const Ref<GameObject>*, const char*> named[] = {
            {&g->cleared, "cleared"}, {&g->failed, "failed"}, {&g->paused, "paused"}, {&g->adLoading, "adLoading"},
            {&g->G11, "G11"}, {&g->G22, "G22"}, {&g->G33, "G33"}, {&g->G44, "G44"}, {&g->G55, "G55"}};
        for (const auto& [ref, name] : named) {
            ASSERT_TRUE(*ref) << name;
            EXPECT_EQ((*ref)->name(), name);
        }
        ASSERT_TRUE(g->rs && g->remaining_enemy && g->LevelScore && g->healthbar);
        EXPECT_EQ(g->LevelScore->gameObject()->transform().parent()->gameObject(), g->cleared.get());
        EXPECT_EQ(health()->healthImage.get(), g->healthbar.get());
        ASSERT_NE(g->click, nullptr);
        EXPECT_EQ(g->click->name, "click");
        ASSERT_NE(at("Click"), nullptr);
        EXPECT_NE(at("Click")->GetComponent<AudioSource>(), nullptr);

        for (const char* env : {"GreenScene", "snowScene", "DesertScene"}) {
            int enemies = 0;
            for (DamageReceiver* d : at(env)->GetComponentsInChildren<DamageReceiver>(true)) {
                EXPECT_EQ(d->gameObject()->tag(), "Enemy");
                ASSERT_TRUE(d->deadReplacement);
                EXPECT_EQ(d->deadReplacement->tag(), "Untagged");
                // A spawner's template stays switched off; its copies count once they exist.
                if (d->gameObject()->activeSelf()) ++enemies;
            }
            for (NPCSpawner* s : at(env)->GetComponentsInChildren<NPCSpawner>(true)) {
                ASSERT_TRUE(s->NPCPrefab);
                EXPECT_FALSE(s->NPCPrefab->activeSelf());
                enemies += s->spawnAtStart;
            }
            EXPECT_EQ(enemies, g->total) << env;
            EXPECT_EQ(g->total, enemiesAt(level));
        }
    }
}

}  // namespace

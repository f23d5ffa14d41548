// The level selection screen in the real "Levels" scene: unlocking, the mode panels, the
// level buttons with their advertisement sequence, the way back and the store link.

#include "levels/level_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "levels/screen_fixture.h"
#include "platform/audio.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "platform/time.h"
#include "play/gamecontroller.h"

namespace {

// Ties together the names one mode goes by in the scene and in the saved keys. For green level 4
// the button is Canvas/greenPanel/Green4, the overlay that locks it is Canvas/greenPanel/g4, and
// the key that lifts the overlay is "g3", one number lower.
struct ModeInfo {
    const char* button;  // mode button op
    const char* panel;
    const char* levelPrefix;
    char letter;  // of keys and overlays
};

// Loops take these entries by reference, because the mode panel test tells the open mode from the
// others by the address of its entry.
const ModeInfo kModes[] = {
    {"greenLevelSelection", "greenPanel", "Green", 'g'},
    {"snowLevelSelection", "snowPanel", "Snow", 's'},
    {"desertLevelSelection", "desertPanel", "Desert", 'd'},
};

std::string panelPath(const ModeInfo& m) { return std::string("Canvas/") + m.panel; }
// The path is joined from left to right, so the letter is appended to a string as a character.
// Grouped with the number first, it would be added as an integer.
std::string overlayPath(const ModeInfo& m, int level) {
    return panelPath(m) + "/" + m.letter + std::to_string(level);
}
std::string levelPath(const ModeInfo& m, int level) {
    return panelPath(m) + "/" + m.levelPrefix + std::to_string(level);
}

// These statics outlive both a scene and a test. They are cleared before and after each test, so a
// choice or arrival flag from one case cannot steer the start-up of the next.
void resetStatics() {
    AdsManager::isInitialized = false;
    LevelSelection::Gareen = 0;
    LevelSelection::snow = 0;
    LevelSelection::desert = 0;
    Gamecontroller::fromGreen = false;
    Gamecontroller::fromDesert = false;
    Gamecontroller::fromSnow = false;
}

class LevelSelectionTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        resetStatics();
    }
    void TearDown() override {
        resetStatics();
        ScreenTest::TearDown();
    }
    // Whatever start-up is to see, such as saved keys, arrival flags or the time scale, must be
    // set before this call, since the step here already runs it.
    void openLevels() {
        load("Levels");
        step();  // start-up
    }
    LevelSelection* screen() { return LevelSelection::Instance(); }
};

// Unlocking: which keys open which levels.

struct UnlockCase {
    const char* name;
    // Written to the preferences before the scene opens. A key carries the number of the level
    // below the one it opens, so {"g3", 1} goes with overlay "g4".
    std::map<std::string, int32_t> keys;
    std::vector<std::string> opened;  // overlays hidden, e.g. "g4"
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }

class UnlockTest : public LevelSelectionTest, public ::testing::WithParamInterface<UnlockCase> {};

// Goes through the overlays of levels 2 to 8 in all three modes, not just the expected ones, so a
// key that opens one level too many fails as well. Level 1 has no overlay and is left out.
TEST_P(UnlockTest, OverlaysHideOnlyForKeysHoldingExactlyOne) {
    for (const auto& [key, value] : GetParam().keys) PlayerPrefs::SetInt(key, value);
    openLevels();
    for (const ModeInfo& m : kModes) {
        for (int level = 2; level <= 8; ++level) {
            const std::string name = std::string(1, m.letter) + std::to_string(level);
            const bool opened = std::find(GetParam().opened.begin(), GetParam().opened.end(), name) !=
                                GetParam().opened.end();
            GameObject* overlay = object(overlayPath(m, level));
            ASSERT_NE(overlay, nullptr) << name;
            // Reads the overlay's own flag, since the mode panels are still closed here and
            // nothing inside them would count as shown.
            EXPECT_EQ(overlay->activeSelf(), !opened) << name;
        }
    }
}

// The case name becomes the suffix of the test name, so it has to be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, UnlockTest,
    ::testing::Values(UnlockCase{"FirstRun", {}, {}},
                      UnlockCase{"FirstThreeGreen", {{"g1", 1}, {"g2", 1}, {"g3", 1}}, {"g2", "g3", "g4"}},
                      UnlockCase{"KeyOpensOnlyTheNextLevel", {{"g3", 1}}, {"g4"}},
                      UnlockCase{"ValueTwo", {{"g3", 2}}, {}},
                      UnlockCase{"ValueMinusOne", {{"g3", -1}}, {}},
                      UnlockCase{"ValueZero", {{"s1", 0}}, {}},
                      UnlockCase{"LastSnow", {{"s7", 1}}, {"s8"}},
                      UnlockCase{"FirstDesert", {{"d1", 1}}, {"d2"}},
                      // The eighth key opens nothing: there is no ninth level.
                      UnlockCase{"EighthKey", {{"g8", 1}, {"d8", 1}}, {}},
                      // Float values under the same names are another store entry.
                      UnlockCase{"AllModes", {{"g7", 1}, {"s4", 1}, {"d6", 1}}, {"g8", "s5", "d7"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(LevelSelectionTest, FloatUnderAnUnlockNameOpensNothing) {
    // If the float were read as the integer key, the value 1 would lift the overlay of the second
    // snow level.
    PlayerPrefs::SetFloat("s1", 1.0f);  // a layout scale shares the name
    openLevels();
    EXPECT_TRUE(object("Canvas/snowPanel/s2")->activeSelf());
}

// The keys are looked at again after start-up, so a key stored while the screen is open takes
// effect within one frame, without reloading the scene.
TEST_F(LevelSelectionTest, KeyWrittenWhileOnTheScreenOpensTheLevelNextFrame) {
    openLevels();
    EXPECT_TRUE(object("Canvas/greenPanel/g5")->activeSelf());
    PlayerPrefs::SetInt("g4", 1);
    step();
    EXPECT_FALSE(object("Canvas/greenPanel/g5")->activeSelf());
}

// Every overlay lies over its button, so a finger on a locked level hits the overlay.
TEST_F(LevelSelectionTest, OverlaysCoverTheirButtons) {
    openLevels();
    for (const ModeInfo& m : kModes) {
        // The panel has to be open for the hit test to find anything in it, and it is closed again
        // at the end of the pass so that the next mode button can be reached.
        tap(std::string("Canvas/modeChoice/") + m.button);
        ASSERT_TRUE(shown(panelPath(m))) << m.panel;
        for (int level = 1; level <= 8; ++level) {
            GameObject* hit = rt().ui.hitTest(centre(levelPath(m, level)));
            // Level 1 is open from the start, so the tap must land on the button itself. From
            // level 2 on the overlay must take it.
            GameObject* want = object(level == 1 ? levelPath(m, level) : overlayPath(m, level));
            EXPECT_EQ(hit, want) << m.levelPrefix << level << " hit " << (hit ? hit->path() : "nothing");
        }
        tap(panelPath(m) + "/BackToMode");
    }
}

// The same tap is made twice. At first it lands on the overlay, so no level is recorded and no ad
// screen appears; once "g1" is stored it reaches the button and records level 2.
TEST_F(LevelSelectionTest, LockedLevelCannotBeTappedUntilUnlocked) {
    openLevels();
    tap("Canvas/modeChoice/greenLevelSelection");
    tap("Canvas/greenPanel/Green2");
    EXPECT_EQ(LevelSelection::Gareen, 0);
    EXPECT_FALSE(shown("Canvas/adLoading"));

    PlayerPrefs::SetInt("g1", 1);
    // Gives the unlock pass a frame to hide the overlay; without it the second tap would still hit
    // the overlay.
    step();
    tap("Canvas/greenPanel/Green2");
    EXPECT_EQ(LevelSelection::Gareen, 2);
    EXPECT_TRUE(shown("Canvas/adLoading"));
}

// Mode choice and panels.

TEST_F(LevelSelectionTest, ModeButtonOpensOnlyItsPanelAndBackToModeClosesIt) {
    openLevels();
    for (const ModeInfo& m : kModes) {
        // Counted afresh for each mode: opening the panel adds one click and going back adds the
        // second.
        const int before = clicks();
        tap(std::string("Canvas/modeChoice/") + m.button);
        for (const ModeInfo& other : kModes) EXPECT_EQ(shown(panelPath(other)), &other == &m) << m.button;
        EXPECT_EQ(clicks(), before + 1) << m.button;

        tap(panelPath(m) + "/BackToMode");
        for (const ModeInfo& other : kModes) EXPECT_FALSE(shown(panelPath(other))) << m.button;
        EXPECT_EQ(clicks(), before + 2) << m.button;
    }
}

// The snow panel is switched on directly, so no mode button has recorded a choice. The call must
// then neither close that panel nor open the green one.
TEST_F(LevelSelectionTest, NextToLevelWithoutAModeChangesNothing) {
    openLevels();
    object("Canvas/snowPanel")->SetActive(true);
    screen()->NextToLevel();
    EXPECT_TRUE(shown("Canvas/snowPanel"));
    EXPECT_FALSE(shown("Canvas/greenPanel"));
}

// The flags say which mode was played last. More than one may be set, and then the order in which
// the panels are opened decides which stays.
struct ArrivalCase {
    const char* name;
    bool fromGreen, fromDesert, fromSnow;
    const char* panel;  // open at start-up, or null for the mode choice
};

void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }

class ArrivalTest : public LevelSelectionTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(ArrivalTest, ReopensThePanelOfTheModePlayedLast) {
    const ArrivalCase& c = GetParam();
    Gamecontroller::fromGreen = c.fromGreen;
    Gamecontroller::fromDesert = c.fromDesert;
    Gamecontroller::fromSnow = c.fromSnow;
    // What a level leaves behind: a chosen level and a frozen game.
    LevelSelection::Gareen = 3;
    LevelSelection::snow = 2;
    LevelSelection::desert = 7;
    // Start-up has to set the scale back to 1, because the wait before a level runs in scaled time
    // and would otherwise not end.
    Time::setTimeScale(0);
    openLevels();

    EXPECT_EQ(LevelSelection::Instance(), object("LevelSelection")->GetComponent<LevelSelection>());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(LevelSelection::Gareen, 0);
    EXPECT_EQ(LevelSelection::snow, 0);
    EXPECT_EQ(LevelSelection::desert, 0);
    for (const ModeInfo& m : kModes) {
        // The null check comes first because building a std::string from a null pointer is
        // undefined.
        const bool expected = c.panel && std::string(c.panel) == m.panel;
        EXPECT_EQ(shown(panelPath(m)), expected) << m.panel;
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, ArrivalTest,
                         ::testing::Values(ArrivalCase{"FromMenu", false, false, false, nullptr},
                                           ArrivalCase{"FromGreen", true, false, false, "greenPanel"},
                                           ArrivalCase{"FromSnow", false, false, true, "snowPanel"},
                                           ArrivalCase{"FromDesert", false, true, false, "desertPanel"},
                                           // Desert, then Green, then Snow: the last one opened wins.
                                           ArrivalCase{"AllSet", true, true, true, "snowPanel"},
                                           ArrivalCase{"DesertAndGreen", true, true, false, "greenPanel"}),
                         [](const auto& info) { return info.param.name; });

// Level buttons and the gameplay sequence.

// The bottom banner at that corner, shown or not.
bool bottomBannerShown(const engine::Runtime& rt, MobileAds::AdPosition corner) {
    // Destroyed banners stay in the list and are passed over. The first live one at the corner
    // gives the answer, and a corner without one counts as not shown.
    for (const auto& b : rt.service<adsdk::AdNetworks>().banners()) {
        if (b.position == corner && !b.destroyed) return b.shown;
    }
    return false;
}

TEST_F(LevelSelectionTest, LevelButtonRecordsTheChoiceAndLoadsItsLevelAfterTheAd) {
    PlayerPrefs::SetInt("g2", 1);
    openLevels();
    AdsManager* ads = AdsManager::Instance();
    // The unit ids and the consent are in place before the networks are initialised, so that the
    // first interstitial can load during the 90 frames that follow.
    ads->AdmobIntersID = adNetworks().config().testIds.at("interstitial");
    ads->AdmobBannerID3 = adNetworks().config().testIds.at("bottomBannerLeft");
    ads->AdmobBannerID4 = adNetworks().config().testIds.at("bottomBannerRight");
    PlayerPrefs::SetInt("permission", 1);  // the networks start only after the consent
    ads->InitializeAds();
    step(90);  // the first interstitial loads
    // Hidden first, so that finding both banners shown at the end proves that the level sequence
    // brought them back.
    ads->HideAdmobBanner_BottomLeft();
    ads->HideAdmobBanner_BottomRight();
    // Taken after the first interstitial has loaded, so the one extra request checked at the end
    // belongs to the sequence.
    const int requests = adNetworks().interstitialRequests();
    tap("Canvas/modeChoice/greenLevelSelection");
    const int before = clicks();
    tap("Canvas/greenPanel/Green3");
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(LevelSelection::Gareen, 3);
    EXPECT_EQ(LevelSelection::snow, 0);
    EXPECT_TRUE(shown("Canvas/adLoading"));
    EXPECT_FALSE(shown("Canvas/loading"));

    // 2 s, then the interstitial, 0.1 s more, then the loading screen and the level.
    int frames = 0;
    // The limit of 600 frames, ten seconds, ends the loop if the level is not loaded. The expected
    // 2.1 s is 126 frames, and the check below allows two frames either way.
    while (scene() == "Levels" && frames < 600) {
        EXPECT_TRUE(shown("Canvas/adLoading"));
        step();
        ++frames;
    }
    EXPECT_EQ(scene(), "lv-3");
    EXPECT_NEAR(frames / 60.0, 2.1, 2.0 / 60);
    EXPECT_EQ(LevelSelection::Gareen, 3);
    EXPECT_EQ(adNetworks().interstitialShows(), 1);
    EXPECT_EQ(adNetworks().interstitialRequests(), requests + 1);
    EXPECT_TRUE(bottomBannerShown(rt(), MobileAds::AdPosition::BottomLeft));
    EXPECT_TRUE(bottomBannerShown(rt(), MobileAds::AdPosition::BottomRight));
}

TEST_F(LevelSelectionTest, LoadingScreenShowsBeforeTheLevelLoads) {
    openLevels();
    screen()->Desert1();
    // 2.1 s is 126 frames, so this stops after 125, with the load still to come. The two steps
    // below cover the frame in which it happens.
    step(static_cast<int>(2.1 * 60) - 1);
    ASSERT_EQ(scene(), "Levels");
    // The frame in which the sequence ends shows the loading screen in place of the ad
    // overlay; the load follows at its end.
    bool loadingSeen = false;
    // The loading screen has to be caught during the frame itself, because by the time the step
    // returns the scene may already have changed. The probe looks in the draw phase, before the
    // load takes effect.
    const engine::StepId probe = probeAt(engine::Phase::Draw, [&] {
        loadingSeen = loadingSeen || (shown("Canvas/loading") && !shown("Canvas/adLoading"));
    });
    step(2);
    // The probe holds a reference to a local variable, so it is removed before the test returns.
    rt().phases().remove(probe);
    EXPECT_TRUE(loadingSeen);
    EXPECT_EQ(scene(), "lv-1");
    EXPECT_EQ(LevelSelection::desert, 1);
}

// Calls each level operation by its registered name, without the scene's buttons. No frame is
// stepped inside the loop, so none of the 24 sequences gets as far as loading a level.
TEST_F(LevelSelectionTest, AllTwentyFourLevelButtonsSetTheirModeAndLevel) {
    openLevels();
    const auto* type = TypeRegistry::instance().find("LevelSelection");
    ASSERT_NE(type, nullptr);
    for (const ModeInfo& m : kModes) {
        for (int level = 1; level <= 8; ++level) {
            resetStatics();
            const OpInfo* op = type->op(m.levelPrefix + std::to_string(level));
            ASSERT_NE(op, nullptr) << m.levelPrefix << level;
            op->call(screen(), {});
            const int32_t got = m.letter == 'g' ? LevelSelection::Gareen
                                : m.letter == 's' ? LevelSelection::snow
                                                  : LevelSelection::desert;
            EXPECT_EQ(got, level) << m.levelPrefix << level;
            // Together with the check above, this shows that the other two modes stayed at 0.
            EXPECT_EQ(LevelSelection::Gareen + LevelSelection::snow + LevelSelection::desert, level);
        }
    }
}

// Through the scene: each of the 24 buttons is bound to its own mode and level.
TEST_F(LevelSelectionTest, EveryLevelButtonOfTheSceneRecordsItsOwnLevel) {
    for (const ModeInfo& m : kModes) {
        // Keys 1 to 7 open levels 2 to 8, which makes all eight buttons of the mode reachable.
        for (int n = 1; n < 8; ++n) PlayerPrefs::SetInt(std::string(1, m.letter) + std::to_string(n), 1);
    }
    openLevels();
    step();  // the unlock pass has lifted every overlay
    for (const ModeInfo& m : kModes) {
        tap(std::string("Canvas/modeChoice/") + m.button);
        for (int level = 1; level <= 8; ++level) {
            // Cleared before each tap, so a button that records nothing cannot pass on the value
            // left by the one before it.
            LevelSelection::Gareen = LevelSelection::snow = LevelSelection::desert = 0;
            tap(levelPath(m, level));
            const int32_t got = m.letter == 'g' ? LevelSelection::Gareen
                                : m.letter == 's' ? LevelSelection::snow
                                                  : LevelSelection::desert;
            EXPECT_EQ(got, level) << m.levelPrefix << level;
            EXPECT_EQ(LevelSelection::Gareen + LevelSelection::snow + LevelSelection::desert, level);
            object("Canvas/adLoading")->SetActive(false);  // it takes every tap while it shows
        }
        tap(panelPath(m) + "/BackToMode");
    }
    // Each tap starts a sequence of its own. Had the first one run out during the loop, its load
    // would have replaced the scene and the remaining taps would have found no buttons.
    EXPECT_EQ(scene(), "Levels");  // all within the first press's 2 s
}

TEST_F(LevelSelectionTest, SequenceWaitsInScaledTime) {
    openLevels();
    screen()->Green1();
    Time::setTimeScale(0);
    // 300 frames are five seconds, more than twice the whole wait, yet at scale 0 none of it
    // counts. The 130 frames after the scale returns to 1 cover the full 126.
    step(300);
    EXPECT_EQ(scene(), "Levels");
    Time::setTimeScale(1);
    step(130);
    EXPECT_EQ(scene(), "lv-1");
}

// A host that survives scene loads, so both sequences of two quick presses run to the end.
class SurvivingScreenTest : public LevelSelectionTest {
protected:
    // Builds the component on an object of its own instead of opening the scene. The clip and the
    // sound object are assigned before the step, so they are in place when start-up runs.
    void SetUp() override {
        LevelSelectionTest::SetUp();
        GameObject* host = make("Host");
        host->AddComponent<AudioSource>();
        selection_ = host->AddComponent<LevelSelection>();
        selection_->click = rt().assets.clip("click");
        selection_->ausioSource = host;
        GameObject::DontDestroyOnLoad(host);
        step();
    }
    LevelSelection* selection_ = nullptr;
};

// Green3 is pressed at 0 s and Snow5 at 0.5 s. When the first sequence ends, at about 2.1 s, the
// snow choice is already 5, so it asks for lv-5 too; the second does the same at about 2.6 s. The
// second press leaves the green choice at 3.
TEST_F(SurvivingScreenTest, TwoQuickPressesBothLoadTheLevelPressedLast) {
    std::vector<std::string> requests;
    const engine::StepId probe = probeAt(engine::Phase::Draw, [&] {
        if (rt().scenes.hasPending()) requests.push_back(rt().scenes.pendingName());
    });
    const int interstitials = adNetworks().interstitialRequests();
    selection_->Green3();
    step(30);  // half a second later
    selection_->Snow5();
    // With the half second before it this makes 3.5 s, enough for the later sequence to finish at
    // about 2.6 s.
    step(3 * 60);
    rt().phases().remove(probe);

    EXPECT_EQ(requests, (std::vector<std::string>{"lv-5", "lv-5"}));
    EXPECT_EQ(adNetworks().interstitialRequests(), interstitials + 2);  // one interstitial each
    EXPECT_EQ(scene(), "lv-5");
    EXPECT_EQ(LevelSelection::Gareen, 3);
    EXPECT_EQ(LevelSelection::snow, 5);
}

TEST_F(SurvivingScreenTest, BackKeyHeldRequestsTheShopAndClicksEveryFrame) {
    // Each request is recorded and then turned into a load of a screen that ignores the
    // back key, standing in for a load that has not taken effect yet.
    std::vector<std::string> requests;
    const engine::StepId probe = probeAt(engine::Phase::Draw, [&] {
        if (!rt().scenes.hasPending()) return;
        requests.push_back(rt().scenes.pendingName());
        rt().scenes.request("GunPreview");
    });
    const int before = clicks();
    holdBack(3);
    // One more frame after the hold; the counts below must still be three requests and three
    // clicks.
    step();
    rt().phases().remove(probe);
    EXPECT_EQ(requests, (std::vector<std::string>(3, "GunSelection")));
    EXPECT_EQ(clicks(), before + 3);
}

// Leaving.

TEST_F(LevelSelectionTest, BackKeyOnTheScreenLeadsToTheShop) {
    openLevels();
    const int before = clicks();
    holdBack(1);
    EXPECT_EQ(scene(), "GunSelection");
    EXPECT_EQ(clicks(), before + 1);
}

TEST_F(LevelSelectionTest, BackButtonLeadsToTheShop) {
    openLevels();
    const int before = clicks();
    tap("Canvas/modeChoice/back");
    EXPECT_EQ(scene(), "GunSelection");
    EXPECT_EQ(clicks(), before + 1);
}

TEST_F(LevelSelectionTest, AdButtonOpensTheSiblingGamesStorePage) {
    openLevels();
    tap("Canvas/modeChoice/Ad");
    ASSERT_EQ(rt().app.openedUrls().size(), 1u);
    // Compared with the configured link of that name, so the test holds when the address in the
    // configuration changes.
    EXPECT_EQ(rt().app.openedUrls()[0], rt().app.link("siblingGameOne"));
}

TEST_F(LevelSelectionTest, AdRefusesAddressesThatAreNotWebPages) {
    openLevels();
    for (const char* link : {"ftp://example.org/game", "file:///etc/passwd", "javascript:alert(1)", ""}) {
        // Empties the log before each link, so a warning found below was raised by this link and
        // not by an earlier one.
        rt().log.take();
        screen()->Ad(link);
        EXPECT_TRUE(rt().app.openedUrls().empty()) << link;
        bool warned = false;
        for (const auto& line : rt().log.lines()) warned = warned || line.level == engine::LogLevel::Warning;
        EXPECT_TRUE(warned) << link;
    }
    screen()->Ad("http://example.org/more");
    // A plain http page is accepted, and a count of exactly one confirms that none of the refused
    // links was opened along the way.
    EXPECT_EQ(rt().app.openedUrls().size(), 1u);
}

}  // namespace

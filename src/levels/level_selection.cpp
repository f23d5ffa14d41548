/*
 * Runs the level selection screen: it shows one mode's panel at a time, hides the lock overlays of
 * opened levels, and takes a level press through the ad to the scene load. Start resets the chosen
 * levels and may reopen the panel of the mode just played; Update then rereads the saved progress
 * every frame. A press stores its level twice: in the static field of its mode, which survives the
 * scene load, and in i, which gameplay reads after its waits to pick the scene.
 */
#include "levels/level_selection.h"

#include "ads/ads_manager.h"
#include "flow/click.h"
#include "flow/pref_keys.h"
#include "flow/scene_names.h"
#include "play/gamecontroller.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "platform/time.h"

namespace {

// The modes whose progress Update checks; one left out would keep all its overlays up.
constexpr Mode kModes[] = {Mode::Green, Mode::Snow, Mode::Desert};

}  // namespace

void LevelSelection::Start() {
    instance = this;
    // A level may have left the game frozen behind its result panel.
    Time::setTimeScale(1);
    // The statics outlive the scene, so a choice from an earlier visit would otherwise still be
    // set when the next level is picked.
    Gareen = 0;
    snow = 0;
    desert = 0;
    i = 0;
    // Each call sets all three panels, so if several flags are set the last one wins: snow over
    // green over desert. With none set, the panels stay as the scene has them.
    if (Gamecontroller::fromDesert) GoToDesertLevel();
    if (Gamecontroller::fromGreen) GoToGreenLevel();
    if (Gamecontroller::fromSnow) GoToSnowLevel();
}

void LevelSelection::Update() {
    // Requested again every frame the key is held; the load happens at the end of the frame.
    if (Input::GetKey(KeyCode::Escape)) {
        SceneManager::LoadScene(scenes::kGunSelection);
        playClick();
    }
    // Overlays are only ever hidden here; every load of the screen starts from the scene's.
    for (Mode mode : kModes) {
        // Clearing level n opens level n + 1, so the loop stops one short of the last level: n = 1
        // hides the overlay of level 2. Level 1 has no overlay. The tables in overlay end at level
        // 8, so kLevelsPerMode must not go above 8 without extending them.
        for (int n = 1; n < kLevelsPerMode; ++n) {
            if (PlayerPrefs::GetInt(prefkeys::levelClearedKey(mode, n)) == 1) setActive(overlay(mode, n + 1), false);
        }
    }
}

// The three mode handlers set their own flag and clear the other two, because NextToLevel takes
// the first flag it finds set, in the order green, snow, desert. A green flag left on would hide a
// later choice of snow.
void LevelSelection::greenLevelSelection() {
    playClick();
    greenMode = true;
    snowMode = false;
    desertMode = false;
    NextToLevel();
}

void LevelSelection::snowLevelSelection() {
    playClick();
    snowMode = true;
    greenMode = false;
    desertMode = false;
    NextToLevel();
}

void LevelSelection::desertLevelSelection() {
    playClick();
    desertMode = true;
    greenMode = false;
    snowMode = false;
    NextToLevel();
}

// Does nothing while no mode has been chosen. The GoTo methods show a panel without setting a
// flag, so a panel reopened by Start does not count as a choice here.
void LevelSelection::NextToLevel() {
    if (greenMode) {
        showPanels(true, false, false);
    } else if (snowMode) {
        showPanels(false, true, false);
    } else if (desertMode) {
        showPanels(false, false, true);
    }
}

// Only hides the panels; the mode flags keep their values, so NextToLevel would show the same
// panel again.
void LevelSelection::BackToMode() {
    playClick();
    setActive(greenPanel, false);
    setActive(snowPanel, false);
    setActive(desertPanel, false);
}

void LevelSelection::back() {
    playClick();
    SceneManager::LoadScene(scenes::kGunSelection);
}

// The URL opener refuses anything but http and https addresses, with a warning.
void LevelSelection::Ad(const std::string& link) { Application::OpenURL(link); }

// The mode only decides which static is written, while i holds the bare number. Snow3, for
// example, sets snow = 3 and i = 3. Setting i after starting the sequence is fine, since gameplay
// reads it only after its waits.
void LevelSelection::levelButton(Mode mode, int32_t level) {
    playClick();
    startSequence(gameplay());
    setActive(adLoading, true);
    switch (mode) {
        case Mode::Green: Gareen = level; break;
        case Mode::Snow: snow = level; break;
        case Mode::Desert: desert = level; break;
    }
    i = level;
}

// Waits 2 seconds under the ad overlay, asks for the interstitial, then 0.1 seconds later swaps
// that overlay for the loading one and requests the scene. Without an ads manager the ad calls are
// skipped and the level still loads.
Sequence LevelSelection::gameplay() {
    co_await waitSeconds(2);
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowAdmobInterstitial();
    co_await waitSeconds(0.1f);
    setActive(adLoading, false);
    setActive(loading, true);
    // The level pressed last, even when an earlier press started this sequence.
    if (isLevelNumber(i)) SceneManager::LoadScene(scenes::levelScene(i));
    // Still runs after the load request, because the scene changes only at the end of the frame.
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowBanner_BottomLeft();
        ads->ShowBanner_BottomRight();
    }
}

void LevelSelection::GoToGreenLevel() { showPanels(true, false, false); }
void LevelSelection::GoToSnowLevel() { showPanels(false, true, false); }
void LevelSelection::GoToDesertLevel() { showPanels(false, false, true); }

// Sets every panel on each call, so no caller has to hide the previous one.
void LevelSelection::showPanels(bool green, bool snowOn, bool desertOn) {
    setActive(desertPanel, desertOn);
    setActive(greenPanel, green);
    setActive(snowPanel, snowOn);
}

// The tables hold member pointers, so one lookup serves all modes and returns the field itself,
// not a copy. They start at level 2: level 2 is index 0 and level 8 is index 6. The level is not
// checked, so a caller must stay within 2 to 8. Any mode other than Green or Snow uses the desert
// table.
const Ref<GameObject>& LevelSelection::overlay(Mode mode, int level) const {
    using Field = Ref<GameObject> LevelSelection::*;
    static constexpr Field kGreen[] = {&LevelSelection::g2, &LevelSelection::g3, &LevelSelection::g4,
                                       &LevelSelection::g5, &LevelSelection::g6, &LevelSelection::g7,
                                       &LevelSelection::g8};
    static constexpr Field kSnow[] = {&LevelSelection::s2, &LevelSelection::s3, &LevelSelection::s4,
                                      &LevelSelection::s5, &LevelSelection::s6, &LevelSelection::s7,
                                      &LevelSelection::s8};
    static constexpr Field kDesert[] = {&LevelSelection::d2, &LevelSelection::d3, &LevelSelection::d4,
                                        &LevelSelection::d5, &LevelSelection::d6, &LevelSelection::d7,
                                        &LevelSelection::d8};
    const Field* fields = mode == Mode::Green ? kGreen : mode == Mode::Snow ? kSnow : kDesert;
    return this->*fields[level - 2];
}

// The leading :: reaches the free function, which this member's name would otherwise hide.
void LevelSelection::playClick() const { ::playClick(ausioSource, click); }

void LevelSelection::reflect(TypeBuilder<LevelSelection>& t) {
    t.field("greenPanel", &LevelSelection::greenPanel)
        .field("snowPanel", &LevelSelection::snowPanel)
        .field("desertPanel", &LevelSelection::desertPanel)
        .field("adLoading", &LevelSelection::adLoading)
        .field("loading", &LevelSelection::loading)
        .field("g2", &LevelSelection::g2)
        .field("g3", &LevelSelection::g3)
        .field("g4", &LevelSelection::g4)
        .field("g5", &LevelSelection::g5)
        .field("g6", &LevelSelection::g6)
        .field("g7", &LevelSelection::g7)
        .field("g8", &LevelSelection::g8)
        .field("s2", &LevelSelection::s2)
        .field("s3", &LevelSelection::s3)
        .field("s4", &LevelSelection::s4)
        .field("s5", &LevelSelection::s5)
        .field("s6", &LevelSelection::s6)
        .field("s7", &LevelSelection::s7)
        .field("s8", &LevelSelection::s8)
        .field("d2", &LevelSelection::d2)
        .field("d3", &LevelSelection::d3)
        .field("d4", &LevelSelection::d4)
        .field("d5", &LevelSelection::d5)
        .field("d6", &LevelSelection::d6)
        .field("d7", &LevelSelection::d7)
        .field("d8", &LevelSelection::d8)
        .field("click", &LevelSelection::click)
        .field("ausioSource", &LevelSelection::ausioSource);

    // Each level button has its own parameterless operation because the mode and level are fixed
    // in its handler; Ad is the one that takes text.
    t.op("greenLevelSelection", &LevelSelection::greenLevelSelection)
        .op("snowLevelSelection", &LevelSelection::snowLevelSelection)
        .op("desertLevelSelection", &LevelSelection::desertLevelSelection)
        .op("NextToLevel", &LevelSelection::NextToLevel)
        .op("BackToMode", &LevelSelection::BackToMode)
        .op("back", &LevelSelection::back)
        .op("Ad", &LevelSelection::Ad)
        .op("Green1", &LevelSelection::Green1)
        .op("Green2", &LevelSelection::Green2)
        .op("Green3", &LevelSelection::Green3)
        .op("Green4", &LevelSelection::Green4)
        .op("Green5", &LevelSelection::Green5)
        .op("Green6", &LevelSelection::Green6)
        .op("Green7", &LevelSelection::Green7)
        .op("Green8", &LevelSelection::Green8)
        .op("Snow1", &LevelSelection::Snow1)
        .op("Snow2", &LevelSelection::Snow2)
        .op("Snow3", &LevelSelection::Snow3)
        .op("Snow4", &LevelSelection::Snow4)
        .op("Snow5", &LevelSelection::Snow5)
        .op("Snow6", &LevelSelection::Snow6)
        .op("Snow7", &LevelSelection::Snow7)
        .op("Snow8", &LevelSelection::Snow8)
        .op("Desert1", &LevelSelection::Desert1)
        .op("Desert2", &LevelSelection::Desert2)
        .op("Desert3", &LevelSelection::Desert3)
        .op("Desert4", &LevelSelection::Desert4)
        .op("Desert5", &LevelSelection::Desert5)
        .op("Desert6", &LevelSelection::Desert6)
        .op("Desert7", &LevelSelection::Desert7)
        .op("Desert8", &LevelSelection::Desert8);
}

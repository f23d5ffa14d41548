#include "play/gamecontroller.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <utility>

#include "ads/ads_manager.h"
#include "flow/click.h"
#include "flow/pref_keys.h"
#include "flow/scene_names.h"
#include "levels/level_selection.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "platform/time.h"

void Gamecontroller::Awake() {
    // Green, then Snow, then Desert: when more than one is chosen the last one applied wins.
    if (auto row = levelRow(Mode::Green, LevelSelection::Gareen)) applyRow(Mode::Green, *row);
    if (auto row = levelRow(Mode::Snow, LevelSelection::snow)) applyRow(Mode::Snow, *row);
    if (auto row = levelRow(Mode::Desert, LevelSelection::desert)) applyRow(Mode::Desert, *row);
}

void Gamecontroller::applyRow(Mode mode, const LevelRow& row) {
    switch (mode) {
        case Mode::Green:
            setActive(GreenScene, true);
            setActive(snowScene, false);
            setActive(DesertScene, false);
            break;
        case Mode::Snow:
            setActive(snowScene, true);
            setActive(GreenScene, false);
            setActive(DesertScene, false);
            break;
        case Mode::Desert:
            setActive(DesertScene, true);
            setActive(snowScene, false);
            setActive(GreenScene, false);
            break;
    }

    if (GameObject* player = playerTag.get()) {
        player->transform().setPosition(row.start);
        // The controller's own pitch and roll carry over; the heading is the table's.
        const Vector3 own = transform().eulerAngles();
        player->transform().setRotation(Quaternion::Euler(own.x, row.yaw, own.z));
    }

    RenderSettings::setSkybox(skyMaterial(row.sky));

    fromGreen = mode == Mode::Green;
    fromDesert = mode == Mode::Desert;
    fromSnow = mode == Mode::Snow;
}

const Material* Gamecontroller::skyMaterial(Sky sky) const {
    switch (sky) {
        case Sky::skybox17: return skybox17;
        case Sky::skybox15: return skybox15;
        case Sky::skybox8: return skybox8;
        case Sky::skybox12: return skybox12;
        case Sky::skybox2: return skybox2;
        case Sky::skybox4: return skybox4;
        case Sky::skybox10: return skybox10;
        case Sky::sky12: return sky12;
        case Sky::sky7: return sky7;
        case Sky::sky14: return sky14;
        case Sky::sky10: return sky10;
        case Sky::sky8: return sky8;
    }
    return nullptr;
}

void Gamecontroller::Start() {
    instance = this;
    prefabScorer = PlayerPrefs::GetInt(prefkeys::kTotalScore);
    ad = false;
    mybool = false;
    scroerBool = false;
    onebool = false;
    clear = false;
    // It survives scene changes: a report from the last attempt must not fail this one.
    lvlfailled = false;
    ausioSource = GameObject::Find("Click");
    setActive(failed, false);
    setActive(cleared, false);
    setActive(paused, false);
    Time::setTimeScale(1);
    AdsManager* ads = AdsManager::Instance();
    ads->HideAdmobBanner_TopLeft();
    ads->HideAdmobBanner_BottomLeft();
    ads->HideAdmobBanner_BottomRight();
}

void Gamecontroller::Update() {
    // 1. Count what is still in play; switched-off enemies are not found.
    GameObject::FindGameObjectsWithTag("Enemy", found_);
    const std::size_t count = found_.size();
    enemies.clear();
    for (GameObject* e : found_) enemies.emplace_back(e);
    found_.clear();
    if (Text* label = remaining_enemy.get()) {
        char buf[40];
        char* end = std::to_chars(buf, buf + 20, count).ptr;
        for (const char c : {' ', ' ', '/', ' '}) *end++ = c;
        end = std::to_chars(end, buf + sizeof buf, total).ptr;
        label->text.assign(buf, end);
    }

    // 2. Failure, handled before a clear of the same frame.
    if (lvlfailled && !mybool) {
        setActive(failed, true);
        Debug::Log("loadlevelfailled");
        suspendPlay();
        mybool = true;
        lvlfailled = false;
        startResultAd();
    }

    // 3. A confirmed clear unlocks the next level even when the failed panel is up.
    if (clear) {
        writeUnlockKeys();
        if (!mybool) {
            mybool = true;
            setActive(cleared, true);
            suspendPlay();
            startResultAd();
        }
        clear = false;
    }

    // 4. The last enemy gone while the player still has health: confirm in 2 s.
    const Image* bar = healthbar.get();
    if (!onebool && count == 0 && bar && bar->fillAmount() > 0) {
        onebool = true;
        startSequence(wait());
    }

    // 5. The reward.
    if (scroerBool) payReward();
}

void Gamecontroller::payReward() {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, PlayerHealth::reamingHalth);
    Debug::Log(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
    totalRewardCoins = kRewardCoins;
    if (Text* score = LevelScore.get()) score->text = std::to_string(totalRewardCoins);
    // Departure: the balance saturates at INT32_MAX instead of wrapping round to a
    // negative balance when a reward would carry it past the 32-bit range.
    prefabScorer = prefabScorer > INT32_MAX - totalRewardCoins ? INT32_MAX : prefabScorer + totalRewardCoins;
    PlayerPrefs::SetInt(prefkeys::kTotalScore, prefabScorer);
    scroerBool = false;
}

void Gamecontroller::writeUnlockKeys() const {
    // Every mode field that holds a level before the last writes its key; level 8 opens
    // nothing.
    const std::pair<Mode, int32_t> modes[] = {
        {Mode::Green, LevelSelection::Gareen}, {Mode::Snow, LevelSelection::snow}, {Mode::Desert, LevelSelection::desert}};
    for (const auto& [mode, level] : modes) {
        if (level >= 1 && level < kLevelsPerMode) PlayerPrefs::SetInt(prefkeys::levelClearedKey(mode, level), 1);
    }
}

void Gamecontroller::startResultAd() {
    // Once per attempt, whichever result comes first.
    if (ad) return;
    ad = true;
    setActive(adLoading, true);
    startSequence(LoadAd());
}

Sequence Gamecontroller::LoadAd() {
    co_await waitSeconds(kAdLeadSeconds);
    AdsManager::Instance()->ShowAdmobInterstitial();
    co_await waitSeconds(kAdTrailSeconds);
    setActive(adLoading, false);
    AdsManager* ads = AdsManager::Instance();
    ads->ShowBanner_TopLeft();
    ads->ShowBanner_BottomLeft();
    Time::setTimeScale(0);
}

// The pause button's advertisement pause: the result's steps on the real clock, as the game
// is frozen from the press, and given up when the player resumes first, so that neither an
// interstitial over a running fight nor a freeze without a panel follows the resume.
Sequence Gamecontroller::PauseAd() {
    const uint32_t press = resumes_;
    co_await waitUnscaledSeconds(kAdLeadSeconds);
    if (resumes_ != press) co_return;
    AdsManager::Instance()->ShowAdmobInterstitial();
    co_await waitUnscaledSeconds(kAdTrailSeconds);
    if (resumes_ != press) co_return;
    setActive(adLoading, false);
    AdsManager* ads = AdsManager::Instance();
    ads->ShowBanner_TopLeft();
    ads->ShowBanner_BottomLeft();
    Time::setTimeScale(0);
}

Sequence Gamecontroller::wait() {
    co_await waitSeconds(kConfirmSeconds);
    clear = true;
    scroerBool = true;
    onebool = true;
    Debug::Log("clear");
}

void Gamecontroller::setPlay(bool on) {
    // The order of the six steps is the game's: two groups, the radar, three groups.
    setActive(G11, on);
    setActive(G22, on);
    if (Radar* radar = rs.get()) radar->setEnabled(on);
    setActive(G33, on);
    setActive(G44, on);
    setActive(G55, on);
}

void Gamecontroller::playClick() const { ::playClick(ausioSource, click); }

void Gamecontroller::pausebtn() {
    playClick();
    setActive(adLoading, true);
    setActive(paused, true);
    suspendPlay();
    // Departure: the world stops at the press, not 2.3 s later when the ad is up, so the
    // enemies do not shoot a player who has paused.
    Time::setTimeScale(0);
    // No guard here: every press runs its own advertisement pause.
    startSequence(PauseAd());
}

void Gamecontroller::resume() {
    playClick();
    setActive(paused, false);
    restorePlay();
    Time::setTimeScale(1);
    AdsManager* ads = AdsManager::Instance();
    ads->HideAdmobBanner_TopLeft();
    ads->HideAdmobBanner_BottomLeft();
    // Departure: a resume before the pause's ad pause has ended stands. That pause gives up
    // its remaining steps, and its overlay goes now; a result's overlay is the result's.
    ++resumes_;
    if (!mybool) setActive(adLoading, false);
}

void Gamecontroller::restart() {
    playClick();
    Time::setTimeScale(1);
    // The mode fields stay, so the same level comes up again.
    SceneManager::ReloadScene();
}

void Gamecontroller::next() {
    playClick();
    clearModeFields();
    SceneManager::LoadScene(scenes::kLevels);
    AdsManager::Instance()->HideAdmobBanner_BottomLeft();
}

void Gamecontroller::home() {
    playClick();
    clearModeFields();
    SceneManager::LoadScene(scenes::kStartmenu);
    Time::setTimeScale(1);
    AdsManager::Instance()->HideAdmobBanner_BottomLeft();
}

void Gamecontroller::Settings() {
    suspendPlay();
    Time::setTimeScale(0);
}

void Gamecontroller::Ok() {
    Time::setTimeScale(1);
    restorePlay();
}

void Gamecontroller::clearModeFields() {
    LevelSelection::Gareen = 0;
    LevelSelection::snow = 0;
    LevelSelection::desert = 0;
}

void Gamecontroller::reflect(TypeBuilder<Gamecontroller>& t) {
    t.field("GreenScene", &Gamecontroller::GreenScene)
        .field("snowScene", &Gamecontroller::snowScene)
        .field("DesertScene", &Gamecontroller::DesertScene)
        .field("playerTag", &Gamecontroller::playerTag)
        .field("skybox17", &Gamecontroller::skybox17)
        .field("skybox15", &Gamecontroller::skybox15)
        .field("skybox8", &Gamecontroller::skybox8)
        .field("skybox12", &Gamecontroller::skybox12)
        .field("skybox2", &Gamecontroller::skybox2)
        .field("skybox4", &Gamecontroller::skybox4)
        .field("skybox10", &Gamecontroller::skybox10)
        .field("sky12", &Gamecontroller::sky12)
        .field("sky7", &Gamecontroller::sky7)
        .field("sky14", &Gamecontroller::sky14)
        .field("sky10", &Gamecontroller::sky10)
        .field("sky8", &Gamecontroller::sky8)
        .field("healthbar", &Gamecontroller::healthbar)
        .field("remaining_enemy", &Gamecontroller::remaining_enemy)
        .field("total", &Gamecontroller::total)
        .field("adLoading", &Gamecontroller::adLoading)
        .field("cleared", &Gamecontroller::cleared)
        .field("paused", &Gamecontroller::paused)
        .field("failed", &Gamecontroller::failed)
        .field("G11", &Gamecontroller::G11)
        .field("G22", &Gamecontroller::G22)
        .field("G33", &Gamecontroller::G33)
        .field("G44", &Gamecontroller::G44)
        .field("G55", &Gamecontroller::G55)
        .field("rs", &Gamecontroller::rs)
        .field("LevelScore", &Gamecontroller::LevelScore)
        .field("click", &Gamecontroller::click)
        .op("pausebtn", &Gamecontroller::pausebtn)
        .op("resume", &Gamecontroller::resume)
        .op("restart", &Gamecontroller::restart)
        .op("next", &Gamecontroller::next)
        .op("home", &Gamecontroller::home)
        .op("Settings", &Gamecontroller::Settings)
        .op("Ok", &Gamecontroller::Ok);
}

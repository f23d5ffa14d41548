/*
 * Runs the start menu. Awake resets the time scale and the level-selection state a previous scene
 * may have left, and the button handlers play a click and load a scene, open a page or switch
 * panels. The button group and the exit panel replace each other: exited() and the back button
 * swap them one way, no() swaps them back and yes() quits. The click sounds use the object that
 * Update looks up, which is empty until the first Update.
 */
#include "flow/menu.h"

#include <string>

#include "ads/ads_manager.h"
#include "flow/click.h"
#include "flow/links.h"
#include "flow/scene_names.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/scenes.h"
#include "platform/time.h"
#include "play/gamecontroller.h"

void Menu::Awake() {
    instance = this;
    // Coming back from a paused level: the game runs at normal speed again.
    Time::setTimeScale(1);
    clickbutton();
    // After the menu the level selection opens at its mode choice.
    Gamecontroller::fromGreen = false;
    Gamecontroller::fromDesert = false;
    Gamecontroller::fromSnow = false;
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->HideAdmobBanner_BottomLeft();
        ads->HideAdmobBanner_BottomRight();
    }
}

void Menu::Update() {
    ausioSource = GameObject::Find("Click");
    // The device's back button asks before leaving, every frame it is held; it never quits.
    if (Input::GetKey(KeyCode::Escape)) {
        playClick();
        if (exitPanel) exitPanel->SetActive(true);
        if (buttons) buttons->SetActive(false);
    }
}

// The leading :: picks the free function from click.h; without it the name would resolve to this
// member, which takes no arguments.
void Menu::playClick() const { ::playClick(ausioSource, click); }

void Menu::play() {
    playClick();
    SceneManager::LoadScene(scenes::kGunSelection);
}

void Menu::rate() {
    playClick();
    Application::OpenURL(Application::link(links::kStoreBase) + Application::identifier());
}

void Menu::more() {
    playClick();
    Application::OpenURL(Application::link(links::kDeveloperPage));
}

void Menu::PP() {
    Application::OpenURL(Application::link(links::kPrivacyPolicy));
    playClick();
}

// The buttons go off in this call, while the panel waits for delayexit. Switching an object off
// stops its sequences, so this component must not sit on the button group, or the panel would not
// appear.
void Menu::exited() {
    playClick();
    startSequence(delayexit());
    if (buttons) buttons->SetActive(false);
}

void Menu::yes() {
    playClick();
    Application::Quit();
}

void Menu::no() {
    playClick();
    if (buttons) buttons->SetActive(true);
    if (exitPanel) exitPanel->SetActive(false);
    // Takes back the banner that delayexit showed; the back button opens the panel without one.
    if (AdsManager* ads = AdsManager::Instance()) ads->HideAdmobBanner_BottomLeft();
}

void Menu::clickbutton() {
    if (loadingtoMenu) loadingtoMenu->SetActive(false);
}

Sequence Menu::delayexit() {
    // The medium rectangle comes up together with the confirmation.
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner_BottomLeft();
    co_await waitSeconds(0);
    if (exitPanel) exitPanel->SetActive(true);
}

void Menu::reflect(TypeBuilder<Menu>& t) {
    t.field("buttons", &Menu::buttons);
    t.field("exitPanel", &Menu::exitPanel);
    t.field("loadingtoMenu", &Menu::loadingtoMenu);
    t.field("click", &Menu::click);
    t.op("play", &Menu::play);
    t.op("rate", &Menu::rate);
    t.op("more", &Menu::more);
    t.op("PP", &Menu::PP);
    t.op("exited", &Menu::exited);
    t.op("yes", &Menu::yes);
    t.op("no", &Menu::no);
    t.op("clickbutton", &Menu::clickbutton);
}

/*
 * Switches the global listener volume between 0 and 1, and swaps the menu for the settings panel.
 * setting() and Backtomenu() are exact opposites, so an object that one of them shows has to be
 * hidden by the other.
 */
#include "flow/togle_music.h"

#include "ads/ads_manager.h"
#include "platform/audio.h"

void TogleMusic::ToggleMusic() {
    // Only the two states the toggle itself sets are toggled; any other volume stays.
    const float volume = AudioListener::volume();
    // Exact comparison works because 0 and 1 have exact float forms and are the values set below;
    // at 0.5 a call changes nothing.
    if (volume == 0) {
        AudioListener::setVolume(1);
        setActive(sound, true);
        setActive(mute, false);
    } else if (volume == 1) {
        AudioListener::setVolume(0);
        // The sound indicator stays on here, since the muted one is drawn over it.
        setActive(mute, true);
        setActive(sound, true);
    }
}

void TogleMusic::setting() {
    setActive(settingPanel, true);
    // Backtomenu hides the backdrop; without this the panel came back without it.
    setActive(BG, true);
    setActive(Menu, false);
    setActive(Back, true);
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner_BottomLeft();
}

void TogleMusic::Backtomenu() {
    setActive(Menu, true);
    setActive(settingPanel, false);
    setActive(Back, false);
    setActive(BG, false);
    if (AdsManager* ads = AdsManager::Instance()) ads->HideAdmobBanner_BottomLeft();
}

void TogleMusic::reflect(TypeBuilder<TogleMusic>& t) {
    t.field("sound", &TogleMusic::sound);
    t.field("mute", &TogleMusic::mute);
    t.field("settingPanel", &TogleMusic::settingPanel);
    t.field("Back", &TogleMusic::Back);
    t.field("Menu", &TogleMusic::Menu);
    t.field("BG", &TogleMusic::BG);
    t.op("ToggleMusic", &TogleMusic::ToggleMusic);
    t.op("setting", &TogleMusic::setting);
    t.op("Backtomenu", &TogleMusic::Backtomenu);
}

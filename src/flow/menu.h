#pragma once
// The main menu of "Startmenu": play, rate, other games, privacy policy and the exit
// confirmation. Arriving here resets the state that would send the level selection straight
// into a mode, and puts the banners into the menu's arrangement.

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/sequence.h"

class Menu : public Component {
public:
    // The menu created last; outlives its scene as an empty handle.
    static inline Ref<Menu> instance;
    static Menu* Instance() { return instance.get(); }

    Ref<GameObject> buttons;        // the group of menu buttons
    Ref<GameObject> exitPanel;      // the exit confirmation with yes and no
    Ref<GameObject> loadingtoMenu;  // a loading overlay, hidden when the menu starts
    const AudioClip* click = nullptr;

    void Awake() override;
    void Update() override;

    void play();
    void rate();
    void more();
    void PP();
    void exited();
    void yes();
    void no();
    void clickbutton();

    static void reflect(TypeBuilder<Menu>& t);

private:
    Sequence delayexit();
    void playClick() const;

    Ref<GameObject> ausioSource;  // the "Click" object, looked up every frame
};

#pragma once
// The menu's sound toggle and its settings panel. The volume holds for the run only.

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

class TogleMusic : public Component {
public:
    Ref<GameObject> sound;         // the sound-on indicator
    Ref<GameObject> mute;          // the muted indicator, drawn over the sound indicator
    Ref<GameObject> settingPanel;
    Ref<GameObject> Back;          // the settings panel's back control
    Ref<GameObject> Menu;          // the menu's main content
    Ref<GameObject> BG;            // hidden when leaving the settings

    void ToggleMusic();
    void setting();
    void Backtomenu();

    static void reflect(TypeBuilder<TogleMusic>& t);
};

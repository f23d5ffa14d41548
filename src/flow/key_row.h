#pragma once
// One row of the keys page: an action and its key. Pressing the row waits for the next key
// pressed, which becomes the action's. The row is marked while it waits, when the action has
// no key, and when the last binding took its key (or gave it one that another action had).

#include <string>

#include "platform/component.h"
#include "platform/reflect.h"
#include "platform/ui.h"

class KeyRow : public Component {
public:
    std::string action;  // the control's name: "Jump", "Weapon3", "NextWeapon"
    Ref<Text> caption;   // "Jump: Space"
    Ref<Image> plate;    // the row's button, coloured by its state

    void capture();

    void Start() override;
    void Update() override;

    static void reflect(TypeBuilder<KeyRow>& t);

private:
    int index_ = -1;
    // What the row shows now, so an idle frame rewrites (and allocates) nothing.
    const char* shownKey_ = nullptr;  // the key name's own storage; "" for none
    bool shownWaiting_ = false;
    bool shown_ = false;
};

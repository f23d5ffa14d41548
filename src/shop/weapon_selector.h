#pragma once
// In a level: opens and closes the weapon-selection controls of the on-screen touch layout
// (zones 14 and 15 of the layout that WeaponsPanel carries).

#include <cstdint>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

class WeaponSelector : public Component {
public:
    Ref<GameObject> WeaponsPanel;

    // Opens the weapon-selection controls when closed, closes them when open.
    void WeaponSelectButton();
    // Hides WeaponsPanel, whichever weapon was picked.
    void SelectWeapon(int32_t number);

    static void reflect(TypeBuilder<WeaponSelector>& t);

private:
    bool status = false;  // the weapon-selection controls are open
};

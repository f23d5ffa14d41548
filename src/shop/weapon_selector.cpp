/*
 * Opens and closes the two weapon slot zones of the touch layout on WeaponsPanel, and hides the
 * whole panel once a weapon is picked.
 */
#include "shop/weapon_selector.h"

#include "platform/touch.h"

void WeaponSelector::WeaponSelectButton() {
    const bool open = !status;
    if (GameObject* panel = WeaponsPanel.get()) {
        if (TouchLayout* layout = panel->GetComponent<TouchLayout>()) {
            // Drawing and reporting are separate flags of a zone: one that is hidden but still
            // reporting would go on taking touches.
            for (int zone : {touchzones::kWeaponSlot1, touchzones::kWeaponSlot2}) {
                layout->setZoneDrawn(zone, open);
                layout->setZoneReporting(zone, open);
            }
        }
    }
    status = open;
}

void WeaponSelector::SelectWeapon(int32_t) {
    if (GameObject* panel = WeaponsPanel.get()) panel->SetActive(false);
}

void WeaponSelector::reflect(TypeBuilder<WeaponSelector>& t) {
    t.field("WeaponsPanel", &WeaponSelector::WeaponsPanel)
        .op("WeaponSelectButton", &WeaponSelector::WeaponSelectButton)
        .op("SelectWeapon", &WeaponSelector::SelectWeapon);
}

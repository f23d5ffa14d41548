/*
 * Turns ownership flags stored in the preferences into owned weapons on the player's weapon
 * objects.
 */
#include "shop/weapon_unlocker.h"

#include <cstddef>

#include "platform/kit_weapons.h"
#include "platform/log.h"
#include "platform/prefs.h"

void Weapon_Unlocker::Awake() {
    for (std::size_t k = 0; k < All_Guns.size(); ++k) {
        // A list of keys shorter than the weapons leaves the rest as the scene set them.
        if (k >= gunname.size()) {
            Debug::LogWarning("Weapon_Unlocker: no key for weapon " + std::to_string(k));
            break;
        }
        // Other values leave haveWeapon as it is, so a weapon the scene already marks as owned is
        // not taken away here.
        if (PlayerPrefs::GetInt(gunname[k]) != 1) continue;
        GameObject* go = All_Guns[k].get();
        // An empty entry or an object without a Weapon skips that index alone.
        Weapon* weapon = go ? go->GetComponent<Weapon>() : nullptr;
        if (!weapon) continue;
        weapon->haveWeapon = true;
        Debug::Log("currentweaponTrue");
    }
}

void Weapon_Unlocker::reflect(TypeBuilder<Weapon_Unlocker>& t) {
    t.field("All_Guns", &Weapon_Unlocker::All_Guns).field("gunname", &Weapon_Unlocker::gunname);
}

/*
 * Registers the shop components and their class-wide selection values, then gives the player's
 * weapons the address of the carousel's Counter, so they can read the choice after the shop's
 * scene is gone.
 */
#include "shop/shop_types.h"

#include "platform/kit_weapons.h"
#include "platform/reflect.h"
#include "shop/gun_carousel.h"
#include "shop/gun_preview.h"
#include "shop/gun_selection.h"
#include "shop/weapon_selector.h"
#include "shop/weapon_unlocker.h"

void registerShopTypes(TypeRegistry& registry) {
    registry.add<GunSelection>("GunSelection", &GunSelection::reflect);
    // Three registered names differ just by an underscore or a capital, yet belong to separate
    // classes.
    registry.add<Gun_Selection>("Gun_Selection", &Gun_Selection::reflect);
    registry.add<Gunselection>("Gunselection", &Gunselection::reflect);
    registry.add<WeaponSelector>("WeaponSelector", &WeaponSelector::reflect);
    registry.add<Weapon_Unlocker>("Weapon_Unlocker", &Weapon_Unlocker::reflect);
    // The two Counters are separate variables; the weapons' source below is the carousel's.
    registry.addStatic("GunSelection.Counter", &GunSelection::Counter);
    registry.addStatic("Gun_Selection.Counter", &Gun_Selection::Counter);
    registry.addStatic("Gunselection.i", &Gunselection::i);
    // The levels start with the gun chosen in the carousel shop.
    PlayerWeapons::firstWeaponSource = &Gun_Selection::Counter;
}

// Weapon_Unlocker: the ownership keys of both shops become owned weapons in a level.

#include "shop/weapon_unlocker.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kit_weapons.h"
#include "platform/prefs.h"
#include "support/engine_fixture.h"

namespace {

class WeaponUnlockerTest : public EngineTest {};

TEST_F(WeaponUnlockerTest, OnlyAKeyOfOneMakesItsWeaponOwnedWhenCreated) {
    struct Case {
        const char* key;
        bool set;
        int32_t value;
        bool sceneOwned;
        bool want;
    };
    const Case cases[] = {{"ShootGun", true, 1, false, true},
                          {"mp5", true, 0, false, false},
                          {"ak47", false, 0, false, false},  // absent
                          {"m4", true, 2, false, false},
                          {"gun2", false, 0, true, true}};   // left as the scene set it
    GameObject* holder = make("Unlocker");
    // Inactive while it is being set up: Weapon_Unlocker acts when it is created, which on an
    // active object would happen inside AddComponent, before its lists are filled.
    holder->SetActive(false);
    auto* unlocker = holder->AddComponent<Weapon_Unlocker>();
    std::vector<Weapon*> weapons;
    for (const Case& c : cases) {
        if (c.set) PlayerPrefs::SetInt(c.key, c.value);
        Weapon* w = make(std::string("Gun ") + c.key)->AddComponent<Weapon>();
        w->haveWeapon = c.sceneOwned;
        weapons.push_back(w);
        // The two lists run in parallel: the key at an index decides for the object at the same
        // index.
        unlocker->All_Guns.push_back(w->gameObject());
        unlocker->gunname.push_back(c.key);
    }
    // Throws away what the set-up logged, so the count below covers the activation alone.
    rt().log.take();
    holder->SetActive(true);  // created: acts at once, before any step
    int logged = 0;
    // The comparison adds 1 per matching line. Only ShootGun may produce one: gun2 ends up owned
    // too, but through the scene and not through a key.
    for (const auto& line : rt().log.take()) logged += line.text == "currentweaponTrue";
    EXPECT_EQ(logged, 1);
    for (size_t i = 0; i < weapons.size(); ++i) EXPECT_EQ(weapons[i]->haveWeapon, cases[i].want) << cases[i].key;
}

TEST_F(WeaponUnlockerTest, ShortKeyListAndMissingObjectsAreAbsorbed) {
    PlayerPrefs::SetInt("gun1", 1);
    GameObject* holder = make("Unlocker");
    holder->SetActive(false);
    auto* unlocker = holder->AddComponent<Weapon_Unlocker>();
    Weapon* kept = make("Kept")->AddComponent<Weapon>();
    // Three objects against two keys: the first is null although its key is 1, and the last has
    // neither a Weapon nor a key. Kept sits between them, so it becomes owned only if the null
    // entry doesn't end the work.
    unlocker->All_Guns = {nullptr, kept->gameObject(), make("No Weapon")};
    unlocker->gunname = {"gun1", "gun1"};
    holder->SetActive(true);
    EXPECT_TRUE(kept->haveWeapon);
}

}  // namespace

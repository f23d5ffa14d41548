#pragma once
// In a level: hands the guns bought in the shops to the player's weapons. When it is created,
// before any component of the level starts, each weapon of All_Guns whose preference key in
// gunname (same index) holds 1 becomes owned.

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

class Weapon_Unlocker : public Component {
public:
    std::vector<Ref<GameObject>> All_Guns;  // the player's weapon objects
    std::vector<std::string> gunname;       // their ownership keys, parallel to All_Guns

    void Awake() override;

    static void reflect(TypeBuilder<Weapon_Unlocker>& t);
};

/*
 * Loads the level selection or the gun shop by scene name, with no click sound or other step
 * before it.
 */
#include "flow/toglescens.h"

#include "flow/scene_names.h"
#include "platform/scenes.h"

void Toglescens::Maps() { SceneManager::LoadScene(scenes::kLevels); }

void Toglescens::weapons() { SceneManager::LoadScene(scenes::kGunSelection); }

void Toglescens::reflect(TypeBuilder<Toglescens>& t) {
    t.op("Maps", &Toglescens::Maps);
    t.op("weapons", &Toglescens::weapons);
}

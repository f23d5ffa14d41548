/*
 * Gives scene files a component whose "open" operation loads the scene it names.
 */
#include "platform/scene_button.h"

#include "platform/scenes.h"

void SceneButton::open() { SceneManager::LoadScene(scene); }

void SceneButton::reflect(TypeBuilder<SceneButton>& t) {
    t.field("scene", &SceneButton::scene);
    t.op("open", &SceneButton::open);
}

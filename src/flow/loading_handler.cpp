/*
 * Loads by build index, not by scene name, so the target follows the build's scene order.
 */
#include "flow/loading_handler.h"

#include "flow/scene_names.h"
#include "platform/scenes.h"

void LoadingHandler::LoadLevel() { SceneManager::LoadScene(scenes::kAfterBootBuildIndex); }

void LoadingHandler::reflect(TypeBuilder<LoadingHandler>& t) { t.op("LoadLevel", &LoadingHandler::LoadLevel); }

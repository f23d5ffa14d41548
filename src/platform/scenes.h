#pragma once
// Scene loads. A requested load takes effect at the end of the frame, so the steps after
// the request in the same operation still run. An unknown scene is refused with an error
// in the log and nothing else happens.

#include <string>
#include <string_view>

struct Material;

namespace SceneManager {
void LoadScene(std::string_view name);
void LoadScene(int buildIndex);
// Loads the current scene again.
void ReloadScene();
std::string activeSceneName();
int activeSceneBuildIndex();
int sceneCountInBuildSettings();
}  // namespace SceneManager

namespace RenderSettings {
// The material that draws the background of the whole scene.
const Material* skybox();
void setSkybox(const Material* material);
}  // namespace RenderSettings

/*
 * Turns a scene name or build index into a loaded world. The list filled by loadBuildList is the
 * gate: both request overloads and loadNow check against it, so it has to be read first. An
 * accepted request waits in pending_ until performPending passes it to loadNow, which takes the
 * parsed scene from parsed_ and rebuilds the world from it. The static functions at the end
 * forward to the current game's instance.
 */
#include "engine/scene/scene_manager.h"

#include <nlohmann/json.hpp>

#include "engine/core/content_file.h"
#include "engine/core/core.h"
#include "engine/scene/assets_db.h"
#include "engine/scene/scene_loader.h"
#include "platform/log.h"
#include "platform/scenes.h"

namespace engine {

SceneManager& SceneManager::current() { return Core::current().service<SceneManager>(); }

SceneManager* SceneManager::currentOrNull() { return currentService<SceneManager>(); }

// The old list is emptied before the file is read, so after a failure requests by name or index
// are refused instead of being checked against the previous list.
bool SceneManager::loadBuildList(const std::string& contentDir, std::string* error) {
    contentDir_ = contentDir;
    build_.clear();
    const std::string path = contentDir + "/build.json";
    std::string text, why;
    if (!readContentFile(path, text, &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    // The false argument turns exceptions off: malformed JSON comes back as a discarded value,
    // which the next test has to catch before j is indexed.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        if (error) *error = path + ": expected {\"scenes\": [names in build order]}";
        return false;
    }
    for (const auto& s : j["scenes"]) {
        if (!s.is_string()) {
            // Drops the names already added, so ["A", 5] leaves an empty list and not just A.
            build_.clear();
            if (error) *error = path + ": every scene must be a name";
            return false;
        }
        build_.push_back(s.get<std::string>());
    }
    return true;
}

// The first match wins, so a name listed twice reports its lower index.
int SceneManager::buildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < build_.size(); ++i) {
        if (build_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

std::string SceneManager::scenePath(std::string_view name) const {
    return contentDir_ + "/scenes/" + std::string(name) + ".json";
}

bool SceneManager::request(std::string_view name) {
    if (buildIndexOf(name) < 0) {
        Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build list");
        return false;
    }
    // Keeps its own copy, because the caller's view may be gone by the time performPending runs.
    pending_ = std::string(name);
    return true;
}

bool SceneManager::request(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.size())) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded because it is not in the build list");
        return false;
    }
    pending_ = build_[static_cast<std::size_t>(buildIndex)];
    return true;
}

bool SceneManager::requestReload() {
    if (activeName_.empty()) return false;
    pending_ = activeName_;
    return true;
}

bool SceneManager::performPending(std::string* error) {
    if (!pending_) return true;
    const std::string name = *pending_;
    // Cleared before the load, so a refused file is not retried on the next call, and a request
    // made during the load is kept for that call.
    pending_.reset();
    return loadNow(name, error);
}

bool SceneManager::loadNow(std::string_view name, std::string* error) {
    if (buildIndexOf(name) < 0) {
        if (error) *error = "unknown scene \"" + std::string(name) + "\" (not in build.json)";
        return false;
    }
    Core& rt = Core::current();
    // Parse and check the whole file before the current scene goes, so a broken file
    // leaves the game where it was.
    const std::shared_ptr<const SceneDesc> desc = parsed_.get(scenePath(name), AssetsDb::current(), error);
    if (!desc) return false;
    rt.world.unloadScene();
    // Name, sky and count are set before instantiate, so code it runs already sees the new scene
    // here.
    activeName_ = std::string(name);
    sky_ = desc->sky;
    rt.clock.levelLoaded();
    ++loadCount_;
    SceneLoader::instantiate(*desc, rt.world);
    return true;
}

}  // namespace engine

namespace {
engine::SceneManager& scenes() { return engine::SceneManager::current(); }
}  // namespace

void SceneManager::LoadScene(std::string_view name) { scenes().request(name); }
void SceneManager::LoadScene(int buildIndex) { scenes().request(buildIndex); }
void SceneManager::ReloadScene() { scenes().requestReload(); }
std::string SceneManager::activeSceneName() { return scenes().activeName(); }
int SceneManager::activeSceneBuildIndex() { return scenes().activeIndex(); }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(scenes().buildScenes().size()); }

const Material* RenderSettings::skybox() { return scenes().sky(); }
void RenderSettings::setSkybox(const Material* material) { scenes().setSky(material); }

#pragma once
// Build order, scene requests and the load itself. A request only records what to load;
// the load happens at the end of the frame (performPending). A scene that does not exist
// is refused at request time with an error in the log; a file that turns out broken is
// refused at load time and the current scene stays.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/parsed_scenes.h"

struct Material;

namespace engine {

class SceneManager {
public:
    // The current game's scenes; null (OrNull) outside a running game.
    static SceneManager& current();
    static SceneManager* currentOrNull();

    // content/build.json: {"scenes": ["Boot", "Startmenu", ...]} in build order.
    bool loadBuildList(const std::string& contentDir, std::string* error);
    const std::vector<std::string>& buildScenes() const { return build_; }
    int buildIndexOf(std::string_view name) const;
    std::string scenePath(std::string_view name) const;

    // Requests; the last one in a frame wins. Return false for an unknown scene.
    bool request(std::string_view name);
    bool request(int buildIndex);
    bool requestReload();
    bool hasPending() const { return pending_.has_value(); }
    const std::string& pendingName() const { return *pending_; }

    // Performs the pending load, if any. False when the file was refused (error says why).
    bool performPending(std::string* error);
    // Loads at once, replacing the current scene: start-up and tests.
    bool loadNow(std::string_view name, std::string* error);

    const std::string& activeName() const { return activeName_; }
    // Scenes loaded so far, so a caller can tell a reload of the same scene from a refusal.
    uint64_t loadCount() const { return loadCount_; }
    int activeIndex() const { return buildIndexOf(activeName_); }
    const Material* sky() const { return sky_; }
    void setSky(const Material* m) { sky_ = m; }

private:
    std::string contentDir_;
    std::vector<std::string> build_;
    std::optional<std::string> pending_;
    std::string activeName_;
    const Material* sky_ = nullptr;
    uint64_t loadCount_ = 0;
    ParsedScenes parsed_;
};

}  // namespace engine

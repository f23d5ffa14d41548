/*
 * Keeps the last accepted description of each file and hands out that same shared object while the
 * text and the assets' generation both match; a failed read or parse drops the entry.
 */
#include "engine/scene/parsed_scenes.h"

#include "engine/scene/assets_db.h"

namespace engine {

std::shared_ptr<const SceneDesc> ParsedScenes::get(const std::string& file, const AssetsDb& assets,
                                                   std::string* error) {
    std::string text;
    if (!SceneLoader::read(file, text, error)) {
        entries_.erase(file);
        return nullptr;
    }
    if (auto it = entries_.find(file); it != entries_.end()) {
        if (it->second.assetsGeneration == assets.generation() && it->second.text == text) return it->second.desc;
    }
    auto desc = std::make_shared<SceneDesc>();
    if (!SceneLoader::parseText(file, text, assets, *desc, error)) {
        entries_.erase(file);
        return nullptr;
    }
    // The text is moved only after parseText has finished with it. Replacing an entry leaves
    // descriptions that callers still hold alive.
    entries_[file] = Entry{std::move(text), assets.generation(), desc};
    return desc;
}

}  // namespace engine

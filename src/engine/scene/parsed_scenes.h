#pragma once
// Scene files parsed and checked once: a replay of a level builds from the description kept
// at its first load. The file is still read at every load, and parsed again when its text
// differs from the text the description came from (a comparison costs a fraction of a parse,
// and unlike a size and time stamp it cannot miss an edit made within the clock's tick), or
// when the assets it was checked against changed. Refused files are never kept, so the next
// load reads them again and says why again.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/scene/scene_loader.h"

namespace engine {

class AssetsDb;

class ParsedScenes {
public:
    // The checked description of `file`, or null with the loader's error.
    std::shared_ptr<const SceneDesc> get(const std::string& file, const AssetsDb& assets, std::string* error);
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string text;
        uint64_t assetsGeneration = 0;
        std::shared_ptr<const SceneDesc> desc;
    };
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace engine

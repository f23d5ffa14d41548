#pragma once
// The one way the engine reads a content file (scenes, build list, assets, meshes, sounds,
// animations, configuration): the whole file at once, or a sentence saying why not. A
// directory, a missing file or a read error is an answer, never an exception or an abort.

#include <cstddef>
#include <string>

namespace engine {

// Files larger than this are refused unread: no content file comes near it.
inline constexpr std::size_t kMaxContentFileBytes = std::size_t(256) << 20;

// Reads `path` whole into `text`. On failure `text` is empty and `why` (when given) says
// what was wrong, without the path: "cannot be read (no such file)", "cannot be read (it is
// a directory, not a file)", "cannot be read (Permission denied)".
bool readContentFile(const std::string& path, std::string& text, std::string* why);

}  // namespace engine

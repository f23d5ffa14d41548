#pragma once
// Screenshots: RGBA pixels, top row first, into a PNG file.

#include <cstdint>
#include <string>
#include <vector>

namespace front {

// False with the reason in `error` (empty pixels, a folder that cannot be written).
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error);

}  // namespace front

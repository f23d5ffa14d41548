/*
 * Checks that the pixel buffer matches the stated size, then has stb_image_write encode and write
 * it.
 */
#include "front/png_file.h"

#include <stb_image_write.h>

namespace front {

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error) {
    // The sides are widened before multiplying, so the product cannot overflow int; 2 by 3 pixels
    // must come as exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        if (error) *error = "no frame to write";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace front

/*
 * Reads a file whole in chunks, turning each failure into a reason and an empty text.
 */
#include "engine/core/content_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace engine {

namespace {
bool fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}
}  // namespace

bool readContentFile(const std::string& path, std::string& text, std::string* why) {
    text.clear();
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) return fail(why, "cannot be read (no such file)");
    // Checked first because opening a directory for reading can succeed on Linux and fail only at
    // the read.
    if (status.type() == std::filesystem::file_type::directory) return fail(why, "cannot be read (it is a directory, not a file)");
    // When the status itself fails, fopen is left to try, and its errno gives the reason.
    if (!ec && status.type() != std::filesystem::file_type::regular) return fail(why, "cannot be read (not a regular file)");
    // The stream library would throw from inside a parser on a read error; stdio only answers.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return fail(why, std::string("cannot be read (") + std::strerror(errno) + ")");
    char buf[1 << 16];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file.get())) > 0) {
        // Counts the bytes actually read, before appending, so the text never passes the limit.
        if (text.size() + n > kMaxContentFileBytes) {
            text.clear();
            return fail(why, "cannot be read (larger than " + std::to_string(kMaxContentFileBytes) + " bytes)");
        }
        text.append(buf, n);
    }
    if (std::ferror(file.get())) {
        // Saved first, since later calls may change errno.
        const int err = errno;
        text.clear();
        return fail(why, std::string("cannot be read (") + std::strerror(err) + ")");
    }
    return true;
}

}  // namespace engine

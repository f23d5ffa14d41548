/*
 * Picks the content folder by testing for an installed one relative to the running binary, and
 * otherwise returns the fallback it was given.
 */
#include "app/content_dir.h"

#include <filesystem>
#include <system_error>

std::string contentDirFor(const std::string& executable, const std::string& relative, const std::string& fallback) {
    namespace fs = std::filesystem;
    if (!executable.empty() && !relative.empty()) {
        std::error_code ec;
        // Normalizing removes the "bin/.." step as text: /opt/bin/game with ../share/commando
        // gives /opt/share/commando.
        const fs::path installed = (fs::path(executable).parent_path() / relative).lexically_normal();
        // With `ec` a failed lookup counts as no folder instead of throwing.
        if (fs::is_directory(installed, ec)) return installed.string();
    }
    return fallback;
}

std::string defaultContentDir() {
    // The binary's real path, so a symlink to it (/usr/games/...) still finds its prefix.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return contentDirFor(ec ? std::string() : self.string(), GAME_CONTENT_RELATIVE, GAME_CONTENT_DIR);
}

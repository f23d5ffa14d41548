/*
 * Reads the app's identifier and named links from JSON and hands http and https addresses to a
 * browser program. Links pass the same address check at load as at opening. Started launchers are
 * kept by process id until reapChildren finds them finished.
 */
#include "engine/core/app_services.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/content_file.h"
#include "engine/core/core.h"
#include "platform/app.h"
#include "platform/log.h"

// POSIX leaves this declaration to the program; it lets the browser inherit the game's
// environment.
extern char** environ;

namespace engine {

bool AppServices::load(const std::string& path, std::string* error) {
    std::string text, why;
    if (!readContentFile(path, text, &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    // The final false turns exceptions off, so broken text comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = path + ": not a JSON object";
        return false;
    }
    // Without this key the identifier keeps the value it had.
    if (j.contains("identifier")) {
        if (!j["identifier"].is_string()) {
            if (error) *error = path + ": \"identifier\" must be a string";
            return false;
        }
        identifier_ = j["identifier"].get<std::string>();
    }
    links_.clear();
    if (j.contains("links")) {
        if (!j["links"].is_object()) {
            if (error) *error = path + ": \"links\" must be an object of addresses";
            return false;
        }
        for (auto& [name, v] : j["links"].items()) {
            if (!v.is_string() || !isOpenableUrl(v.get<std::string>())) {
                if (error) *error = path + ": link \"" + name + "\" must be an http or https address";
                return false;
            }
            links_[name] = v.get<std::string>();
        }
    }
    return true;
}

// An unknown name gives an empty string, which openUrl refuses.
std::string AppServices::link(std::string_view name) const {
    auto it = links_.find(name);
    return it == links_.end() ? std::string() : it->second;
}

bool AppServices::isOpenableUrl(std::string_view url) {
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            // tolower needs an unsigned char value, as a negative char is undefined. Only the
            // address is lowered, so prefixes must be given in lower case.
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    std::size_t rest;
    if (startsWithNoCase("https://")) {
        rest = 8;
    } else if (startsWithNoCase("http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (rest >= url.size() || url[rest] == '/' ) return false;  // needs a host
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        // Refuses spaces, control characters and DEL; bytes from 0x80 up pass.
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool AppServices::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        Debug::LogWarning("OpenURL refused (only http and https addresses open): " + std::string(url));
        return false;
    }
    // Recorded before the launch, so the list also holds addresses whose browser did not start.
    opened_.emplace_back(url);
    Debug::Log("OpenURL " + std::string(url));
    if (!launchBrowser_) return true;
    // An argument vector, never a shell: the address cannot become a command.
    std::string program = browserProgram_;
    std::string arg(url);
    // The spawn call wants writable strings and a closing null, hence the local copies.
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Debug::LogWarning("OpenURL: " + program + " could not be started");
        return false;
    }
    // Reaped later by reapChildren: a launcher that waits for the browser must not freeze the game.
    children_.push_back(pid);
    return true;
}

void AppServices::reapChildren() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        const pid_t got = waitpid(pid, &status, WNOHANG);
        // waitpid gives 0 for a child still running, which stays listed. ECHILD means there is no
        // such child left to wait for, so its id is dropped too.
        return got == pid || (got < 0 && errno == ECHILD);
    });
}

}  // namespace engine

std::string Application::identifier() { return engine::Core::current().app.identifier(); }
// Only raises a flag; objects are not torn down inside the call.
void Application::Quit() { engine::Core::current().requestQuit(); }
bool Application::OpenURL(std::string_view url) { return engine::Core::current().app.openUrl(url); }
std::string Application::link(std::string_view name) { return engine::Core::current().app.link(name); }
// Canvas units, not window pixels: a 2560x1080 window on a 1280x720 reference has scale 1.5 and
// reports 1707 by 720.
int Screen::width() { return static_cast<int>(std::lround(engine::Core::current().canvas().width)); }
int Screen::height() { return static_cast<int>(std::lround(engine::Core::current().canvas().height)); }

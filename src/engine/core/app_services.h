#pragma once
// App identifier, build links and the URL opener.

#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AppServices {
public:
    // content/config/app.json: {"identifier": "...", "links": {"name": "https://...", ...}}
    bool load(const std::string& path, std::string* error);
    const std::string& identifier() const { return identifier_; }
    std::string link(std::string_view name) const;

    // Only http and https addresses with a host, and nothing that a terminal or browser
    // would read as more than one argument.
    static bool isOpenableUrl(std::string_view url);
    // Opens (or, without a browser, records) the address. False when refused.
    bool openUrl(std::string_view url);
    void setLaunchBrowser(bool launch) { launchBrowser_ = launch; }
    // The program that gets the address as its one argument ("xdg-open"; tests swap it).
    void setBrowserProgram(std::string program) { browserProgram_ = std::move(program); }
    const std::vector<std::string>& openedUrls() const { return opened_; }

    // Collects browser launchers that have exited, without waiting for the others. Called
    // once a frame, so a launcher that keeps running never stalls the frame loop.
    void reapChildren();
    std::size_t runningChildren() const { return children_.size(); }

private:
    std::string identifier_ = "org.example.commando";
    std::map<std::string, std::string, std::less<>> links_;
    std::vector<std::string> opened_;
    bool launchBrowser_ = false;
    std::string browserProgram_ = "xdg-open";
    std::vector<pid_t> children_;
};

}  // namespace engine

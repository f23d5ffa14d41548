#pragma once
// App services: identifier, quitting, the system browser and build configuration.

#include <string>
#include <string_view>

namespace Application {
// The app's identifier as the store knows it ("org.example.commando").
std::string identifier();
// Ends the run at the end of the frame, after the preference store is committed.
void Quit();
// Opens an http or https address in the system browser, without a shell. Any other
// address is refused with a warning in the log. Returns whether it was opened.
bool OpenURL(std::string_view url);
// An address of the build configuration (content/config/app.json "links"), empty when
// the name is unknown.
std::string link(std::string_view name);
}  // namespace Application

namespace Screen {
int width();
int height();
}  // namespace Screen

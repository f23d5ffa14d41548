#pragma once
// A hidden SDL window with an OpenGL 3.3 core context on an X display of the test's own:
// Xvfb started once per test process on a display number it picks itself (-displayfd), so
// parallel test processes never race for one. Without Xvfb, an existing DISPLAY is used;
// with neither, available() is false and says why.

#include <string>

namespace fronttest {

// The process's GL context, made current; created on first use and kept until exit.
bool glAvailable(int width, int height, std::string* why);

}  // namespace fronttest

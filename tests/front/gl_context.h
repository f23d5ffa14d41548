#pragma once
// A hidden SDL window with an OpenGL 3.3 core or OpenGL ES 3.0 context on an X display of the test's own:
// Xvfb started once per test process on a display number it picks itself (-displayfd), so
// parallel test processes never race for one. Without Xvfb, an existing DISPLAY is used;
// with neither, available() is false and says why.

#include <string>

#include "front/gl_dialect.h"

namespace fronttest {

// The dialect the tests draw on: COMMANDO_GL=es or core, else the build's default. CTest
// runs the renderer's and the window's tests once on each.
front::GlDialect testDialect();

// The process's GL context of that dialect (or the given one), made current; created on
// first use and kept until exit. Both dialects' contexts may live side by side.
bool glAvailable(int width, int height, std::string* why);
bool glAvailable(int width, int height, std::string* why, front::GlDialect dialect);

}  // namespace fronttest

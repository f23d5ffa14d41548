#pragma once
// The game in its window: the frame loop at the display's pace with the real frame time,
// input from the mouse and keyboard, drawing, audio, and the automation protocol beside it.

#include <functional>
#include <string>

#include "front/gl_dialect.h"
#include "front/quality.h"

namespace engine {
class Runtime;
}

struct WindowRunOptions {
    std::string script;  // automation script: a file, "-" for standard input, or empty
    std::string record;  // where to write the recording, or empty
    bool gizmos = false;  // start with the debug drawing on (F3 toggles it)
    front::GlDialect dialect = front::kDefaultGlDialect;  // of the window's context (--gl)
    bool fullscreen = false;  // start in desktop fullscreen (F11 and Alt+Enter toggle it)
    bool vsync = true;        // swap at the display's pace (--vsync on|off)
    int fpsCap = 0;           // the most frames a second, the loop sleeping to each frame's deadline; 0: none
    bool showFps = false;     // the frame-rate display
    // Shadows and multisampling (--quality) for the whole run; unset: the player's graphics
    // option, followed from frame to frame.
    std::optional<front::Quality> quality;
};

// Runs until the window closes, `quit`, or the game quits. 0 when it ended normally, 2 when
// there is no display or no context of the dialect (with a message on standard error). `start` runs
// once the window is up, before the first frame (the preferences and the first scene: a
// game that cannot open its window touches no file); a non-zero result ends the run with it.
int runWindow(engine::Runtime& rt, const WindowRunOptions& options, const std::function<int()>& start);

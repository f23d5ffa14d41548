#pragma once
// `--record FILE`: the input of a game played in the window, written as an automation
// script that replays it headless to the same answers. Line by line:
//   {"op":"recorded","seed":N,"screen":[W,H],"scene":S}  the replay must start the same way
//   {"op":"pointer","action":"down","x":..,"y":..}  canvas pixels, delivered by the next step;
//                                                   "finger" 1-9 for a second finger and on
//   {"op":"press","key":"W"} / {"op":"release",...} keys and mouse buttons held
//   {"op":"turn","dx":..,"dy":..}                   the view turned in the next frame
//   {"op":"step","dt":0.016..}                      one frame, with the frame time it had
// Script requests made beside the window are not recorded (the frames they run are), except
// those that only read the game's state: they go in where they were answered, so the replay
// answers them at the same frame, and the two runs can be compared line for line.

#include <cstdint>
#include <fstream>
#include <string>

#include "app/input_actions.h"

class Recorder {
public:
    // False when the file cannot be written.
    bool open(const std::string& path, uint32_t seed, int screenWidth, int screenHeight, const std::string& scene);
    bool active() const { return out_.is_open(); }

    void pointer(PointerAction action, Vector2 position, int pointer = 0);
    void key(std::string_view name, bool held);
    void turn(float dx, float dy);
    void frame(double dt);
    // Copies a script request that only reads state (`scene`, `object`, `find`, `prefs` and
    // `statics` without "set", `ads`, `player`, `ai`, `raycast`); others are left out.
    void query(const std::string& requestLine);
    void close();

private:
    void line(const std::string& text);
    std::ofstream out_;
    int unflushed_ = 0;
};

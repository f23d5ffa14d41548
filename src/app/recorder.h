#pragma once
// `--record FILE`: the input of a game played in the window, written as an automation
// script that replays it headless to the same answers. Line by line:
//   {"op":"recorded","seed":N,"screen":[W,H],"scene":S,"dt":T,"bot":B}  the replay must start the
//                                                   same way (B: whether --bot was given)
//   {"op":"pointer","action":"down","x":..,"y":..}  canvas pixels, delivered by the next step;
//                                                   "finger" 1-9 for a second finger and on
//   {"op":"press","key":"W"} / {"op":"release",...} keys and mouse buttons held
//   {"op":"turn","dx":..,"dy":..}                   the view turned in the next frame
//   {"op":"background"}                             the window lost the focus (or the app
//                                                   went to the background) here
//   {"op":"foreground"}                             ...and has it again
//   {"op":"step","dt":0.016..}                      one frame, with the frame time it had
// Requests of a script run beside the window go in as they were made, where they were
// answered: those that only read state, so the replay answers them at the same frame and the
// two runs can be compared line for line, and those that change it (`tap`, `load`, ...),
// whose own frames then run at the fixed frame time in the window as on replay. `step` and
// `wait` go in as the frames they ran; `screenshot`, `log`, `audio` and `quit` stay out, and
// so does `finger`, whose touch goes in as the pointer it became when the window read it.

#include <cstdint>
#include <fstream>
#include <string>

#include "app/input_actions.h"

class Recorder {
public:
    // False when the file cannot be written.
    bool open(const std::string& path, uint32_t seed, int screenWidth, int screenHeight, const std::string& scene,
              double frameSeconds, bool bot);
    bool active() const { return out_.is_open(); }

    void pointer(PointerAction action, Vector2 position, int pointer = 0);
    void key(std::string_view name, bool held);
    void turn(float dx, float dy);
    void background();
    void foreground();
    void resize(int width, int height);
    void frame(double dt);
    enum class Request { Reads, Changes, Frames, Left };
    // What a script request is to a recording (see above); Left for a line that is not one.
    static Request kindOf(const std::string& requestLine);
    // Copies a request line that was answered without an error.
    void request(const std::string& requestLine);
    void close();

private:
    void line(const std::string& text);
    std::ofstream out_;
    int unflushed_ = 0;
};

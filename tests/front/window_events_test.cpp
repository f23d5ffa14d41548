// The app's comings and goings as SDL reports them become the window's input events: the
// phone's background and foreground, the desktop's focus lost and gained.

#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "front/window.h"
#include "gl_context.h"

namespace {

using Kind = front::InputEvent::Kind;

struct Case {
    Uint32 type;
    Uint8 windowEvent;  // for SDL_WINDOWEVENT
    Kind kind;
};

TEST(WindowEventsTest, LifeCycleEventsBecomeTheirKinds) {
    std::string why;
    if (!fronttest::glAvailable(64, 64, &why)) GTEST_SKIP() << why;
    const Case cases[] = {
        {SDL_APP_WILLENTERBACKGROUND, 0, Kind::Background},
        {SDL_APP_DIDENTERBACKGROUND, 0, Kind::Background},
        {SDL_APP_DIDENTERFOREGROUND, 0, Kind::Foreground},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, Kind::FocusLost},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, Kind::FocusGained},
    };
    front::Window window;  // polls SDL's queue; no window of its own is needed for that
    std::vector<front::InputEvent> drained;
    window.poll(drained);  // whatever the display said before
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = c.type;
        if (c.type == SDL_WINDOWEVENT) e.window.event = c.windowEvent;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        std::vector<front::InputEvent> out;
        window.poll(out);
        ASSERT_EQ(out.size(), 1u) << "SDL event " << c.type;
        EXPECT_EQ(out[0].kind, c.kind) << "SDL event " << c.type;
    }
    // SDL announces the way back twice; the "did" one is the input.
    SDL_Event will{};
    will.type = SDL_APP_WILLENTERFOREGROUND;
    SDL_PushEvent(&will);
    std::vector<front::InputEvent> out;
    window.poll(out);
    EXPECT_TRUE(out.empty());
}

}  // namespace

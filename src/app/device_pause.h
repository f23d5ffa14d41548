#pragma once
// The phone's own ways into a level's pause: its back key (Escape), and the app losing the
// focus or going to the background. Each presses the level's pause button, and only while
// the level is being played: not on the pause panel, not behind a result panel, not while
// it is frozen already. On the pause panel the back key presses resume instead, as the back
// key closes whatever is on top; behind a result panel it does nothing. Outside a level the
// back key is the screens' own (the menu's exit question, the shop's way back).

#include <string>

namespace engine {
class Runtime;
}

// Adds the back key's step to the frame: after the frame's touches, before Update, so the
// key behaves as a tap on the button delivered in the same frame would.
void installDevicePause(engine::Runtime& rt);

// The app lost the focus or is going to the background: pauses a level being played,
// silences the audio, and commits the preferences and empties the store's journal into
// its file, as the process may be killed there without a word. False, with `error` saying
// why, when the commit failed (the changes stay pending for the end-of-frame commit).
bool appToBackground(engine::Runtime& rt, std::string* error = nullptr);

// The player's pad was unplugged: a level being played pauses as its pause button pauses
// it, and waits on the pause panel. True when it paused one.
bool padLost(engine::Runtime& rt);

// Back in front: the audio is heard again. A level paused on the way out waits on its
// pause panel for the player's resume.
void appToForeground(engine::Runtime& rt);

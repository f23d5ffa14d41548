#pragma once
// Fingers on the glass to the game's pointer slots. A touch screen names each finger with an
// id of its own (any 64-bit number, reused once lifted); the game knows ten pointers. A
// finger keeps its slot from down to up; a finger beyond the slots is ignored until one is
// free. Slot 0 is the mouse's while its button is held, else the first finger's, so a lone
// finger works as the mouse does.

#include <cstdint>

namespace front {

class FingerSlots {
public:
    static constexpr int kSlots = 10;

    // The slot the finger takes (its own again if it is already down), or -1 when none is
    // free. `mouseHeld`: slot 0 is the mouse's now.
    int down(int64_t finger, bool mouseHeld);
    // The finger's slot while it is down, else -1.
    int find(int64_t finger) const;
    // Frees the finger's slot; the slot it had, or -1 for a finger that was not down.
    int up(int64_t finger);
    bool held(int slot) const { return slot >= 0 && slot < kSlots && held_[slot]; }

private:
    int64_t finger_[kSlots] = {};
    bool held_[kSlots] = {};
};

}  // namespace front

/*
 * Keeps a held flag and a finger id per slot, scanned in order; an id counts only while its slot's
 * flag is set.
 */
#include "front/finger_slots.h"

namespace front {

int FingerSlots::down(int64_t finger, bool mouseHeld) {
    if (const int own = find(finger); own >= 0) return own;
    // With the mouse held the scan starts at 1, leaving nine slots.
    for (int i = mouseHeld ? 1 : 0; i < kSlots; ++i) {
        if (!held_[i]) {
            held_[i] = true;
            finger_[i] = finger;
            return i;
        }
    }
    return -1;
}

int FingerSlots::find(int64_t finger) const {
    for (int i = 0; i < kSlots; ++i) {
        if (held_[i] && finger_[i] == finger) return i;
    }
    return -1;
}

int FingerSlots::up(int64_t finger) {
    const int slot = find(finger);
    if (slot >= 0) held_[slot] = false;
    return slot;
}

}  // namespace front

#pragma once
// The pad on the screens: a focus ring on one of the buttons a finger could press now, moved
// by direction (the d-pad or the left stick) to the nearest button that way, and pressed with
// A as a tap on its centre would press it. A button covered by a panel, switched off or not
// interactable is not a place for the ring.

#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class Runtime;
}

enum class PadDirection { Up, Down, Left, Right };

// The index in `to` of the nearest point from `from` in that direction (canvas units, y up),
// favouring points straight that way over ones far to the side; -1 when none lies that way.
int nearestInDirection(Vector2 from, const std::vector<Vector2>& to, PadDirection direction);

class PadFocus {
public:
    // The buttons a tap would press now: active, interactable, and on top at their centre;
    // into a list the caller keeps (cleared first), so a search each frame allocates nothing.
    static void pressable(engine::Runtime& rt, std::vector<GameObject*>& out);

    // The focused button while it is pressable; otherwise the ring goes to the first
    // pressable one (the top-left-most), or to none.
    GameObject* focused(engine::Runtime& rt);
    // Moves the ring; false when there is no button that way (the ring stays).
    bool move(engine::Runtime& rt, PadDirection direction);
    // Presses the focused button as a finger's tap: down and up on its centre, this frame.
    bool press(engine::Runtime& rt);
    // The ring goes away (the pad was unplugged, a level is being played).
    void clear() { focused_ = nullptr; }
    bool shown() const { return static_cast<bool>(focused_); }
    // The ring's button without checking, for drawing.
    const GameObject* current() const { return focused_.get(); }

private:
    Ref<GameObject> focused_;
    std::vector<GameObject*> pressable_;
    std::vector<Vector2> centres_;
};

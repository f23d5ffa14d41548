#pragma once
// The UI event system: pointers (fingers, or the mouse in the window), routed to the
// screen-overlay UI the way the well-known engines route it. Pointer 0 is the mouse or the
// first finger, and the one the input state (Input::mousePosition, GetMouseButtonDown)
// follows; pointers 1 to kMaxPointers - 1 are further fingers, each with a gesture of its
// own, so two thumbs hold two touch zones at once.
//
// Pointer actions are queued as they happen (window events, automation) and delivered in
// order at step 3 of the frame. Routing:
//   down  the topmost raycast target under the pointer is hit. Walking up from it, the
//         first object with an active pointer handler (EventTrigger, Button, Slider, or any
//         component overriding OnPointerDown/OnPointerUp) takes the press: every such
//         component on it gets OnPointerDown. The press also remembers its click target
//         (the first enabled Button at or above the hit) and its drag target (the first
//         object at or above the hit with a drag handler).
//   move  while pressed, the first movement sends OnBeginDrag and OnDrag to the drag
//         target, later ones OnDrag. A move that goes nowhere is not a drag step.
//   up    OnPointerUp to the object that took the press, wherever the finger lifts; then
//         onClick when the release is over the same Button as the press and it is
//         interactable; then OnEndDrag if a drag was in progress.
// Every component is checked for being active and enabled when its event is delivered, so
// a handler that hides or destroys an object mid-gesture simply ends that object's part.

#include <vector>

#include "platform/math.h"
#include "platform/object.h"

class Button;

namespace engine {

enum class PointerPhase { Down, Move, Up };

// Told of every pointer action as it is delivered, before it is routed (the touch layer
// follows the finger over its zones with it). Moves come only while pressed.
class PointerListener {
public:
    virtual ~PointerListener() = default;
    virtual void onPointer(PointerPhase phase, Vector2 position, Vector2 delta, int pointer) = 0;
};

class UiEvents {
public:
    // The current game's UI events; null (OrNull) outside a running game.
    static UiEvents& current();
    static UiEvents* currentOrNull();

    static constexpr int kMaxPointers = 10;

    // Listeners are told in the order they were added. Not owned: each must be removed, or
    // outlive the game's last delivery.
    void addListener(PointerListener* listener);
    void removeListener(PointerListener* listener);

    // Queue a pointer action at a screen position (pixels, origin bottom-left). For pointer
    // 0 the input state follows at once, so the frame that delivers the action also reports
    // the button edge to Update. A pointer outside 0..kMaxPointers-1 is ignored.
    void pointerDown(Vector2 pos, int pointer = 0);
    void pointerMove(Vector2 pos, int pointer = 0);
    void pointerUp(Vector2 pos, int pointer = 0);

    // Delivers the queued actions in order. Actions queued by a handler wait for the next
    // delivery.
    void deliver();

    // The topmost raycast target under pos, or null. Draw order is depth first over the
    // world's roots in order, children above their parent, later siblings above earlier
    // ones. A raycast target is an object active in the hierarchy, with a RectTransform
    // containing pos and an enabled Image or Text whose raycastTarget is set.
    GameObject* hitTest(Vector2 pos) const;

    bool pressed(int pointer = 0) const { return valid(pointer) && fingers_[pointer].pressed; }
    bool dragging(int pointer = 0) const { return valid(pointer) && fingers_[pointer].dragging; }
    // The Button this pointer pressed, while it is held and still over it: the one a release
    // now would click. Null otherwise, as for a button that is not interactable.
    const Button* heldButton(int pointer = 0) const;

private:
    enum class Kind { Down, Move, Up };
    struct Action {
        Kind kind;
        Vector2 pos;
        int pointer;
    };
    // One pointer's gesture.
    struct Finger {
        bool pressed = false;
        bool dragging = false;
        Vector2 last;  // position of the previous delivered action
        Ref<GameObject> pressTarget;
        Ref<Button> clickTarget;
        Ref<GameObject> dragTarget;
    };
    static bool valid(int pointer) { return pointer >= 0 && pointer < kMaxPointers; }

    void queue(Kind kind, Vector2 pos, int pointer, bool held);
    void press(Finger& f, Vector2 pos, int pointer);
    void move(Finger& f, Vector2 pos, int pointer);
    void release(Finger& f, Vector2 pos, int pointer);

    void tell(PointerPhase phase, Vector2 pos, Vector2 delta, int pointer);

    std::vector<PointerListener*> listeners_;
    std::vector<Action> queue_;
    std::vector<Action> delivering_;  // kept to reuse its storage
    Finger fingers_[kMaxPointers];
};

}  // namespace engine

#pragma once
// Screen-overlay UI: a canvas in pixels, origin bottom-left, y up. A UI object's world x and
// y (its Transform position) are screen pixels; its RectTransform gives it a size around a
// pivot at that position. Scale and rotation of the Transform apply to the rectangle.
//
// Scene values reach these components by reflection, straight into public members. A value
// that must stay within a range (fill amount, slider value) therefore keeps its member as
// loaded ("stored...") and is clamped on every read and write through the accessors: a
// scene file can never make the game see an out-of-range value, and a slider whose range
// changes later reads back within the new range at once.

#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

class RectTransform : public Component {
public:
    Vector2 size;                 // pixels, before scale
    Vector2 pivot{0.5f, 0.5f};    // fraction of the size; (0, 0) is the bottom-left corner
    // Where on the canvas its left/bottom and right/top edges hold, as fractions of the canvas
    // ((0, 0) its bottom-left corner): on a canvas larger than the reference layout the edges
    // keep their distance to these points. Equal, the rectangle keeps its size and moves;
    // apart, it stretches. Only a rectangle with no rectangle above it is anchored: nested
    // ones move with their parent.
    Vector2 anchorMin;
    Vector2 anchorMax;

    // Corners in world (screen) space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;
    // The rectangle relative to the pivot, before scale and rotation.
    Rect rect() const;
    // Axis-aligned bounds of the world corners.
    Rect screenRect() const;
    // Middle of the world corners, wherever the pivot is.
    Vector2 center() const;
    // How far its anchors have moved its position from the reference layout's on the
    // running game's canvas (zero for a nested rectangle): a position kept across runs is
    // stored without it.
    Vector2 anchorShift() const;
    // Whether a screen point lies on the (possibly rotated) rectangle; the left and bottom
    // edges count as inside, the right and top edges as outside.
    bool containsScreenPoint(Vector2 p) const;

    static void reflect(TypeBuilder<RectTransform>& t);
};

class Image : public Component {
public:
    Color color = Color::white();
    std::string sprite;
    bool raycastTarget = true;
    float storedFillAmount = 1;  // scene field "fillAmount"; read through fillAmount()

    float fillAmount() const { return Mathf::Clamp01(storedFillAmount); }
    void setFillAmount(float v) { storedFillAmount = Mathf::Clamp01(v); }

    static void reflect(TypeBuilder<Image>& t);
};

class Text : public Component {
public:
    std::string text;
    Color color = Color::white();
    int32_t fontSize = 14;
    bool raycastTarget = true;

    static void reflect(TypeBuilder<Text>& t);
};

// A horizontal slider, minimum on the left. A press or drag on it sets the value from the
// pointer's x within its RectTransform, as a finger would.
class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    bool interactable = true;
    // Called with the bindings' own arguments whenever setValue changes the value.
    BindingList onValueChanged;
    float storedValue = 0;  // scene field "value"; read through value()

    // Always within minValue..maxValue.
    float value() const { return Mathf::Clamp(storedValue, minValue, maxValue); }
    // Clamps, stores and fires onValueChanged when the value read back changed.
    void setValue(float v);
    // Where the knob's centre runs, in screen x: the rect less half its height at each end,
    // so the knob at either end lies on the slider and takes a press on its centre. The
    // pointer sets the value over this same span.
    void knobSpan(float* from, float* to) const;

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

    static void reflect(TypeBuilder<Slider>& t);

private:
    void setFromPointer(Vector2 position);
};

class Button : public Component {
public:
    BindingList onClick;
    bool interactable = true;

    // Takes the press as a selectable control does, so that pointer-down handlers of the
    // objects above a button do not see presses on it.
    void OnPointerDown(const PointerEvent&) override {}

    static void reflect(TypeBuilder<Button>& t);
};

// Pointer-down and pointer-up bindings of an object, each binding with its own argument.
// The pointer-up goes to the object that took the pointer-down, wherever the finger lifts.
class EventTrigger : public Component {
public:
    BindingList pointerDown;
    BindingList pointerUp;

    void OnPointerDown(const PointerEvent&) override { invokeBindings(pointerDown); }
    void OnPointerUp(const PointerEvent&) override { invokeBindings(pointerUp); }

    static void reflect(TypeBuilder<EventTrigger>& t);
};

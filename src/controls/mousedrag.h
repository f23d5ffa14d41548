#pragma once
// Moves an editable button of the layout editor with the finger. A step that would put any
// corner of the button off the screen is undone whole; the pointer position advances anyway,
// so after stopping at an edge the button trails the finger by the rejected movement.

#include "platform/component.h"
#include "platform/math.h"
#include "platform/reflect.h"
#include "platform/ui.h"

class mousedrag : public Component {
public:
    // Pointer position at the previous drag event, pixels.
    Vector2 lastMousePosition;

    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;

    // Whether all four world corners lie on the screen: 0 <= x < width, 0 <= y < height
    // (left and bottom edges inside, right and top edges outside); z does not matter.
    static bool IsRectTransformInsideSreen(const RectTransform& rect);

    static void reflect(TypeBuilder<mousedrag>& t);
};

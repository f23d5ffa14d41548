/*
 * Moves a control by the pointer's travel between drag events and takes back a step that leaves
 * the screen. The begin and end events switch buttonset::move, which lets buttonset::Update store
 * positions in between.
 */
#include "controls/mousedrag.h"

#include "controls/buttonset.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/object.h"

void mousedrag::OnBeginDrag(const PointerEvent& e) {
    Debug::Log("Begin Drag");
    buttonset::move = true;
    // Without this the first step would include the distance from where the previous drag ended.
    lastMousePosition = e.position;
}

void mousedrag::OnDrag(const PointerEvent& e) {
    const Vector2 delta = e.position - lastMousePosition;
    if (const RectTransform* rect = GetComponent<RectTransform>()) {
        Transform& t = transform();
        const Vector3 old = t.position();
        // The move comes before the test because the corners are read from the rect at its new
        // place.
        t.setPosition(old + Vector3(delta.x, delta.y, 0));
        // No clamping to the edge: the whole step goes back.
        if (!IsRectTransformInsideSreen(*rect)) t.setPosition(old);
    }
    lastMousePosition = e.position;
}

void mousedrag::OnEndDrag(const PointerEvent&) {
    Debug::Log("End Drag");
    buttonset::move = false;
}

bool mousedrag::IsRectTransformInsideSreen(const RectTransform& rect) {
    Vector3 corners[4];
    rect.GetWorldCorners(corners);
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    for (const Vector3& c : corners) {
        if (c.x < 0 || c.x >= width || c.y < 0 || c.y >= height) return false;
    }
    return true;
}

void mousedrag::reflect(TypeBuilder<mousedrag>& t) { t.field("lastMousePosition", &mousedrag::lastMousePosition); }

// The UI components of platform/ui.h and their scene fields.
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/core/core.h"
#include "engine/ui/canvas_anchors.h"

// Corners go round from the local lower left: upper left, upper right, lower right. center relies
// on 0 and 2 being opposite.
void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    const Rect r = rect();
    const Transform& t = transform();
    out[0] = t.TransformPoint({r.x, r.y, 0});
    out[1] = t.TransformPoint({r.x, r.y + r.height, 0});
    out[2] = t.TransformPoint({r.x + r.width, r.y + r.height, 0});
    out[3] = t.TransformPoint({r.x + r.width, r.y, 0});
}

// In local space the pivot is the origin: size 100 x 40 with pivot (0.5, 0) spans x -50 to 50 and
// y 0 to 40.
Rect RectTransform::rect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }

// Axis-aligned bounds of the transformed corners. A rotated rectangle is smaller than its bounds
// (a 100 x 100 square turned 45 degrees gets about 141 x 141), so containsScreenPoint tests again
// in local space.
Rect RectTransform::screenRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, c[i].x);
        maxX = std::max(maxX, c[i].x);
        minY = std::min(minY, c[i].y);
        maxY = std::max(maxY, c[i].y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Vector2 RectTransform::center() const {
    Vector3 c[4];
    GetWorldCorners(c);
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

bool RectTransform::containsScreenPoint(Vector2 p) const {
    // The bounds first: they also refuse a rectangle scaled to nothing, which the inverse
    // transform below would fold onto its pivot.
    if (!screenRect().Contains(p)) return false;
    const Transform& t = transform();
    const Vector3 local = t.InverseTransformPoint({p.x, p.y, t.position().z});
    const Rect r = rect();
    // A negative size gives a negative width or height, so the edges are sorted before comparing.
    const float x0 = std::min(r.x, r.x + r.width), x1 = std::max(r.x, r.x + r.width);
    const float y0 = std::min(r.y, r.y + r.height), y1 = std::max(r.y, r.y + r.height);
    // A hair of slack: a point on an unrotated rectangle's bounds must not be lost to the
    // round trip through the inverse transform.
    constexpr float kSlack = 1e-3f;
    return local.x >= x0 - kSlack && local.x < x1 + kSlack && local.y >= y0 - kSlack && local.y < y1 + kSlack;
}

// Zero for a nested rectangle, since only a top-level one is placed by its anchors.
Vector2 RectTransform::anchorShift() const {
    if (!engine::isTopLevelRect(*this)) return {};
    return engine::anchorMove(*this, engine::canvasGrowth(engine::Core::current())).position;
}

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    t.field("size", &RectTransform::size);
    t.field("pivot", &RectTransform::pivot);
    t.field("anchorMin", &RectTransform::anchorMin).atLeast(0).atMost(1);
    t.field("anchorMax", &RectTransform::anchorMax).atLeast(0).atMost(1);
}

void Image::reflect(TypeBuilder<Image>& t) {
    t.field("color", &Image::color);
    t.field("fillAmount", &Image::storedFillAmount);
    t.field("sprite", &Image::sprite);
    t.field("raycastTarget", &Image::raycastTarget);
    t.op("setFillAmount", &Image::setFillAmount);
}

void Text::reflect(TypeBuilder<Text>& t) {
    t.field("text", &Text::text);
    t.field("color", &Text::color);
    t.field("fontSize", &Text::fontSize);
    t.field("raycastTarget", &Text::raycastTarget);
}

void Slider::setValue(float v) {
    if (std::isnan(v)) return;
    const float before = value();
    storedValue = Mathf::Clamp(v, minValue, maxValue);
    if (value() != before) invokeBindings(onValueChanged);
}

// Press and drag both use the absolute position and ignore the event's delta, so a press alone
// already moves the value.
void Slider::OnPointerDown(const PointerEvent& e) { setFromPointer(e.position); }
void Slider::OnDrag(const PointerEvent& e) { setFromPointer(e.position); }

void Slider::setFromPointer(Vector2 position) {
    if (!interactable) return;
    const RectTransform* rt = GetComponent<RectTransform>();
    // With no width both ends of the span coincide, and the division below would be by zero.
    if (!rt || rt->screenRect().width <= 0) return;
    float from = 0, to = 0;
    knobSpan(&from, &to);
    // For a screen rectangle at x 100, 200 wide and 40 high, the inset is 20 and the span 120 to
    // 280. A pointer at 160 gives t = 0.25, which is 2.5 in a range of 0 to 10. Positions beyond
    // the ends clamp to the limits.
    const float t = Mathf::Clamp01((position.x - from) / (to - from));
    setValue(minValue + (maxValue - minValue) * t);
}

void Slider::knobSpan(float* from, float* to) const {
    const RectTransform* rt = GetComponent<RectTransform>();
    const Rect r = rt ? rt->screenRect() : Rect{};
    // Never more than a quarter of the width: a short, tall slider still has a span.
    const float inset = std::min(r.height / 2, r.width / 4);
    *from = r.x + inset;
    *to = r.x + r.width - inset;
}

void Slider::reflect(TypeBuilder<Slider>& t) {
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    // Bound to the stored member, so writing the field skips the clamping and the bindings that
    // the setValue op goes through.
    t.field("value", &Slider::storedValue);
    t.field("interactable", &Slider::interactable);
    t.field("onValueChanged", &Slider::onValueChanged);
    t.op("setValue", &Slider::setValue);
}

void Button::reflect(TypeBuilder<Button>& t) {
    t.field("onClick", &Button::onClick);
    t.field("interactable", &Button::interactable);
}

void EventTrigger::reflect(TypeBuilder<EventTrigger>& t) {
    t.field("pointerDown", &EventTrigger::pointerDown);
    t.field("pointerUp", &EventTrigger::pointerUp);
}

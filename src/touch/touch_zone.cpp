// One zone of a touch layout: the finger's press on it, and what it answers.
#include <algorithm>
#include <cmath>

#include "engine/runtime/runtime.h"
#include "engine/ui/input_state.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/touch.h"
#include "platform/ui.h"

namespace {
const engine::InputState& input() { return engine::Runtime::current().input; }
}  // namespace

// Any text other than "stick" or "look" counts as a button, including an empty one; OnEnable warns
// about the unknown ones.
TouchZoneKind TouchZone::zoneKind() const {
    if (kind == "stick") return TouchZoneKind::Stick;
    if (kind == "look") return TouchZoneKind::Look;
    return TouchZoneKind::Button;
}

// Affects the graphics only: a hidden zone goes on taking touches, which is what the rectangle
// search in TouchSystem::zoneFor serves.
void TouchZone::setDrawn(bool drawn) {
    draw = drawn;
    // Everything that shows the zone goes with it, icons and labels included.
    for (Image* image : gameObject()->GetComponentsInChildren<Image>(true)) image->setEnabled(drawn);
    for (Text* text : gameObject()->GetComponentsInChildren<Text>(true)) text->setEnabled(drawn);
}

void TouchZone::setReporting(bool reporting) {
    // Lets go of the finger first, so the zone does not come back later still held. A finger that
    // stays down is then ignored by drag() until it presses again.
    if (!reporting) release();
    report = reporting;
}

bool TouchZone::active() const { return isActiveAndEnabled() && report; }

bool TouchZone::mirrors(KeyCode& out) const { return !key.empty() && engine::InputState::keyFromName(key, out); }

// True only during the frame in which the press arrived, and only while the finger is still on the
// zone.
bool TouchZone::fingerDown() const { return held_ && downFrame_ == Time::frameCount(); }

bool TouchZone::buttonHeld() const {
    if (!active()) return false;
    KeyCode k;
    // The mirrored key counts as the button itself, so code that asks by role also works from the
    // keyboard.
    return held_ || (mirrors(k) && input().key(k));
}

bool TouchZone::buttonDown() const {
    if (!active()) return false;
    KeyCode k;
    return fingerDown() || (mirrors(k) && input().keyDown(k));
}

Vector2 TouchZone::stick() const { return active() ? stick_ : Vector2{}; }

// A delta counts only in the frame it arrived; with a still finger no move comes, and the old
// value must not keep turning the view.
Vector2 TouchZone::lookDelta() const { return active() && lookFrame_ == Time::frameCount() ? look_ : Vector2{}; }

SpriteAnimator* TouchZone::animator() const { return gameObject()->GetComponentInChildren<SpriteAnimator>(true); }

void TouchZone::OnEnable() {
    if (zoneKind() == TouchZoneKind::Button && kind != "button") {
        Debug::LogWarning("touch zone \"" + gameObject()->path() + "\": unknown kind \"" + kind + "\", taken as a button");
    }
    // A drawn zone shows its graphics as the scene has them; only hiding needs doing.
    if (!draw) setDrawn(false);
}

void TouchZone::OnDisable() { release(); }

void TouchZone::press(Vector2 position) {
    held_ = true;
    downFrame_ = Time::frameCount();
    // A stick deflects at once from where the finger lands, before any movement.
    if (zoneKind() == TouchZoneKind::Stick) setStickFrom(position);
    if (SpriteAnimator* a = animator()) a->setPressed(true);
}

void TouchZone::drag(Vector2 position, Vector2 delta) {
    if (!held_) return;
    switch (zoneKind()) {
        case TouchZoneKind::Stick: setStickFrom(position); break;
        case TouchZoneKind::Look:
            // Several moves can arrive in one frame and are added up: deltas of 3 and 4 give 7.
            // The first move of a later frame starts again from zero.
            if (lookFrame_ != Time::frameCount()) look_ = {};
            look_ = look_ + delta;
            lookFrame_ = Time::frameCount();
            break;
        case TouchZoneKind::Button: break;
    }
}

void TouchZone::release() {
    // Releasing twice is harmless, which matters because the lift, OnDisable and setReporting can
    // each release the same press.
    if (!held_) return;
    held_ = false;
    stick_ = {};
    if (SpriteAnimator* a = animator()) a->setPressed(false);
}

// A positive radius wins; otherwise half the shorter side of the zone is used, so a 200 by 120
// rectangle gives 60.
float TouchZone::stickRadius() const {
    if (radius > 0) return radius;
    const RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return 0;
    const Rect bounds = rect->screenRect();
    return 0.5f * std::min(bounds.width, bounds.height);
}

void TouchZone::setStickFrom(Vector2 position) {
    const RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return;
    const float r = stickRadius();
    // Guards the division below; without a usable radius the stick keeps its value.
    if (r <= 0) return;
    const Vector2 v = (position - rect->center()) * (1.0f / r);
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // Within the radius the stick is proportional, beyond it only the direction counts. With
    // radius 60, a finger 30 to the right gives 0.5, and one at (60, 60) gives (1, 1), of length
    // 1.41, scaled back to about 0.71 on each axis.
    stick_ = length > 1 ? v * (1.0f / length) : v;
}

void TouchZone::reflect(TypeBuilder<TouchZone>& t) {
    t.field("kind", &TouchZone::kind)
        .field("role", &TouchZone::role)
        .field("key", &TouchZone::key)
        .field("draw", &TouchZone::draw)
        .field("report", &TouchZone::report)
        .field("radius", &TouchZone::radius);
}

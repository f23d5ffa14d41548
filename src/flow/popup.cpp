#include "flow/popup.h"

#include "platform/object.h"
#include "platform/time.h"

void Popup::Awake() {
    const Vector3 s = transform().localScale();
    currentScale = s;
    maxSize = s.x + 0.1f;
    growFactor = s.x + 0.1f;
    minSize = s.x - 0.1f;
}

// Switching the object off stops its sequences, so the pulse starts again with every
// enable (the first one right after Awake), or the play button would stand still for good
// once the settings or the exit panel had hidden the menu. Switching only the component off
// leaves the pulse running, so the old one goes before the new one starts.
void Popup::OnEnable() {
    stopSequence(pulse_);
    pulse_ = startSequence(Scale());
}

Sequence Popup::Scale() {
    Transform& t = transform();
    for (;;) {
        // The bound is tested before each step, so the last step may overshoot a little.
        while (maxSize > t.localScale().x) {
            t.setLocalScale(t.localScale() + currentScale * Time::deltaTime() * growFactor);
            co_await nextFrame();
        }
        co_await waitSeconds(waitTime);
        while (minSize < t.localScale().x) {
            t.setLocalScale(t.localScale() - currentScale * Time::deltaTime() * growFactor);
            co_await nextFrame();
        }
        co_await waitSeconds(waitTime);
    }
}

void Popup::reflect(TypeBuilder<Popup>& t) {
    t.field("waitTime", &Popup::waitTime);
    t.field("currentScale", &Popup::currentScale);
    t.field("maxSize", &Popup::maxSize);
    t.field("minSize", &Popup::minSize);
    t.field("growFactor", &Popup::growFactor);
}

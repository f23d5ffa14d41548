/*
 * Moves the slider linearly with accumulated game time, starting over on each enable.
 */
#include "flow/loading_bar.h"

#include "platform/time.h"

void LoadingBar::OnEnable() {
    elapsed_ = 0;
    if (bar) bar->setValue(bar->minValue);
}

void LoadingBar::Update() {
    if (!bar) return;
    elapsed_ += Time::deltaTime();
    // 2 seconds of 8 give 0.25; a duration of zero or less fills the bar at once.
    const float t = duration > 0 ? elapsed_ / duration : 1;
    bar->setValue(bar->minValue + (bar->maxValue - bar->minValue) * t);
}

void LoadingBar::reflect(TypeBuilder<LoadingBar>& t) {
    t.field("bar", &LoadingBar::bar);
    t.field("duration", &LoadingBar::duration);
}

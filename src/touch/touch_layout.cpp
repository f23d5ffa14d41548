// The on-screen control layout: zones by index, and its place among the enabled layouts.
#include "platform/touch.h"
#include "touch/touch_system.h"

// The bounds check that the calls by index below rely on: an index outside the list or an empty
// entry gives null, which the setters ignore and the queries answer with false.
TouchZone* TouchLayout::zone(int index) const {
    if (index < 0 || index >= zoneCount()) return nullptr;
    return zones[static_cast<std::size_t>(index)].get();
}

void TouchLayout::setZoneDrawn(int index, bool drawn) {
    if (TouchZone* z = zone(index)) z->setDrawn(drawn);
}

void TouchLayout::setZoneReporting(int index, bool reporting) {
    if (TouchZone* z = zone(index)) z->setReporting(reporting);
}

bool TouchLayout::zoneDrawn(int index) const {
    const TouchZone* z = zone(index);
    return z && z->drawn();
}

bool TouchLayout::zoneReporting(int index) const {
    const TouchZone* z = zone(index);
    return z && z->reporting();
}

void TouchLayout::OnEnable() { touch::TouchSystem::current().add(this); }

void TouchLayout::OnDisable() {
    // Uses find() and not current(), which is fatal without a touch layer: where none exists there
    // is no list to leave.
    if (touch::TouchSystem* system = touch::TouchSystem::find()) system->remove(this);
}

void TouchLayout::reflect(TypeBuilder<TouchLayout>& t) { t.field("zones", &TouchLayout::zones); }

/*
 * Routes each pointer to one zone of the enabled layouts and answers the game's input queries from
 * the state of those zones. A press picks its zone by the UI hit test, or by rectangle where no UI
 * is hit, and later moves and the lift go to that zone wherever the pointer has gone. Queries read
 * the zones when asked, so no input is buffered here. Roles asked by number go through a cached
 * zone list for each role, rebuilt when the epoch or the total zone count differs from the last
 * build.
 */
#include "touch/touch_system.h"

#include <algorithm>

#include "engine/runtime/runtime.h"
#include "platform/touch.h"
#include "platform/ui.h"

namespace touch {

TouchSystem& TouchSystem::current() { return engine::Runtime::current().service<TouchSystem>(); }

TouchSystem* TouchSystem::find() {
    engine::Runtime* rt = engine::Runtime::currentOrNull();
    return rt ? rt->services().find<TouchSystem>() : nullptr;
}

void TouchSystem::add(TouchLayout* layout) {
    // A layout is listed once even if added twice; a second entry would count its sticks and look
    // movement double in the sums below.
    if (std::find(layouts_.begin(), layouts_.end(), layout) == layouts_.end()) layouts_.push_back(layout);
    ++zonesEpoch_;
}

void TouchSystem::remove(TouchLayout* layout) {
    std::erase(layouts_, layout);
    ++zonesEpoch_;
}

void TouchSystem::onPointer(engine::PointerPhase phase, Vector2 position, Vector2 delta, int pointer) {
    // The pointer number indexes fingers_, so one outside the array is dropped before it is used.
    if (pointer < 0 || pointer >= engine::UiEvents::kMaxPointers) return;
    Ref<TouchZone>& finger = fingers_[pointer];
    switch (phase) {
        case engine::PointerPhase::Down:
            // A second Down can arrive with no Up between; without this release the earlier zone
            // would stay held with no finger left to free it.
            if (TouchZone* old = finger.get()) old->release();
            finger = zoneFor(position);
            if (TouchZone* zone = finger.get()) zone->press(position);
            break;
        case engine::PointerPhase::Move:
            if (TouchZone* zone = finger.get()) zone->drag(position, delta);
            break;
        case engine::PointerPhase::Up:
            if (TouchZone* zone = finger.get()) {
                // The lift carries a last movement, so it is applied before the release. A look
                // zone keeps that delta for the rest of the frame, while a stick is centred by the
                // release.
                zone->drag(position, delta);
                zone->release();
            }
            finger = nullptr;
            break;
    }
}

// The outer loop climbs from the hit object to its ancestors, so a zone nested in another zone
// wins over the outer one.
TouchZone* TouchSystem::zoneOwning(GameObject* hit) const {
    // The nearest zone at or above the hit: a zone's icon or label belongs to the zone.
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        for (const TouchLayout* layout : layouts_) {
            for (const Ref<TouchZone>& ref : layout->zones) {
                TouchZone* zone = ref.get();
                if (zone && zone->gameObject() == t->gameObject()) return zone;
            }
        }
    }
    return nullptr;
}

TouchZone* TouchSystem::zoneFor(Vector2 position) const {
    if (GameObject* hit = engine::Runtime::current().ui.hitTest(position)) {
        // Whatever UI lies on top takes the press; a zone only when it is that zone.
        TouchZone* zone = zoneOwning(hit);
        // A hit on other UI, or on a zone that is disabled or not reporting, ends the search with
        // null; the press never falls through to a zone beneath.
        return zone && zone->isActiveAndEnabled() && zone->reporting() ? zone : nullptr;
    }
    // Nothing drawn there: zones that are not drawn still take touches, the last listed first.
    for (auto l = layouts_.rbegin(); l != layouts_.rend(); ++l) {
        const std::vector<Ref<TouchZone>>& zones = (*l)->zones;
        for (auto z = zones.rbegin(); z != zones.rend(); ++z) {
            TouchZone* zone = z->get();
            if (!zone || !zone->isActiveAndEnabled() || !zone->reporting()) continue;
            // A zone without a RectTransform has no area to test and can't be picked this way.
            const RectTransform* rect = zone->GetComponent<RectTransform>();
            if (rect && rect->containsScreenPoint(position)) return zone;
        }
    }
    return nullptr;
}

// The sum is not limited here: two sticks at 0.8 give 1.6, and Input::GetAxis does the clamping.
float TouchSystem::axis(std::string_view name) const {
    const bool horizontal = name == "Horizontal";
    if (!horizontal && name != "Vertical") return 0;
    float sum = 0;
    for (const TouchLayout* layout : layouts_) {
        for (const Ref<TouchZone>& ref : layout->zones) {
            const TouchZone* zone = ref.get();
            // No test for enabled or reporting is needed, since stick() answers zero for an
            // inactive zone.
            if (!zone || zone->zoneKind() != TouchZoneKind::Stick) continue;
            const Vector2 v = zone->stick();
            sum += horizontal ? v.x : v.y;
        }
    }
    return sum;
}

namespace {
template <class Pred>
bool anyZone(const std::vector<TouchLayout*>& layouts, Pred&& pred) {
    for (const TouchLayout* layout : layouts) {
        for (const Ref<TouchZone>& ref : layout->zones) {
            const TouchZone* zone = ref.get();
            // The state is tested here because the key predicates below ask about the finger
            // alone, which says nothing of whether the zone is enabled or reporting.
            if (zone && zone->isActiveAndEnabled() && zone->reporting() && pred(*zone)) return true;
        }
    }
    return false;
}
}  // namespace

// Asks for the finger and not buttonHeld(), which would also count the real key; Input::GetKey
// adds that one itself. Within the test, k has no value until mirrors() has filled it, so the
// comparison must stay last.
bool TouchSystem::keyHeld(KeyCode key) const {
    return anyZone(layouts_, [key](const TouchZone& z) {
        KeyCode k;
        return z.fingerHeld() && z.mirrors(k) && k == key;
    });
}

bool TouchSystem::keyDown(KeyCode key) const {
    return anyZone(layouts_, [key](const TouchZone& z) {
        KeyCode k;
        return z.fingerDown() && z.mirrors(k) && k == key;
    });
}

bool TouchSystem::buttonHeld(std::string_view role) const {
    return anyZone(layouts_, [role](const TouchZone& z) { return z.role == role && z.buttonHeld(); });
}

bool TouchSystem::buttonDown(std::string_view role) const {
    return anyZone(layouts_, [role](const TouchZone& z) { return z.role == role && z.buttonDown(); });
}

// Numbers are positions in roles_, which only grows: the first name asked gets 0, the next new one
// 1, and asking the first again still gives 0. That is why a caller may keep its number.
int TouchSystem::roleIndex(std::string_view role) {
    for (std::size_t i = 0; i < roles_.size(); ++i) {
        if (roles_[i] == role) return static_cast<int>(i);
    }
    roles_.emplace_back(role);
    ++zonesEpoch_;  // the new role's zones are found at the next query
    return static_cast<int>(roles_.size() - 1);
}

// Catches zones pushed to or erased from a layout's list directly, which does not touch the epoch.
// Lists of 3 and 2 zones give 5, and one more makes 6 and forces a rebuild. An edit that leaves
// the total unchanged needs zonesChanged().
std::size_t TouchSystem::zoneListShape() const {
    std::size_t zones = 0;
    for (const TouchLayout* layout : layouts_) zones += layout->zones.size();
    return zones;
}

// The role must be a valid index into roles_, which both callers check first. The reference is
// good only until the next rebuild, so it should not be kept.
const std::vector<Ref<TouchZone>>& TouchSystem::zonesWithRole(int role) const {
    const std::size_t shape = zoneListShape();
    if (resolvedEpoch_ != zonesEpoch_ || resolvedShape_ != shape) {
        resolvedEpoch_ = zonesEpoch_;
        resolvedShape_ = shape;
        // One list for each known role, empty ones included, so a role that no zone holds still
        // has an entry to return.
        roleZones_.assign(roles_.size(), {});
        for (const TouchLayout* layout : layouts_) {
            for (const Ref<TouchZone>& ref : layout->zones) {
                const TouchZone* zone = ref.get();
                if (!zone) continue;
                for (std::size_t r = 0; r < roles_.size(); ++r) {
                    // Disabled and silent zones are listed too. Their state is tested at each
                    // query, so switching a zone on or off needs no rebuild.
                    if (zone->role == roles_[r]) roleZones_[r].push_back(ref);
                }
            }
        }
    }
    return roleZones_[static_cast<std::size_t>(role)];
}

namespace {
// A role the layer never named answers like one no zone holds.
template <class Pred>
bool anyOf(const std::vector<Ref<TouchZone>>& zones, Pred&& pred) {
    for (const Ref<TouchZone>& ref : zones) {
        const TouchZone* zone = ref.get();
        if (zone && zone->isActiveAndEnabled() && zone->reporting() && pred(*zone)) return true;
    }
    return false;
}
}  // namespace

bool TouchSystem::buttonHeld(int role) const {
    if (role < 0 || static_cast<std::size_t>(role) >= roles_.size()) return false;
    return anyOf(zonesWithRole(role), [](const TouchZone& z) { return z.buttonHeld(); });
}

bool TouchSystem::buttonDown(int role) const {
    if (role < 0 || static_cast<std::size_t>(role) >= roles_.size()) return false;
    return anyOf(zonesWithRole(role), [](const TouchZone& z) { return z.buttonDown(); });
}

Vector2 TouchSystem::lookDelta() const {
    Vector2 sum;
    for (const TouchLayout* layout : layouts_) {
        for (const Ref<TouchZone>& ref : layout->zones) {
            const TouchZone* zone = ref.get();
            // Only look zones that moved this frame add to the sum; the others answer zero.
            if (zone && zone->zoneKind() == TouchZoneKind::Look) sum = sum + zone->lookDelta();
        }
    }
    return sum;
}

}  // namespace touch

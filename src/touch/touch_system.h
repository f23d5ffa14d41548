#pragma once
// The touch layer's state in one running game: the enabled layouts and the zone that holds
// each finger. The app's wiring makes one per game, as a service of the runtime, and lets it
// follow the pointer as a listener of the UI event system.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/ui_events.h"
#include "platform/handle.h"
#include "platform/input.h"
#include "platform/math.h"

class GameObject;
class TouchLayout;
class TouchZone;

namespace touch {

class TouchSystem final : public engine::PointerListener {
public:
    // The current game's touch layer; fatal in a game wired without one.
    static TouchSystem& current();
    // The current game's touch layer, or null outside a game or in one wired without it.
    static TouchSystem* find();

    void add(TouchLayout* layout);
    void remove(TouchLayout* layout);
    const std::vector<TouchLayout*>& layouts() const { return layouts_; }

    void onPointer(engine::PointerPhase phase, Vector2 position, Vector2 delta, int pointer) override;

    // Queries over every enabled layout.
    float axis(std::string_view name) const;
    bool keyHeld(KeyCode key) const;
    bool keyDown(KeyCode key) const;
    bool buttonHeld(std::string_view role) const;
    bool buttonDown(std::string_view role) const;

    // Button roles by number, for readers that ask every frame: a role is named once and
    // keeps its number for the game's run; the zones holding it are found again only when
    // the zone lists change (a layout enabled or disabled, a zone added to or dropped from
    // an enabled layout's list). Code that renames a zone's role in place calls zonesChanged().
    int roleIndex(std::string_view role);
    bool buttonHeld(int role) const;
    bool buttonDown(int role) const;
    void zonesChanged() { ++zonesEpoch_; }
    Vector2 lookDelta() const;

private:
    // The zone that takes a press at `position`, or null.
    TouchZone* zoneFor(Vector2 position) const;
    TouchZone* zoneOwning(GameObject* hit) const;
    // The zones that hold `role` in the enabled layouts, found again when the lists changed.
    const std::vector<Ref<TouchZone>>& zonesWithRole(int role) const;
    std::size_t zoneListShape() const;

    std::vector<TouchLayout*> layouts_;  // enabled ones; each removes itself when disabled
    Ref<TouchZone> fingers_[engine::UiEvents::kMaxPointers];  // the zone each pointer holds

    std::vector<std::string> roles_;  // by role number
    uint64_t zonesEpoch_ = 0;         // bumped when a layout comes or goes
    mutable uint64_t resolvedEpoch_ = ~uint64_t{0};
    mutable std::size_t resolvedShape_ = 0;  // zone count over the layouts when resolved
    mutable std::vector<std::vector<Ref<TouchZone>>> roleZones_;  // by role number
};

}  // namespace touch

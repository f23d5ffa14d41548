#pragma once
// The touch layer's state in one running game: the enabled layouts and the zone that holds
// each finger. The app's wiring makes one per game, as a service of the runtime, and lets it
// follow the pointer as a listener of the UI event system.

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
    Vector2 lookDelta() const;

private:
    // The zone that takes a press at `position`, or null.
    TouchZone* zoneFor(Vector2 position) const;
    TouchZone* zoneOwning(GameObject* hit) const;

    std::vector<TouchLayout*> layouts_;  // enabled ones; each removes itself when disabled
    Ref<TouchZone> fingers_[engine::UiEvents::kMaxPointers];  // the zone each pointer holds
};

}  // namespace touch

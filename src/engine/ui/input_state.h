#pragma once
// Keys, axes and the primary pointer as the game's input queries see them. The window maps
// real events here; headless runs set it through automation.

#include <array>
#include <string_view>

#include "platform/input.h"
#include "platform/math.h"

namespace engine {

class InputState {
public:
    // The current game's input; null (OrNull) outside a running game.
    static InputState& current();
    static InputState* currentOrNull();

    static constexpr int kKeyCount = 7;

    void setKey(KeyCode key, bool held);
    bool key(KeyCode key) const { return held_[index(key)]; }
    bool keyDown(KeyCode key) const { return down_[index(key)]; }
    void setAxis(std::string_view name, float value);
    float axis(std::string_view name) const;
    void setPointer(Vector2 position, bool held);
    Vector2 pointer() const { return pointer_; }
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerDownThisFrame() const { return pointerDown_; }
    // Clears the "this frame" edges; called at the start of each frame.
    void beginFrame();

    // Key names of the automation protocol ("Escape", "Space", ...).
    static bool keyFromName(std::string_view name, KeyCode& out);

private:
    static int index(KeyCode k) { return static_cast<int>(k); }
    std::array<bool, kKeyCount> held_{}, down_{}, pendingDown_{};
    float horizontal_ = 0, vertical_ = 0;
    Vector2 pointer_;
    bool pointerHeld_ = false, pointerDown_ = false, pendingPointerDown_ = false;
};

}  // namespace engine

#pragma once
// The touch-input layer: on-screen controls that answer the game's input queries.
//
// A TouchLayout lists touch zones in a fixed order; the index of a zone in that list is
// how the game names it. Each zone is a UI object (RectTransform, usually an Image) with a
// TouchZone component saying what it is: the move stick, the look area or a button. A
// button zone carries a SpriteAnimator (on its object or below it) whose neutral colour is
// what the zone's Image shows while idle, and whose pressed colour it shows while held.
//
// Zone indexes of the gameplay HUD layout (the TouchLayout on "WeaponsPanel"):
//    0  move stick    kind "stick"   axes "Horizontal", "Vertical"
//    1  look area     kind "look"    Touch::lookDelta()
//    2  Fire          Control0  }
//    3  Jump          Control1  }
//    4  Crouch        Control2  }  the seven live controls: zone 2 + i is
//    5  Reload        Control3  }  layout button index i of the layout editor
//    6  Aim           Control4  }
//    7  Sprint        Control5  }
//    8  Weapon        Control6  }  also opens the weapon-selection controls
//    9  Prone
//   10  LeanLeft
//   11  LeanRight
//   12  Grenade
//   13  Melee
//   14  Weapon1       } the weapon-selection controls, closed (neither drawn nor
//   15  Weapon2       } reporting) until WeaponSelector opens them
//
// The layer follows the one pointer of the UI event system (the finger, or the mouse in the
// window). A press goes to the zone whose object (or a child of it) is the topmost UI hit
// under the finger; where no UI object is hit at all, to the topmost reporting zone whose
// rectangle holds the point, so a zone that is not drawn (an invisible look area) still
// takes touches. The zone keeps the finger until it lifts.
//
// Drawing and reporting are separate switches per zone. A zone that is not drawn has every
// Image and Text on its object and below it disabled; a zone that is not reporting takes no
// presses and answers nothing (its stick reads 0, its button reads up).
//
// The platform's Input queries answer from this layer where it has the answer: the axes are
// the keyboard's (or automation's) plus every reporting stick, clamped to -1..1; a key is
// held when the keyboard holds it or a reporting zone mirroring it is held; the primary
// button goes down with every press of the pointer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

class RectTransform;

namespace touchzones {
inline constexpr int kMoveStick = 0;
inline constexpr int kLook = 1;
// Layout button index i (0 to 6) is zone kFirstLayoutButton + i.
inline constexpr int kFirstLayoutButton = 2;
inline constexpr int kWeaponSlot1 = 14;
inline constexpr int kWeaponSlot2 = 15;
inline constexpr int kHudZoneCount = 16;
}  // namespace touchzones

// Shows the neutral or the pressed sprite setting on the Image of its own object. An empty
// sprite name leaves the Image's sprite as the scene has it.
class SpriteAnimator : public Component {
public:
    Color neutralColor = Color::white();
    std::string neutralSprite;
    Color pressedColor{0.75f, 0.75f, 0.75f, 1};
    std::string pressedSprite;

    bool pressed() const { return pressed_; }
    void setPressed(bool pressed);
    // Takes effect at once while idle; a held control shows it when released.
    void setNeutralColor(Color color);

    void OnEnable() override;

    static void reflect(TypeBuilder<SpriteAnimator>& t);

private:
    void show();
    bool pressed_ = false;
};

enum class TouchZoneKind { Stick, Look, Button };

class TouchZone : public Component {
public:
    // Scene fields.
    std::string kind = "button";  // "stick", "look" or "button"
    std::string role;             // button zones: the name Touch::GetButton answers to ("Fire")
    std::string key;              // a key the zone mirrors both ways ("Space"), or empty
    bool draw = true;
    bool report = true;
    float radius = 0;             // stick: pixels for full deflection; 0 = half the smaller side

    TouchZoneKind zoneKind() const;
    bool drawn() const { return draw; }
    void setDrawn(bool drawn);
    bool reporting() const { return report; }
    // Turning reporting off lets go of a press in progress.
    void setReporting(bool reporting);

    // What the zone answers; all read as idle while it is not reporting or not active.
    bool buttonHeld() const;
    bool buttonDown() const;   // went down this frame
    Vector2 stick() const;     // -1..1 on each axis, within the unit circle
    // Stick zones: screen pixels from the centre to full deflection (`radius`, or half the
    // smaller side of the zone's screen rectangle); 0 without a RectTransform. The stick's
    // knob shows at the centre plus stick() times this.
    float stickRadius() const;
    Vector2 lookDelta() const; // pixels the finger moved on it this frame
    // Held by the finger (not counting the mirrored key).
    bool fingerHeld() const { return held_; }
    bool fingerDown() const;
    // Mirrored key, when `key` names one.
    bool mirrors(KeyCode& out) const;

    // The first sprite animator on the zone's object or below it, or null.
    SpriteAnimator* animator() const;

    void OnEnable() override;
    void OnDisable() override;

    static void reflect(TypeBuilder<TouchZone>& t);

    // The touch layer's finger tracking.
    void press(Vector2 position);
    void drag(Vector2 position, Vector2 delta);
    void release();

private:
    void setStickFrom(Vector2 position);
    bool active() const;

    bool held_ = false;
    int downFrame_ = -1;
    Vector2 stick_;
    Vector2 look_;
    int lookFrame_ = -1;
};

// The on-screen control layout: its zones by index. While enabled it answers the input
// queries; several layouts may be enabled at once.
class TouchLayout : public Component {
public:
    std::vector<Ref<TouchZone>> zones;

    int zoneCount() const { return static_cast<int>(zones.size()); }
    // Null for an index out of range or a zone that is gone.
    TouchZone* zone(int index) const;
    // Out-of-range indexes are ignored.
    void setZoneDrawn(int index, bool drawn);
    void setZoneReporting(int index, bool reporting);
    bool zoneDrawn(int index) const;
    bool zoneReporting(int index) const;

    void OnEnable() override;
    void OnDisable() override;

    static void reflect(TypeBuilder<TouchLayout>& t);
};

// A button role named once, for readers that ask every frame: asking by it compares no names.
// It reads as never pressed in a game without a touch layer.
struct TouchRole {
    int index = -1;
};

namespace Touch {
// The button zone with that role in any enabled layout: held, or went down this frame.
bool GetButton(std::string_view role);
bool GetButtonDown(std::string_view role);
TouchRole FindRole(std::string_view role);
bool GetButton(TouchRole role);
bool GetButtonDown(TouchRole role);
// What the look areas moved this frame, in pixels.
Vector2 lookDelta();
}  // namespace Touch

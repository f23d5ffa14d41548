#pragma once
// The stored world positions of layout button i: the custom one the editor's drag writes
// and the default one captured at the editor's first opening. They are stored as the
// reference layout has them, so a layout made on one screen keeps its corners on another:
// the button's anchors are added on reading and taken off on storing.

#include "platform/math.h"

class GameObject;

Vector3 customPosition(int i, const GameObject& button);   // ("ButtonX" + i, "ButtonY" + i, "ButtonZ" + i)
Vector3 defaultPosition(int i, const GameObject& button);  // ("ButtonRX" + i, "ButtonRY" + i, "ButtonRZ" + i)

// The values, then the marker "ButtonX" + i + i = 1, so a marker always has its values.
void storeCustomPosition(int i, const GameObject& button);
// The three default keys; the caller writes "Reset" once all seven are in.
void storeDefaultPosition(int i, const GameObject& button);

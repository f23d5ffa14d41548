#pragma once
// The stored world positions of layout button i: the custom one the editor's drag writes
// and the default one captured at the editor's first opening.

#include "platform/math.h"

Vector3 customPosition(int i);   // ("ButtonX" + i, "ButtonY" + i, "ButtonZ" + i)
Vector3 defaultPosition(int i);  // ("ButtonRX" + i, "ButtonRY" + i, "ButtonRZ" + i)

// The values, then the marker "ButtonX" + i + i = 1, so a marker always has its values.
void storeCustomPosition(int i, Vector3 p);
// The three default keys; the caller writes "Reset" once all seven are in.
void storeDefaultPosition(int i, Vector3 p);

#pragma once
// The image that a layout button's transparency acts on in the editor: the button's own
// image for indices 0 to 5; for index 6, the image on the first child of its second child
// (that button carries its picture one level further down).

#include "platform/object.h"
#include "platform/ui.h"

// Null when the button, the child or the image is missing.
Image* fadedImage(GameObject* button, int index);

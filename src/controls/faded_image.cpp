/*
 * Walks the child transforms to the image that should fade, giving null as soon as a step fails.
 */
#include "controls/faded_image.h"

Image* fadedImage(GameObject* button, int index) {
    if (!button) return nullptr;
    if (index != 6) return button->GetComponent<Image>();
    Transform* second = button->transform().GetChild(1);
    Transform* picture = second ? second->GetChild(0) : nullptr;
    return picture ? picture->gameObject()->GetComponent<Image>() : nullptr;
}

/*
 * Applies the rotor's fixed x turn per Update and reflects its angle.
 */
#include "actors/helix.h"

#include "platform/object.h"

void helix::Update() { transform().Rotate({speed, 0, 0}); }

void helix::reflect(TypeBuilder<helix>& t) { t.field("speed", &helix::speed); }

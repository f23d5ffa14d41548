/*
 * Applies the rotor's fixed z turn per Update and reflects its angle.
 */
#include "actors/helicopter_script.h"

#include "platform/object.h"

void helicopter_script::Update() { transform().Rotate({0, 0, speed}); }

void helicopter_script::reflect(TypeBuilder<helicopter_script>& t) { t.field("speed", &helicopter_script::speed); }

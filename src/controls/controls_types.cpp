/*
 * Hands the reflection registry each control component under its class name, paired with its
 * reflect function. The two class-wide fields follow separately under dotted names.
 */
#include "controls/controls_types.h"

#include "controls/button_alpha.h"
#include "controls/button_index.h"
#include "controls/button_reset.h"
#include "controls/button_scale.h"
#include "controls/buttonset.h"
#include "controls/buttonset_game_play.h"
#include "controls/mousedrag.h"
#include "platform/reflect.h"

void registerControlsTypes(TypeRegistry& registry) {
    registry.add<buttonset>("buttonset", &buttonset::reflect);
    registry.add<buttonIndex>("buttonIndex", &buttonIndex::reflect);
    registry.add<mousedrag>("mousedrag", &mousedrag::reflect);
    registry.add<buttonScale>("buttonScale", &buttonScale::reflect);
    registry.add<buttonAlpha>("buttonAlpha", &buttonAlpha::reflect);
    registry.add<buttonReset>("buttonReset", &buttonReset::reflect);
    registry.add<buttonsetGamePlay>("buttonsetGamePlay", &buttonsetGamePlay::reflect);
    // These pass addresses, not values: the names lead to the same variables the layout editor
    // uses while it runs.
    registry.addStatic("buttonIndex.i", &buttonIndex::i);
    registry.addStatic("buttonset.move", &buttonset::move);
}

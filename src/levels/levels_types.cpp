/*
 * Registers the level selection screen's type and, separately under qualified names, its three
 * chosen-level statics, which belong to no single instance.
 */
#include "levels/levels_types.h"

#include "levels/level_selection.h"
#include "platform/reflect.h"

void registerLevelsTypes(TypeRegistry& registry) {
    registry.add<LevelSelection>("LevelSelection", &LevelSelection::reflect);
    registry.addStatic("LevelSelection.Gareen", &LevelSelection::Gareen);
    registry.addStatic("LevelSelection.snow", &LevelSelection::snow);
    registry.addStatic("LevelSelection.desert", &LevelSelection::desert);
}

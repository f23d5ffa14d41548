#include "app/register_all.h"

#include "engine/engine_types.h"
#include "levels/levels_types.h"
#include "platform/reflect.h"
#include "play/play_types.h"

void registerAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& r = TypeRegistry::instance();
    engine::registerEngineTypes(r);
    registerLevelsTypes(r);
    registerPlayTypes(r);
}

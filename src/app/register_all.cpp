#include "app/register_all.h"

#include "levels/levels_types.h"
#include "platform/reflect.h"
#include "play/play_types.h"

void registerAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& r = TypeRegistry::instance();
    registerLevelsTypes(r);
    registerPlayTypes(r);
}

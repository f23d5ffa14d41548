/*
 * Ends the process when a required service is absent, naming its type on stderr.
 */
#include "engine/core/services.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void Services::missing(const char* type) {
    std::fprintf(stderr, "fatal: this game has no %s (the runtime or installSubsystems adds it)\n", type);
    std::abort();
}

}  // namespace engine

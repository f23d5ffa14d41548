/*
 * Ends the process when Services::get finds no entry, naming the type on stderr.
 */
#include "engine/services.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void Services::missing(const char* type) {
    std::fprintf(stderr, "fatal: this game has no %s (installSubsystems was not called)\n", type);
    std::abort();
}

}  // namespace engine

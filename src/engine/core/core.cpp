#include "engine/core/core.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

Core::Core(RuntimeConfig config) : scheduler(clock), config_(std::move(config)) {
    previous_ = gCurrent;
    gCurrent = this;
    log.setEcho(config_.echoLog);
    random.reseed(config_.seed);
}

Core::~Core() {
    shutDown();
    gCurrent = previous_;
}

void Core::shutDown() {
    world.destroyAll();
    scheduler.stopAll();
    services_.clear();
}

void Core::noCurrentGame() {
    std::fprintf(stderr, "fatal: engine call without a running game\n");
    std::abort();
}

}  // namespace engine

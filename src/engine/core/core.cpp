/*
 * Makes a game current while it lives and tears it down in order.
 */
#include "engine/core/core.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

Core::Core(RuntimeConfig config)
    : scheduler(clock),
      config_(std::move(config)),
      canvas_(canvasFor(config_.screenWidth, config_.screenHeight, config_.referenceWidth, config_.referenceHeight)) {
    // Games nest, so the last made must be destroyed first. Members are built before this line and
    // would still see the earlier game as current.
    previous_ = gCurrent;
    gCurrent = this;
    log.setEcho(config_.echoLog);
    random.reseed(config_.seed);
}

Vector2 Core::resizeScreen(int width, int height) {
    const Canvas before = canvas_;
    config_.screenWidth = width;
    config_.screenHeight = height;
    canvas_ = canvasFor(width, height, config_.referenceWidth, config_.referenceHeight);
    return {canvas_.width - before.width, canvas_.height - before.height};
}

Core::~Core() {
    // Runs while this game is still current, so objects being destroyed can reach it.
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

#pragma once
// The runtime every benchmark measures: the shipped content, wired as the game wires it.

#include <memory>

#include "app/register_all.h"
#include "app/subsystems.h"
#include "engine/runtime/runtime.h"

inline std::unique_ptr<engine::Runtime> makeRuntime() {
    registerAllTypes();
    engine::RuntimeConfig config;
    config.contentDir = GAME_CONTENT_DIR;
    auto rt = std::make_unique<engine::Runtime>(config);
    installSubsystems(*rt);
    return rt;
}

// Scene files from outside: the loader must refuse a broken one with one message naming the
// file, never crash, and a scene it accepts must build and run.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/register_all.h"
#include "engine/scene/scene_loader.h"
#include "fuzz_support.h"

namespace {

constexpr const char* kFile = "scenes/Fuzz.json";
constexpr int kFrames = 5;

fuzz::StaticsSnapshot gStatics;
fuzz::SharedRuntime gRuntime(gStatics);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerAllTypes();
    gStatics.take();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    gStatics.restore();
    fuzz::resetMemoryPrefs();
    engine::Runtime& rt = gRuntime.next();

    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::SceneDesc desc;
    std::string error;
    if (!engine::SceneLoader::parseText(kFile, text, rt.assets, desc, &error)) {
        if (error.empty() || error.find(kFile) == std::string::npos || error.find('\n') != std::string::npos) {
            fuzz::die("refusal without one line naming the file: \"" + error + "\"");
        }
        if (!desc.roots.empty()) fuzz::die("a refused scene left objects behind");
        return 0;
    }
    engine::SceneLoader::instantiate(desc, rt.world);
    rt.runFrames(kFrames);
    rt.world.destroyAll();
    rt.runFrame();
    return 0;
}

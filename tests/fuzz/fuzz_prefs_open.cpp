// Preference files from outside: whatever lies at the path, open() must not crash, must
// never delete it, must leave a file it refuses byte for byte as it was, and a store it
// opens for writing must keep what it read and what was committed across a close and a
// reopen. A broken promise aborts, so libFuzzer keeps the input.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/prefs/prefs_store.h"
#include "fuzz_support.h"

namespace {

constexpr const char* kIntKey = "fuzz.int";
constexpr const char* kFloatKey = "fuzz.float";
constexpr int32_t kIntValue = -123456789;
constexpr float kFloatValue = 0.3125f;

bool sameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

std::string describe(const engine::PrefsOpenResult& r) {
    return std::string("ok=") + (r.ok ? "1" : "0") + " readOnly=" + (r.readOnly ? "1" : "0") +
           " refused=" + (r.refused ? "1" : "0") + " movedAsideTo=\"" + r.movedAsideTo + "\" message=\"" +
           r.message + "\"";
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::TempDir dir;
    const std::string path = dir.path() + "/prefs.sqlite3";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) fuzz::die("cannot write " + path);
    }

    std::map<std::string, int32_t> ints;
    std::map<std::string, float> floats;
    bool committed = false;
    engine::PrefsOpenResult first;
    {
        engine::PrefsStore store;
        first = store.open(path);
        // Every value through the public reads, as the game reads them.
        for (const auto& [key, value] : store.ints()) {
            if (store.getInt(key, value + 1) != value || !store.hasKey(key)) fuzz::die("int read differs: " + key);
            ints[key] = value;
        }
        for (const auto& [key, value] : store.floats()) {
            if (!sameFloat(store.getFloat(key, 1.0f), value) || !store.hasKey(key)) {
                fuzz::die("float read differs: " + key);
            }
            floats[key] = value;
        }
        store.setInt(kIntKey, kIntValue);
        store.setFloat(kFloatKey, kFloatValue);
        std::string error;
        committed = store.commit(&error) && first.ok && !first.readOnly;
        store.close();
    }
    // Nothing is ever deleted, and a file that is not ours is not touched at all.
    if (!first.movedAsideTo.empty() && !std::filesystem::exists(first.movedAsideTo)) {
        fuzz::die("the unreadable file was not kept at " + first.movedAsideTo);
    }
    if (first.movedAsideTo.empty() && !std::filesystem::exists(path)) fuzz::die("the file is gone: " + describe(first));
    if (first.refused && readFile(path) != std::string(reinterpret_cast<const char*>(data), size)) {
        fuzz::die("a refused file was changed: " + describe(first));
    }
    if (!committed) return 0;

    ints[kIntKey] = kIntValue;
    floats[kFloatKey] = kFloatValue;
    engine::PrefsStore again;
    const engine::PrefsOpenResult second = again.open(path);
    if (!second.ok || second.readOnly || !second.movedAsideTo.empty()) {
        fuzz::die("reopening a committed store failed: " + describe(second) + " (first open: " + describe(first) + ")");
    }
    if (again.ints().size() != ints.size() || again.floats().size() != floats.size()) {
        fuzz::die("reopened store holds other keys (first open: " + describe(first) + ")");
    }
    for (const auto& [key, value] : ints) {
        if (again.getInt(key, value + 1) != value) fuzz::die("int lost across reopen: " + key);
    }
    for (const auto& [key, value] : floats) {
        if (!sameFloat(again.getFloat(key, value + 1), value)) fuzz::die("float lost across reopen: " + key);
    }
    return 0;
}

#pragma once
// Helpers shared by the fuzz programs: a scratch folder per input, the class-wide fields put
// back between inputs, the process-wide preference store kept in memory and empty, and a
// game runtime shared by several inputs.

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/subsystems.h"
#include "engine/prefs/prefs_store.h"
#include "engine/runtime/runtime.h"
#include "platform/reflect.h"

namespace fuzz {

// An oracle failed: libFuzzer saves the input as a crash.
[[noreturn]] inline void die(const std::string& what) {
    std::fprintf(stderr, "fuzz oracle: %s\n", what.c_str());
    std::abort();
}

// A fresh folder under $TMPDIR, removed with everything in it (moved-aside files too).
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "commando-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) die("cannot make a temp folder");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Every class-wide field as it was when taken, so one input cannot steer the next.
class StaticsSnapshot {
public:
    void take() {
        values_.clear();
        for (const StaticField& f : TypeRegistry::instance().statics()) {
            Value v{f.address, f.kind, {}};
            switch (f.kind) {
                case FieldKind::Bool: v.b = *static_cast<bool*>(f.address); break;
                case FieldKind::Int: v.i = *static_cast<int32_t*>(f.address); break;
                default: v.f = *static_cast<float*>(f.address); break;
            }
            values_.push_back(v);
        }
    }
    void restore() const {
        for (const Value& v : values_) {
            switch (v.kind) {
                case FieldKind::Bool: *static_cast<bool*>(v.address) = v.b; break;
                case FieldKind::Int: *static_cast<int32_t*>(v.address) = v.i; break;
                default: *static_cast<float*>(v.address) = v.f; break;
            }
        }
    }

private:
    struct Value {
        void* address;
        FieldKind kind;
        union {
            bool b;
            int32_t i;
            float f;
        };
    };
    std::vector<Value> values_;
};

// Empties the process-wide store and leaves it without a file: an open that cannot succeed
// (a folder under /dev/null) clears its values and creates nothing, so whatever an input
// writes stays in memory.
inline void resetMemoryPrefs() {
    engine::prefs().open("/dev/null/commando-fuzz/prefs.sqlite3");
    if (engine::prefs().isOpen() || !engine::prefs().ints().empty() || !engine::prefs().floats().empty()) {
        die("the in-memory preference store did not reset");
    }
}

// Inputs one runtime serves before a fresh one: FUZZ_RESET, default 50. Reading the content
// folder (sound lengths come from the WAV files) costs more than most inputs; FUZZ_RESET=1
// replays a crash input on a runtime of its own.
inline int resetEvery() {
    static const int every = [] {
        const char* v = std::getenv("FUZZ_RESET");
        return v ? std::max(1, std::atoi(v)) : 50;
    }();
    return every;
}

// A runtime on the real content, wired as the game wires it, made afresh every resetEvery()
// inputs. The caller clears what an input leaves in the world.
class SharedRuntime {
public:
    explicit SharedRuntime(const StaticsSnapshot& statics) : statics_(statics) {}
    engine::Runtime& next() {
        if (!rt_ || ++uses_ >= resetEvery()) {
            rt_.reset();  // the old one goes first: only one runtime is current at a time
            statics_.restore();
            engine::RuntimeConfig config;
            config.contentDir = GAME_CONTENT_DIR;
            rt_ = std::make_unique<engine::Runtime>(config);
            installSubsystems(*rt_);
            std::string error;
            if (!rt_->loadContent(&error)) die("content: " + error);
            uses_ = 0;
        }
        rt_->clock.setTimeScale(1);
        rt_->log.take();
        return *rt_;
    }

private:
    const StaticsSnapshot& statics_;
    std::unique_ptr<engine::Runtime> rt_;
    int uses_ = 0;
};

}  // namespace fuzz

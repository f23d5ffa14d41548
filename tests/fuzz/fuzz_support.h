#pragma once
// Helpers shared by the fuzz programs: a scratch folder per input, the class-wide fields put
// back between inputs, and the process-wide preference store kept in memory and empty.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs_store.h"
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

}  // namespace fuzz

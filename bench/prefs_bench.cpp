// What the end-of-frame commit costs, next to committing the same writes one by one, and
// what the way to the background adds: the commit followed by the checkpoint.

#include "engine/prefs/prefs_store.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <array>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kChangedPerFrame = 14;

// A store on a real file in a fresh temp dir, holding a realistic number of other keys.
class BenchStore {
public:
    // Each step depends on the one before: mkdtemp fills in the XXXXXX in place, so dir_ is set
    // only once the directory exists, and ok_ ends true only if the directory, the open and the
    // seed commit all worked.
    BenchStore() {
        std::string pattern = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        ok_ = !dir_.empty() && store.open((dir_ / "prefs.sqlite3").string()).ok;
        for (int i = 0; i < 200; ++i) store.setInt("level." + std::to_string(i) + ".stars", i % 4);
        for (int k = 0; k < kChangedPerFrame; ++k) keys[k] = "frame.value." + std::to_string(k);
        // The 200 level keys are committed here, outside the timed loop, so that the first
        // measured commit carries only the frame's own writes.
        ok_ = ok_ && store.commit();
    }
    // The store is closed before its directory is deleted. The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    ~BenchStore() {
        store.close();
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

    bool ok() const { return ok_; }
    // Gives every key a value that differs from the last frame's: frame 1 writes 1.0, 1.25 and so
    // on up to 4.25 for k = 13, and frame 2 writes 2.0 to 5.25.
    void changeFrame(float frame) {
        for (int k = 0; k < kChangedPerFrame; ++k) store.setFloat(keys[k], frame + static_cast<float>(k) * 0.25f);
    }

    engine::PrefsStore store;
    std::array<std::string, kChangedPerFrame> keys;

private:
    fs::path dir_;
    bool ok_ = false;
};

// The flag picks the commit at compile time, so both benchmarks make identical writes and differ
// only in how these are committed.
template <bool kOneTransaction>
void runFrames(benchmark::State& state) {
    BenchStore bench;
    if (!bench.ok()) {
        state.SkipWithError("cannot open a store in the temp dir");
        return;
    }
    float frame = 0.0f;
    for (auto _ : state) {
        bench.changeFrame(frame += 1.0f);
        const bool committed = kOneTransaction ? bench.store.commit() : bench.store.commitEachSeparately();
        if (!committed) {
            state.SkipWithError("commit failed");
            break;
        }
    }
    // Counts values rather than frames, 14 an iteration, so the rate reads as values written per
    // second.
    state.SetItemsProcessed(state.iterations() * kChangedPerFrame);
}

void BM_FrameCommit(benchmark::State& state) { runFrames<true>(state); }
void BM_CommitEachSeparately(benchmark::State& state) { runFrames<false>(state); }

// A frame's changes committed and the journal emptied into the file, as on leaving the app.
void BM_CommitAndCheckpoint(benchmark::State& state) {
    BenchStore bench;
    if (!bench.ok()) {
        state.SkipWithError("cannot open a store in the temp dir");
        return;
    }
    float frame = 0.0f;
    for (auto _ : state) {
        bench.changeFrame(frame += 1.0f);
        if (!bench.store.commit() || !bench.store.checkpoint()) {
            state.SkipWithError("commit or checkpoint failed");
            break;
        }
    }
}

BENCHMARK(BM_FrameCommit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommitAndCheckpoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommitEachSeparately)->Unit(benchmark::kMicrosecond);

}  // namespace

/*
 * Runs the preference store against real SQLite files, in a new temporary folder for each fixture
 * test. The usual path is open, set, commit or close, then read back through a freshly opened
 * store, because getters answer from memory and prove nothing about the disk. Raw connections and
 * byte helpers inspect or spoil the file from outside, while forked children and runGame stand for
 * other processes. Forked children leave through _exit, so they neither return into the test
 * runner nor run the destructors of stores copied from the parent.
 */
#include "engine/prefs/prefs_store.h"

#include "platform/prefs.h"
#include "support/run_game.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using engine::PrefsStore;

namespace {

// A file that does not exist reads as an empty string rather than an error, so comparing with
// non-empty expected bytes also shows that the file is there.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The engine's output is fixed by the standard, so a seed gives the same bytes in each run and a
// failing case can be repeated.
std::string randomBytes(size_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    return bytes;
}

// Fixed-width fields from year down to second make plain string comparison agree with time order.
// Time 0 gives 19700101T000000.
std::string utcStamp(std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%S", &utc);
    return buffer;
}

// A raw connection beside the store, standing in for another process or a tool.
struct RawDb {
    // Creates the database if there is none, which the cases that plant another program's file
    // rely on.
    explicit RawDb(const fs::path& path) { sqlite3_open(path.c_str(), &db); }
    ~RawDb() { sqlite3_close(db); }
    // The object owns its handle; a copy would close the same connection twice.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    // Runs several statements separated by semicolons and stops at the first that fails, returning
    // its SQLite code.
    int exec(const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }
    // Takes the first column of the first row. No row, or SQL that does not compile, gives
    // nullopt, so a comparison with a number fails instead of passing on a made-up 0.
    std::optional<int64_t> queryInt(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        std::optional<int64_t> value;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            value = sqlite3_column_int64(stmt, 0);
        }
        // Also reached when preparing failed; finalizing a null statement does nothing.
        sqlite3_finalize(stmt);
        return value;
    }
    sqlite3* db = nullptr;
};

// A read from a pipe may return fewer bytes than asked, so it loops until the value is whole. End
// of file or an error gives false, even partway through, and the buffer may then be half filled;
// callers use it only after true.
bool readFull(int fd, void* data, size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = read(fd, bytes, size);
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// Gives each test its own folder, so a database, its journals and copies moved aside cannot reach
// another test.
class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's in place, so it needs a mutable string,
        // which afterwards holds the real path.
        std::string pattern = (fs::path(::testing::TempDir()) / "prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "prefs.sqlite3").string();
    }
    void TearDown() override {
        // The error_code overload reports a failure here instead of throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Opens path_ and expects the file to be taken as it is.
    void openClean(PrefsStore& store) {
        // Warnings met while opening also arrive in the message, so an empty one means the store
        // had nothing to say. A failed ASSERT leaves this helper, not the test that called it.
        const auto result = store.open(path_);
        ASSERT_TRUE(result.ok) << result.message;
        EXPECT_EQ(result.movedAsideTo, "");
        EXPECT_EQ(result.message, "");
    }

    fs::path dir_;
    std::string path_;
};

// A key is the pair of name and kind. With s1 set as an int, asking for the float gives the
// fallback -1, and setting one kind later leaves the other's value alone, in memory and after a
// reopen.
TEST_F(PrefsStoreTest, IntAndFloatOfOneNameStayApart) {
    {
        PrefsStore store;
        openClean(store);
        EXPECT_FALSE(store.hasKey("s1"));
        store.setInt("s1", 7);
        EXPECT_TRUE(store.hasKey("s1"));
        EXPECT_EQ(store.getFloat("s1", -1.0f), -1.0f);
        store.setFloat("s1", 0.25f);
        store.setInt("s1", 9);
        EXPECT_EQ(store.getInt("s1"), 9);
        EXPECT_EQ(store.getFloat("s1"), 0.25f);
        ASSERT_TRUE(store.commit());
    }
    PrefsStore store;
    openClean(store);
    EXPECT_EQ(store.getInt("s1"), 9);
    EXPECT_EQ(store.getFloat("s1"), 0.25f);
    store.setFloat("f", 1.0f);
    EXPECT_TRUE(store.hasKey("f"));
    EXPECT_FALSE(store.hasKey("s2"));
    EXPECT_EQ(store.getInt("s2", 42), 42);
}

// Values that break a careless encoding: signed zero, subnormals, infinities, NaN, the int32
// limits, and names that are empty, non-ASCII or hold a NUL.
TEST_F(PrefsStoreTest, ExtremeValuesRoundTripExactlyWithEitherCommit) {
    const std::vector<std::pair<std::string, float>> floats = {
        {"third", 1.0f / 3.0f},
        {"tenth", 0.1f},
        {"negZero", -0.0f},
        {"denorm", std::numeric_limits<float>::denorm_min()},
        {"min", std::numeric_limits<float>::min()},
        {"max", std::numeric_limits<float>::max()},
        {"lowest", std::numeric_limits<float>::lowest()},
        {"inf", std::numeric_limits<float>::infinity()},
        {"negInf", -std::numeric_limits<float>::infinity()},
        {"whole", 3.0f},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
    };
    // The name with a NUL needs its explicit length of 3. If the store cut names at the NUL, it
    // would fall together with "a", and the size check below would see 5 ints instead of 6.
    const std::vector<std::pair<std::string, int32_t>> ints = {
        {"intMin", std::numeric_limits<int32_t>::min()},
        {"intMax", std::numeric_limits<int32_t>::max()},
        {"", -1},
        {"громкость", 3},
        {std::string("a\0b", 3), 11},
        {"a", 12},
    };
    // Both ways of committing go through the same checks, so neither can encode a value
    // differently unnoticed.
    const std::vector<std::pair<const char*, std::function<bool(PrefsStore&)>>> commits = {
        {"commit", [](PrefsStore& s) { return s.commit(); }},
        {"commitEachSeparately", [](PrefsStore& s) { return s.commitEachSeparately(); }},
    };
    for (const auto& [how, commit] : commits) {
        SCOPED_TRACE(how);
        // Starts each way from no file; otherwise the second could pass on rows the first had
        // written.
        fs::remove(path_);
        {
            PrefsStore store;
            openClean(store);
            for (const auto& [key, value] : floats) store.setFloat(key, value);
            for (const auto& [key, value] : ints) store.setInt(key, value);
            ASSERT_TRUE(commit(store));
            EXPECT_FALSE(store.dirty());
        }
        PrefsStore store;
        openClean(store);
        // The counts catch keys that merged or appeared from nowhere, which lookups by name would
        // miss.
        EXPECT_EQ(store.floats().size(), floats.size());
        EXPECT_EQ(store.ints().size(), ints.size());
        for (const auto& [key, value] : floats) {
            SCOPED_TRACE(key);
            ASSERT_TRUE(store.hasKey(key));
            const float got = store.getFloat(key);
            // NaN compares unequal to itself, so it is tested by kind, and its exact bits are not
            // required to survive.
            if (std::isnan(value)) {
                EXPECT_TRUE(std::isnan(got));
            } else {
                // Compares bits because == would accept 0.0 for -0.0 and hide a lost sign.
                EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(value));
            }
        }
        for (const auto& [key, value] : ints) EXPECT_EQ(store.getInt(key), value) << key;
    }
    // Looks past the store at the column type: 3.0 must be kept as a real, not an integer. The nan
    // row is left out because SQLite turns a bound NaN into NULL.
    RawDb raw(path_);
    EXPECT_EQ(raw.queryInt("SELECT count(*) FROM prefs WHERE kind = 'float' AND typeof(value) <> 'real'"
                           " AND name <> 'nan'"),
              0);
}

// A set marks the store dirty when the value differs from the one held. Setting NaN over NaN must
// count as no change, which a plain != would get wrong, and -0.0 over 0.0 must count as one, which
// != would miss.
TEST_F(PrefsStoreTest, OnlyRealChangesMakeTheStoreDirty) {
    PrefsStore store;
    openClean(store);
    store.setInt("coins", 5);
    store.setFloat("volume", 0.0f);
    store.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(store.commit());
    store.setInt("coins", 5);
    store.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(store.dirty());
    store.setFloat("volume", -0.0f);  // equal as a number, but a different value to store
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.commit());
    store.close();
    openClean(store);
    // Asks for the sign bit, since -0.0 == 0.0 would hold even if the sign had been lost.
    EXPECT_TRUE(std::signbit(store.getFloat("volume")));
}

TEST_F(PrefsStoreTest, ValuesSurviveCloseDestructionAndProcessExit) {
    {
        PrefsStore store;
        openClean(store);
        store.setInt("closed", 1);
        store.close();
        EXPECT_FALSE(store.isOpen());
        EXPECT_EQ(store.getInt("closed"), 1);  // memory keeps what was read
    }
    {
        PrefsStore store;
        openClean(store);
        store.setInt("destroyed", 2);  // never committed by hand: the destructor does it
    }
    // Both earlier stores are closed by now, so no open SQLite connection is carried into the
    // child.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        PrefsStore store;
        // Codes 3 and 4 tell a failed open from a failed commit when the parent checks the exit
        // status.
        if (!store.open(path_).ok) _exit(3);
        store.setInt("exited", 3);
        store.setFloat("exited", 3.5f);
        // Leave without closing, as a process that is simply gone.
        _exit(store.commit() ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    PrefsStore store;
    openClean(store);
    EXPECT_EQ(store.getInt("closed"), 1);
    EXPECT_EQ(store.getInt("destroyed"), 2);
    EXPECT_EQ(store.getInt("exited"), 3);
    EXPECT_EQ(store.getFloat("exited"), 3.5f);
}

// Even numbers become ints and odd ones floats, so a frame spans 7 rows of each kind and a
// half-written one would show.
constexpr int kFrameKeys = 14;

// Every frame sets all keys (ints and floats) to the frame number, commits, then reports it.
[[noreturn]] void writeFramesUntilKilled(const std::string& path, int reportFd) {
    PrefsStore store;
    if (!store.open(path).ok) _exit(3);
    // The limit keeps frame numbers below 2^24 (16,777,216), up to which a float holds each whole
    // number exactly, so int and float keys can be compared.
    for (int32_t frame = 1; frame < 10'000'000; ++frame) {
        for (int k = 0; k < kFrameKeys; ++k) {
            const std::string key = "key" + std::to_string(k);
            if (k % 2 == 0) {
                store.setInt(key, frame);
            } else {
                store.setFloat(key, static_cast<float>(frame));
            }
        }
        if (!store.commit()) _exit(4);
        // Reported after the commit, never before it: a number the parent has read is already in
        // the file, and at most one committed frame can be unreported.
        if (write(reportFd, &frame, sizeof frame) != sizeof frame) _exit(5);
    }
    // Reached only if the kill never came; the parent would see a normal exit and fail the round.
    _exit(6);
}

// Kills a writer at varying moments and checks that the file holds one complete frame, no older
// than the last one reported, and opens without being moved aside.
TEST_F(PrefsStoreTest, KilledWriterLeavesOnlyWholeFrames) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string path = (dir_ / ("killed-" + std::to_string(round) + ".sqlite3")).string();
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(fds[0]);
            writeFramesUntilKilled(path, fds[1]);
        }
        // The parent must drop its copy of the write end. While it stayed open, the draining loop
        // after the kill would wait for more data instead of seeing end of file.
        close(fds[1]);

        int32_t lastReported = 0;
        // The rounds wait for 20, 60, 100 and so on up to 220 reported frames, so the kill meets
        // the file at different ages.
        const int32_t killAfter = 20 + round * 40;
        int32_t frame = 0;
        while (lastReported < killAfter && readFull(fds[0], &frame, sizeof frame)) lastReported = frame;
        // Land the kill at a different point of a commit each round.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 400));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited early with " << WEXITSTATUS(status);
        while (readFull(fds[0], &frame, sizeof frame)) lastReported = frame;
        close(fds[0]);
        ASSERT_GE(lastReported, killAfter);

        PrefsStore store;
        const auto result = store.open(path);
        ASSERT_TRUE(result.ok) << result.message;
        EXPECT_EQ(result.movedAsideTo, "");
        const int32_t found = store.getInt("key0", -1);
        // If the last report was 57, the file may hold 57, or 58 when the kill fell between the
        // commit and its report.
        EXPECT_GE(found, lastReported);
        EXPECT_LE(found, lastReported + 1);  // the frame committed just before its report
        // The other 13 keys must match key0. One that differs means part of a commit reached the
        // file; a missing one reads as -1.
        for (int k = 1; k < kFrameKeys; ++k) {
            const std::string key = "key" + std::to_string(k);
            const int32_t value = k % 2 == 0 ? store.getInt(key, -1) : static_cast<int32_t>(store.getFloat(key, -1.0f));
            EXPECT_EQ(value, found) << key;
        }
    }
}

// A named way to prepare a file before the store opens it. The table of foreign but readable
// databases uses it too.
struct Damage {
    const char* name;
    // Writes the unreadable file (and companions) at path.
    std::function<void(const std::string& path)> make;
};

// Builds a real store of 400 rows, enough for the table to spread over several pages, then cuts
// the file in half or overwrites one page. The inner scope matters: the store's destructor commits
// and closes, so the bytes read next are complete.
void makeDamagedPrefs(const std::string& path, bool truncate) {
    {
        PrefsStore store;
        store.open(path);
        for (int i = 0; i < 400; ++i) store.setInt("some.rather.long.key.name." + std::to_string(i), i);
    }
    std::string bytes = readBytes(path);
    if (truncate) {
        bytes.resize(bytes.size() / 2);
    } else {
        const std::string noise = randomBytes(4096, 7);
        bytes.replace(4096, noise.size(), noise);  // all of page 2, the table's root
    }
    writeBytes(path, bytes);
}

// Every row still reads, but the next write would take pages from a garbage free list.
void makeDamagedFreeList(const std::string& path) {
    {
        PrefsStore store;
        store.open(path);
        for (int i = 0; i < 400; ++i) store.setInt("some.rather.long.key.name." + std::to_string(i), i);
    }
    {
        RawDb raw(path);
        // Names compare as text, so those ending in 0, 1, 2, 10 to 19 and 100 to 199 stay: 113 of
        // 400. Deleting the other 287 empties whole pages, which go to the free list.
        raw.exec("DELETE FROM prefs WHERE name > 'some.rather.long.key.name.2'");
    }
    std::string bytes = readBytes(path);
    // Goes through unsigned char so that a byte of 0x80 or more is not sign-extended and does not
    // spoil the number put together from it.
    const auto byteAt = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
    // SQLite keeps the number of the first free-list trunk page in header bytes 32 to 35, highest
    // byte first.
    const uint32_t trunk = byteAt(32) << 24 | byteAt(33) << 16 | byteAt(34) << 8 | byteAt(35);
    // Zero would mean that nothing was freed, and page 1 holds the header, so neither would give
    // the damage this case is about.
    ASSERT_GT(trunk, 1u);
    const std::string noise = randomBytes(4096, 8);
    // Pages count from 1, so page 5 starts at byte 4 * 4096 = 16384.
    bytes.replace((trunk - 1) * 4096, noise.size(), noise);
    writeBytes(path, bytes);
}

// For each kind of damage the store must open anyway, empty, with the old file and its companions
// kept byte for byte under a dated name.
TEST_F(PrefsStoreTest, UnreadableFileIsMovedAsideWhole) {
    const std::vector<Damage> cases = {
        {"random bytes with companions",
         [](const std::string& path) {
             writeBytes(path, randomBytes(8192, 1));
             writeBytes(path + "-wal", randomBytes(1000, 2));
             writeBytes(path + "-shm", randomBytes(300, 3));
         }},
        {"text file", [](const std::string& path) { writeBytes(path, "volume=0.5\n"); }},
        {"damaged page", [](const std::string& path) { makeDamagedPrefs(path, false); }},
        {"truncated", [](const std::string& path) { makeDamagedPrefs(path, true); }},
        {"damaged free list", [](const std::string& path) { makeDamagedFreeList(path); }},
    };
    for (const auto& damage : cases) {
        SCOPED_TRACE(damage.name);
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        damage.make(path_);
        std::vector<std::pair<std::string, std::string>> originals;
        // Notes which companions exist before the open; each must turn up beside the moved file
        // with the same suffix and bytes.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            if (fs::exists(path_ + suffix)) originals.emplace_back(suffix, readBytes(path_ + suffix));
        }

        // Taken just before and just after the open, so the stamp in the new name must lie between
        // the two, ends included.
        const std::string before = utcStamp(std::time(nullptr));
        PrefsStore store;
        const auto result = store.open(path_);
        const std::string after = utcStamp(std::time(nullptr));
        ASSERT_TRUE(result.ok) << result.message;
        ASSERT_NE(result.movedAsideTo, "");
        EXPECT_NE(result.message.find(result.movedAsideTo), std::string::npos) << result.message;
        const std::string prefix = path_ + ".corrupt-";
        // rfind from position 0 can match only at the start, which makes it a prefix test.
        ASSERT_EQ(result.movedAsideTo.rfind(prefix, 0), 0u) << result.movedAsideTo;
        const std::string stamp = result.movedAsideTo.substr(prefix.size());
        EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d{8}T\d{6})"))) << stamp;
        EXPECT_GE(stamp, before);
        EXPECT_LE(stamp, after);
        for (const auto& [suffix, bytes] : originals) {
            EXPECT_EQ(readBytes(result.movedAsideTo + suffix), bytes) << "file" << suffix << " changed";
        }

        EXPECT_TRUE(store.ints().empty());
        EXPECT_TRUE(store.floats().empty());
        // The two damaged-page cases and the free-list case did hold this key; the fallback shows
        // that no row is carried over from a damaged file.
        EXPECT_EQ(store.getInt("some.rather.long.key.name.1", -5), -5);
        store.setInt("fresh", 1);
        store.close();
        // The replacement must be an ordinary file: a second open takes it without a message and
        // finds the new key.
        PrefsStore reopened;
        openClean(reopened);
        EXPECT_EQ(reopened.getInt("fresh"), 1);
    }
}

TEST_F(PrefsStoreTest, MovingAsideNeverReplacesAnEarlierCopy) {
    const std::time_t now = std::time(nullptr);
    std::vector<std::string> dummies;
    for (int s = 0; s < 3; ++s) {
        // Occupies the names for this second and the next two, so the stamp the store would
        // naturally pick is likely taken and it has to find another.
        dummies.push_back(path_ + ".corrupt-" + utcStamp(now + s));
        writeBytes(dummies.back(), "earlier copy");
    }
    std::vector<std::string> moved;
    for (uint32_t attempt = 0; attempt < 2; ++attempt) {
        const std::string junk = randomBytes(4096, 10 + attempt);
        writeBytes(path_, junk);
        PrefsStore store;
        const auto result = store.open(path_);
        ASSERT_TRUE(result.ok) << result.message;
        EXPECT_EQ(readBytes(result.movedAsideTo), junk);
        moved.push_back(result.movedAsideTo);
    }
    // The two opens may fall in the same second, and their copies still need different names.
    EXPECT_NE(moved[0], moved[1]);
    for (const auto& dummy : dummies) EXPECT_EQ(readBytes(dummy), "earlier copy") << dummy;
}

// A file another process holds locked is busy, not broken.
TEST_F(PrefsStoreTest, LockedFileIsLeftInPlace) {
    {
        PrefsStore store;
        openClean(store);
        store.setInt("coins", 10);
    }
    {
        RawDb holder(path_);
        // Holds the exclusive lock for as long as this connection lives, so the store cannot read
        // the file.
        ASSERT_EQ(holder.exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT * FROM prefs;"), SQLITE_OK);
        PrefsStore store;
        const auto result = store.open(path_);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.movedAsideTo, "");
        EXPECT_NE(result.message, "");
        EXPECT_FALSE(store.isOpen());
    }
    // Checks that the folder is not empty, because the loop below would pass without testing
    // anything if the files were gone.
    EXPECT_TRUE(fs::directory_iterator(dir_) != fs::directory_iterator());
    for (const auto& entry : fs::directory_iterator(dir_)) {
        EXPECT_EQ(entry.path().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
    PrefsStore store;
    openClean(store);
    EXPECT_EQ(store.getInt("coins"), 10);
}

// A frame is a purchase: the balance and the ownership key land together or not at all.
TEST_F(PrefsStoreTest, FailedCommitRollsBackAndKeepsChangesPending) {
    PrefsStore store;
    openClean(store);
    store.setInt("coins", 100);
    ASSERT_TRUE(store.commit());

    RawDb other(path_);
    // Refuses one particular row, so the commit fails after other rows of the same transaction
    // have been written.
    ASSERT_EQ(other.exec("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.name = 'zz.last'"
                         " BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              SQLITE_OK);
    store.setInt("coins", 40);
    store.setInt("owned.rifle", 1);
    store.setFloat("zz.last", 1.0f);  // floats are written after ints, so the others go first
    std::string error;
    EXPECT_FALSE(store.commit(&error));
    // The trigger's own text has to come through, which shows that SQLite's reason is handed on to
    // the caller.
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.getInt("coins"), 40);
    // A second connection sees the committed state: still 100 coins and no rifle, while the
    // store's memory already says 40.
    EXPECT_EQ(other.queryInt("SELECT value FROM prefs WHERE name = 'coins'"), 100);
    EXPECT_EQ(other.queryInt("SELECT count(*) FROM prefs WHERE name = 'owned.rifle'"), 0);

    // Dropping the trigger is a write: it only succeeds if the failed commit let go of the lock.
    sqlite3_busy_timeout(other.db, 0);
    ASSERT_EQ(other.exec("DROP TRIGGER refuse"), SQLITE_OK);
    // Nothing was set again in between, so this commit succeeds with the three changes that were
    // kept pending.
    ASSERT_TRUE(store.commit(&error)) << error;
    EXPECT_FALSE(store.dirty());
    store.close();
    openClean(store);
    EXPECT_EQ(store.getInt("coins"), 40);
    EXPECT_EQ(store.getInt("owned.rifle"), 1);
    EXPECT_EQ(store.getFloat("zz.last"), 1.0f);
}

// Opening does not create a missing parent folder. The store then works from memory: values can be
// set and read, and commit reports success and clears the dirty mark although no file is behind
// it.
TEST_F(PrefsStoreTest, FileThatCannotBeOpenedLeavesAMemoryStore) {
    const fs::path missing = dir_ / "missing" / "prefs.sqlite3";
    PrefsStore store;
    const auto result = store.open(missing.string());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.movedAsideTo, "");
    EXPECT_NE(result.message, "");
    EXPECT_FALSE(store.isOpen());
    EXPECT_FALSE(fs::exists(missing.parent_path()));
    store.setInt("coins", 3);
    EXPECT_EQ(store.getInt("coins"), 3);
    EXPECT_TRUE(store.commit());
    EXPECT_FALSE(store.dirty());
}

// The files in a folder with their bytes, to show that nothing was touched or left behind.
std::map<std::string, std::string> folderBytes(const fs::path& dir) {
    // Keyed by file name, so comparing two maps shows a file added, removed or changed.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = readBytes(e.path());
    return files;
}

// Readable databases that are not ours to write: another program's (a mistyped --prefs) and
// ours from a newer version (a downgrade). Moving them aside would strand the player's data.
TEST_F(PrefsStoreTest, ReadableDatabaseThatIsNotOursIsRefusedUntouched) {
    const std::vector<Damage> cases = {
        {"another program's database",
         [](const std::string& path) {
             RawDb other(path);
             other.exec("CREATE TABLE scores (player TEXT, points INTEGER); INSERT INTO scores VALUES ('ann', 3)");
         }},
        {"another program's database in WAL mode with a journal",
         [](const std::string& path) {
             RawDb other(path);
             other.exec("PRAGMA journal_mode = WAL; CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('x')");
             // Killed before its checkpoint: the journal holds the insert.
             const std::string db = readBytes(path), wal = readBytes(path + "-wal");
             other.exec("PRAGMA wal_checkpoint");
             // Closing the last connection would fold the journal into the database and delete it.
             // The copies keep the state before that, and the test puts them back under their real
             // names once this connection is closed.
             writeBytes(path + ".keep", db);
             writeBytes(path + "-wal.keep", wal);
         }},
        {"ours from a newer version",
         [](const std::string& path) {
             {
                 PrefsStore store;
                 store.open(path);
                 store.setInt("TotalScore", 4500);
             }
             RawDb raw(path);
             // One above the version 1 of the schema that the store accepts elsewhere in these
             // tests, so the file counts as newer.
             raw.exec("PRAGMA user_version = 2");
         }},
        {"an empty database marked by another program",
         [](const std::string& path) {
             RawDb other(path);
             other.exec("PRAGMA application_id = 1234");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        c.make(path_);
        if (fs::exists(path_ + ".keep")) {
            fs::rename(path_ + ".keep", path_);
            fs::rename(path_ + "-wal.keep", path_ + "-wal");
            // A shared-memory index left from the closed connection would not belong to the
            // restored journal.
            fs::remove(path_ + "-shm");
        }
        // Reading a journal makes SQLite build its shared-memory index beside it; that index is
        // not the database and holds nothing of it.
        const bool journal = fs::exists(path_ + "-wal");
        auto files = [&] {
            auto bytes = folderBytes(dir_);
            // The name is spelled out because the map is keyed by bare file names, not by paths.
            if (journal) bytes.erase("prefs.sqlite3-shm");
            return bytes;
        };
        const auto before = files();

        PrefsStore store;
        const auto result = store.open(path_);
        EXPECT_TRUE(result.refused);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.movedAsideTo, "");
        EXPECT_NE(result.message.find(path_), std::string::npos) << result.message;
        // After a refusal the store still takes values in memory, and neither the commit nor the
        // close may carry them into the foreign file.
        store.setInt("TotalScore", 1);
        EXPECT_TRUE(store.commit());
        store.close();
        EXPECT_TRUE(files() == before) << "every file byte-identical, none added";
    }

    // The game refuses to start on it, saying why.
    const GameRun run = runGame({"--headless", "--prefs", path_, "--script", "-"}, {R"({"op":"quit"})"});
    // The loop leaves the last case's file in place, and the game is started on that one. It must
    // end with code 2 and print no reply to the quit command.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_NE(run.err.find("not a preference file of this game"), std::string::npos) << run.err;
}

// Two game processes on one file would each overwrite the other's keys: the second is
// refused at once, and the first keeps everything it writes.
TEST_F(PrefsStoreTest, SecondProcessIsRefusedAndTheFirstKeepsEverything) {
    PrefsStore first;
    openClean(first);
    first.setInt("TotalScore", 1500);
    ASSERT_TRUE(first.commit());

    // Forked while the first store is open. The child leaves its copy of it alone and opens a
    // store of its own, as a separate process would.
    const pid_t child = fork();
    if (child == 0) {
        PrefsStore second;
        const auto result = second.open(path_);
        // Set and closed after the refusal: the 1500 read at the end shows that this 7 never
        // reached the file.
        second.setInt("TotalScore", 7);
        second.close();
        _exit(result.refused && !result.ok && result.message.find("in use by another") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a second process was not refused";

    const GameRun game = runGame({"--headless", "--prefs", path_, "--script", "-"}, {R"({"op":"quit"})"});
    EXPECT_EQ(game.exitCode, 2);
    EXPECT_NE(game.err.find("in use by another game process"), std::string::npos) << game.err;

    first.setInt("g1", 1);
    ASSERT_TRUE(first.commit());
    first.close();
    PrefsStore reopened;
    openClean(reopened);
    EXPECT_EQ(reopened.getInt("TotalScore"), 1500);
    EXPECT_EQ(reopened.getInt("g1"), 1);
}

// A fresh file that another opener is creating at the same moment: the check for an empty
// file is made again inside the write transaction, so the second opener takes the table
// that the first created instead of failing to create it again.
TEST_F(PrefsStoreTest, TableCreatedByAnotherOpenerMeanwhileIsTakenAsItIs) {
    // This connection has the table created but not committed, and it holds the write lock, so the
    // store finds a file that still looks empty and must wait before it can write.
    RawDb other(path_);
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE;"
                         "CREATE TABLE prefs (name TEXT NOT NULL, kind TEXT NOT NULL, value,"
                         " PRIMARY KEY (name, kind)) WITHOUT ROWID;"
                         "PRAGMA application_id = 1131242576; PRAGMA user_version = 1;"
                         "INSERT INTO prefs VALUES ('consent', 'int', 1);"),
              SQLITE_OK);
    std::thread committer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.exec("COMMIT");
    });
    PrefsStore store;
    const auto result = store.open(path_);
    // Joined before the first ASSERT: a failing one returns from the test, and destroying a thread
    // that is still joinable ends the whole process.
    committer.join();
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.message, "");
    // The row came with the other opener's transaction, so reading it shows that the table was
    // taken over rather than made anew.
    EXPECT_EQ(store.getInt("consent"), 1);
    store.setInt("TotalScore", 3);
    EXPECT_TRUE(store.commit());
}

// What the store noticed while opening is told once, at start, as moved-aside files are.
TEST_F(PrefsStoreTest, WarningsAtOpenAreReportedOnceByTheGame) {
    {
        PrefsStore store;
        openClean(store);
        store.setInt("TotalScore", 9);
    }
    {
        RawDb raw(path_);
        // A row whose kind is neither int nor float. The store has to pass over it and say so, not
        // treat the file as broken.
        ASSERT_EQ(raw.exec("INSERT INTO prefs VALUES ('music', 'bool', 1)"), SQLITE_OK);
    }
    const GameRun run = runGame({"--headless", "--prefs", path_, "--script", "-"},
                                {R"({"op":"step","frames":5})", R"({"op":"log"})", R"({"op":"quit"})"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string said = "ignored 1 rows of unknown kind or type";
    const auto first = run.err.find(said);
    EXPECT_NE(first, std::string::npos) << run.err;
    // Searches again from just past the first hit. The five frames stepped before this give a
    // repeated warning the chance to appear.
    EXPECT_EQ(run.err.find(said, first + 1), std::string::npos) << "once: " << run.err;
    // One reply for each command, so the second line answers the log request.
    ASSERT_EQ(run.lines.size(), 3u);
    EXPECT_NE(run.lines[1].find("\"level\":\"warning\""), std::string::npos) << run.lines[1];
    EXPECT_NE(run.lines[1].find(said), std::string::npos) << run.lines[1];
}

// Runs `body` in a child process without root's rights (file modes bind root too little to
// test them), giving the folder to that user first. The child's exit code is the result.
int withoutRoot(const fs::path& dir, const std::function<int()>& body) {
    // Changing user cannot be undone, so it is done in a child and the test process keeps its
    // rights.
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            for (const auto& e : fs::recursive_directory_iterator(dir)) {
                if (lchown(e.path().c_str(), kNobody, kNobody) != 0) _exit(90);
            }
            // The group must be changed before the user, because after setuid the process no
            // longer has the right to do it.
            if (lchown(dir.c_str(), kNobody, kNobody) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(91);
        }
        _exit(body());
    }
    int status = 0;
    // A child that was killed or crashed has no exit code and gives -1, so it cannot pass for a
    // success.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Inside withoutRoot's body: a failed check ends the child with its line number.
#define CHILD_CHECK(cond)                                                         \
    do {                                                                          \
        if (!(cond)) {                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            return __LINE__ % 200 + 1;                                            \
        }                                                                         \
    } while (0)

// A store that cannot be written (read-only file, read-only folder) still gives its saved
// values, leaves no companion file behind, reports once instead of every frame, keeps the
// changes in memory and commits them when the file can be written again.
TEST_F(PrefsStoreTest, UnwritableStoreGivesItsValuesAndCommitsOnceWritable) {
    struct Case {
        const char* name;
        fs::path locked;  // what loses its write bit
    };
    // Removing the write bit from the file blocks changes to its contents; removing it from the
    // folder blocks creating journals or other files beside it.
    const Case cases[] = {{"read-only file", fs::path(path_)}, {"read-only folder", dir_}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            PrefsStore store;
            openClean(store);
            store.setInt("TotalScore", 4500);
            store.setFloat("s1", 0.5f);
        }
        const int rc = withoutRoot(dir_, [&] {
            // Kept so that the same bits can be put back later, when the test makes the store
            // writable again.
            const auto writable = fs::status(c.locked).permissions();
            fs::permissions(c.locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
            const auto before = folderBytes(dir_);
            PrefsStore store;
            const auto result = store.open(path_);
            // Read-only is a state of its own: not an ordinary open, but neither a refusal nor
            // damage, so the file stays where it is and its values are loaded.
            CHILD_CHECK(result.readOnly && !result.ok && !result.refused && result.movedAsideTo.empty());
            CHILD_CHECK(result.message.find("cannot be written") != std::string::npos);
            CHILD_CHECK(store.getInt("TotalScore") == 4500 && store.getFloat("s1") == 0.5f);

            store.setInt("TotalScore", 3000);
            store.setInt("gun3", 1);
            int failures = 0;
            for (int frame = 0; frame < 600; ++frame) {
                // Most frames are expected to bring no news. A reported failure adds 1 and a
                // reported success 100, so a sum of 1 after 600 frames means exactly one failure
                // and no success.
                if (auto news = store.commitFrame()) failures += news->failed ? 1 : 100;
            }
            CHILD_CHECK(failures == 1);
            CHILD_CHECK(store.getInt("TotalScore") == 3000 && store.dirty());
            // Byte-identical and with no extra file, even after 600 attempts to commit a frame.
            CHILD_CHECK(folderBytes(dir_) == before);

            fs::permissions(c.locked, writable);
            bool savedAgain = false;
            // Nothing is reopened or set again. The store itself must notice that it can write and
            // report one success within 2000 frames.
            for (int frame = 0; frame < 2000 && !savedAgain; ++frame) {
                if (auto news = store.commitFrame()) savedAgain = !news->failed;
            }
            CHILD_CHECK(savedAgain && !store.dirty() && !store.readOnly());
            store.close();
            PrefsStore reopened;
            const auto again = reopened.open(path_);
            CHILD_CHECK(again.ok && again.message.empty());
            CHILD_CHECK(reopened.getInt("TotalScore") == 3000 && reopened.getInt("gun3") == 1);
            CHILD_CHECK(reopened.getFloat("s1") == 0.5f);
            return 0;
        });
        // With __LINE__ at 450 a failed check returns 51, and 50 is printed. The added 1 keeps a
        // remainder of 0 from looking like success. Codes 90 and 91 can also come from
        // withoutRoot's own setup.
        EXPECT_EQ(rc, 0) << "failed at the check whose line number ends in " << rc - 1;
        // When run as root, the child gave the folder away to another user; making it anew gives
        // the next case a folder of the test's own.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
    }
}

// An absolute XDG_DATA_HOME is used, with or without a trailing slash. A relative, empty or unset
// one falls back to .local/share under HOME.
TEST(PrefsPath, FollowsXdgDataHomeOnlyWhenAbsolute) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/commando/prefs.sqlite3"},
        {"/data/xdg/", "/data/xdg/commando/prefs.sqlite3"},
        {"relative/xdg", "/home/tester/.local/share/commando/prefs.sqlite3"},
        {"", "/home/tester/.local/share/commando/prefs.sqlite3"},
        {nullptr, "/home/tester/.local/share/commando/prefs.sqlite3"},
    };
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied because setenv may invalidate the pointers getenv returned. An empty optional
    // remembers that the variable was unset, which differs from being set to nothing.
    const std::optional<std::string> savedXdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    const std::optional<std::string> savedHome = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
    setenv("HOME", "/home/tester", 1);
    for (const auto& c : cases) {
        if (c.xdg) {
            setenv("XDG_DATA_HOME", c.xdg, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        EXPECT_EQ(engine::defaultPrefsPath("commando"), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    // The environment belongs to the whole process, so later tests need it back. The loop uses
    // EXPECT, which lets a failing case carry on to this point.
    savedXdg ? setenv("XDG_DATA_HOME", savedXdg->c_str(), 1) : unsetenv("XDG_DATA_HOME");
    savedHome ? setenv("HOME", savedHome->c_str(), 1) : unsetenv("HOME");
}

// Writes through the static front and reads through the store behind it, so the two must share one
// set of values, with int and float again kept apart under one name.
TEST(PlayerPrefs, ForwardsToTheProcessStore) {
    // The process store outlives the test, so each run takes a name of its own.
    static int run = 0;
    const std::string key = "prefs_store_test.forwarding." + std::to_string(run++);
    EXPECT_FALSE(PlayerPrefs::HasKey(key));
    EXPECT_EQ(PlayerPrefs::GetInt(key, 4), 4);
    PlayerPrefs::SetInt(key, 6);
    PlayerPrefs::SetFloat(key, 1.5f);
    EXPECT_TRUE(PlayerPrefs::HasKey(key));
    EXPECT_EQ(engine::prefs().getInt(key), 6);
    EXPECT_EQ(PlayerPrefs::GetInt(key), 6);
    EXPECT_EQ(PlayerPrefs::GetFloat(key), 1.5f);
    // Two calls must give the same object; otherwise a value set through one could be missing from
    // the other.
    EXPECT_EQ(&engine::prefs(), &engine::prefs());
}

}  // namespace

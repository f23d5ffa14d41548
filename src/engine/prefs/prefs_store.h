#pragma once
// SQLite-backed preference store. Values live in memory; commit() writes every change since
// the last commit in one transaction, so a frame's writes land together or not at all.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct PrefsOpenResult {
    bool ok = false;             // the store is open on the file (possibly freshly created)
    bool readOnly = false;       // the saved values were read, but the file cannot be written now
    bool refused = false;        // the file is not ours to use: the game must not start on it
    std::string movedAsideTo;    // non-empty when an unreadable file was moved there
    std::string message;         // what went wrong, for the log; empty on a clean open
};

struct PrefsCommitNews {
    bool failed = false;  // true: a new reason for not saving; false: saving works again
    std::string text;
};

class PrefsStore {
public:
    PrefsStore();
    ~PrefsStore();  // commits what is pending, then closes
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Opens (or creates) the file and reads every value into memory.
    // - The file is claimed for this process: while one process holds it, another process
    //   is refused (two writers would each overwrite the other's keys).
    // - A file that cannot be read as a database is renamed to
    //   "<path>.corrupt-<UTC yyyymmddThhmmss>" (with its -wal/-shm files) and the store starts
    //   empty on a new file at `path`. Nothing is ever deleted.
    // - A readable database that is not a preference file of ours, or is one of a newer
    //   schema, is refused and left byte-identical.
    // - A file that can be read but not written (read-only file or folder, full disk) gives
    //   its values; changes stay in memory and are committed once it can be written again.
    // Without any of that the store works in memory only.
    PrefsOpenResult open(const std::string& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    bool readOnly() const { return readOnly_; }
    const std::string& path() const { return path_; }

    int32_t getInt(std::string_view key, int32_t defaultValue = 0) const;
    void setInt(std::string_view key, int32_t value);
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    void setFloat(std::string_view key, float value);
    bool hasKey(std::string_view key) const;

    bool dirty() const { return !pendingInts_.empty() || !pendingFloats_.empty(); }
    // Writes every pending change in one transaction. On failure the changes stay pending
    // and `error` (when given) says why. A store without a file only clears its pending set.
    bool commit(std::string* error = nullptr);
    // Moves every committed change from the write-ahead log into the file itself and
    // empties the log, so the file alone holds them: the step before the process may be
    // killed without warning (a phone's app in the background). Commits are already
    // atomic and synced; this leaves nothing to replay. False, with `error`, when another
    // connection keeps it from finishing; a later one will.
    bool checkpoint(std::string* error = nullptr);
    // The end-of-frame commit: a message for the log when the store starts failing, when the
    // reason changes and when it recovers; nothing while it keeps failing for the same reason.
    std::optional<PrefsCommitNews> commitFrame();
    // Same changes, one transaction each. Exists to measure what the frame commit saves.
    bool commitEachSeparately(std::string* error = nullptr);

    const std::map<std::string, int32_t, std::less<>>& ints() const { return ints_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

private:
    enum class Attach { Ok, Unreadable, Refused, Failed };
    enum class Mode { ReadWrite, ReadOnly, Reattach, Peek };
    // Opens path, proves it is a prefs file (or creates one) and loads it. ReadOnly loads and
    // closes again; Reattach opens for writing without loading (memory is newer than the file);
    // Peek only proves, writing nothing.
    Attach attach(const std::string& path, Mode mode, std::string* why);
    bool prepareWrites(std::string* why);
    // Takes the process-wide claim on the file at path_, creating it if it can.
    bool claim(std::string* why, bool* inUse);
    void unclaim();
    bool tryReattach(std::string* error);
    bool load(std::string* why);
    void release();
    bool run(sqlite3_stmt* stmt, std::string* error);
    bool putInt(const std::string& key, int32_t value, std::string* error);
    bool putFloat(const std::string& key, float value, std::string* error);
    void rollback();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* putInt_ = nullptr;
    sqlite3_stmt* putFloat_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    std::string path_;
    int claimFd_ = -1;
    bool claimWritable_ = false;
    bool readOnly_ = false;
    // Commits skipped before the next attempt to write a read-only file again, and the wait
    // after that (doubling up to a few seconds of frames).
    int reattachIn_ = 0;
    int reattachWait_ = 1;
    std::string lastFailure_;
    std::map<std::string, int32_t, std::less<>> ints_;
    std::map<std::string, float, std::less<>> floats_;
    // Entries changed since the last commit. Map nodes never move and are only dropped all at
    // once by open(), so a set() costs no allocation once the vectors have grown.
    std::vector<std::map<std::string, int32_t, std::less<>>::value_type*> pendingInts_;
    std::vector<std::map<std::string, float, std::less<>>::value_type*> pendingFloats_;
};

// The process-wide store behind PlayerPrefs.
PrefsStore& prefs();

// "$XDG_DATA_HOME/<game>/prefs.sqlite3", or "~/.local/share/<game>/prefs.sqlite3" when
// XDG_DATA_HOME is unset or not absolute. Creates no directory.
std::string defaultPrefsPath(std::string_view gameName);

}  // namespace engine

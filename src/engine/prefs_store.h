#pragma once
// SQLite-backed preference store. Values live in memory; commit() writes every change since
// the last commit in one transaction, so a frame's writes land together or not at all.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct PrefsOpenResult {
    bool ok = false;             // the store is open on the file (possibly freshly created)
    std::string movedAsideTo;    // non-empty when an unreadable file was moved there
    std::string message;         // what went wrong, for the log; empty on a clean open
};

class PrefsStore {
public:
    PrefsStore();
    ~PrefsStore();  // commits what is pending, then closes
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Opens (or creates) the file and reads every value into memory. A file that cannot be
    // read is renamed to "<path>.corrupt-<UTC yyyymmddThhmmss>" (with its -wal/-shm files)
    // and the store starts empty on a new file at `path`. Nothing is ever deleted.
    // Without a successful open the store works in memory only.
    PrefsOpenResult open(const std::string& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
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
    // Same changes, one transaction each. Exists to measure what the frame commit saves.
    bool commitEachSeparately(std::string* error = nullptr);

    const std::map<std::string, int32_t, std::less<>>& ints() const { return ints_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

private:
    enum class Attach { Ok, Unreadable, Failed };
    // Opens path, proves it is a prefs file (or creates one) and loads it.
    Attach attach(const std::string& path, std::string* why);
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

#include "engine/prefs/prefs_store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <utility>
#include <system_error>
#include <vector>

namespace engine {

namespace {

// Marks the file as ours, so a database of some other program is never mistaken for one.
constexpr int32_t kApplicationId = 0x436d6450;
constexpr int kSchemaVersion = 1;
// Long enough to ride out a checkpoint by another connection, short enough not to stall a frame.
constexpr int kBusyTimeoutMs = 50;

// `value` has no declared type on purpose: no affinity, so a float stays REAL (keeping -0.0)
// and an integer stays INTEGER. A NaN float is stored as NULL, as SQLite cannot hold NaN.
// Runs inside the opener's write transaction; running it twice changes nothing.
std::string createSchemaSql() {
    return "CREATE TABLE IF NOT EXISTS prefs (name TEXT NOT NULL, kind TEXT NOT NULL, value,"
           " PRIMARY KEY (name, kind)) WITHOUT ROWID;"
           "PRAGMA application_id = " + std::to_string(kApplicationId) + ";"
           "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
}

// REPLACE overwrites the row in one seek; an ON CONFLICT upsert seeks twice. The table has no
// other index and no delete trigger, so the two mean the same here.
constexpr const char* kPutInt = "INSERT OR REPLACE INTO prefs (name, kind, value) VALUES (?1, 'int', ?2)";
constexpr const char* kPutFloat = "INSERT OR REPLACE INTO prefs (name, kind, value) VALUES (?1, 'float', ?2)";

struct StmtDeleter {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

bool isUnreadableCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs a statement that yields one integer.
int queryInt(sqlite3* db, const char* sql, int64_t* out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Stmt stmt(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    *out = sqlite3_column_int64(stmt.get(), 0);
    return SQLITE_OK;
}

// Runs a statement that yields one line of text.
int queryText(sqlite3* db, const char* sql, std::string* out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Stmt stmt(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    *out = text ? text : "";
    return SQLITE_OK;
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%S", &utc);
    return buffer;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

// A journal left beside a fresh file would be replayed into it, so every companion moves too.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

bool moveAside(const std::string& path, std::string* target, std::string* error) {
    const std::string base = path + ".corrupt-" + utcStamp();
    std::string candidate = base;
    for (int n = 1;; ++n) {
        bool taken = exists(candidate);
        for (const char* companion : kCompanions) taken = taken || exists(candidate + companion);
        if (!taken) break;
        candidate = base + "-" + std::to_string(n);
    }
    if (std::rename(path.c_str(), candidate.c_str()) != 0) {
        *error = "cannot rename " + path + " to " + candidate + ": " + std::strerror(errno);
        return false;
    }
    *target = candidate;
    for (const char* companion : kCompanions) {
        const std::string from = path + companion;
        if (!exists(from)) continue;
        const std::string to = candidate + companion;
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            *error = "moved " + path + " to " + candidate + " but cannot move " + from + ": " +
                     std::strerror(errno);
            return false;
        }
    }
    return true;
}

// SQLite given a non-database with a -wal beside it would rebuild the -shm before failing;
// checking the header first moves such a file without anything touched.
bool lacksSqliteHeader(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size == 0) return false;
    char header[16] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    return got != sizeof header || std::memcmp(header, "SQLite format 3", sizeof header) != 0;
}

template <typename Entry>
void markPending(std::vector<Entry*>& pending, Entry* entry) {
    if (pending.empty() || pending.back() != entry) pending.push_back(entry);
}

// A name set several times in a frame is written once.
template <typename Entry>
void dropRepeats(std::vector<Entry*>& pending) {
    std::sort(pending.begin(), pending.end(), std::less<Entry*>());
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
}

bool sameFloat(float a, float b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

}  // namespace

PrefsStore::PrefsStore() = default;

PrefsStore::~PrefsStore() { close(); }

namespace {

// Claims are per process: stores of one process share a file (a test reads what the game
// wrote), another process is refused. flock belongs to the open file description, so the
// process keeps one descriptor per file, found by device and inode. That descriptor is
// closed only after every connection on the file is, since closing any descriptor of a file
// drops the process's POSIX locks on it, and SQLite's locks are POSIX locks.
struct Claim {
    int fd = -1;
    int users = 0;
    pid_t owner = 0;  // a forked child inherits the table but not the claim
};
using ClaimKey = std::pair<dev_t, ino_t>;
// Never destroyed: the process-wide store closes from a static destructor of its own, and
// may run after this table would have gone.
std::map<ClaimKey, Claim>& claims() {
    static auto* table = new std::map<ClaimKey, Claim>();
    return *table;
}

// Ours but newer, ours, foreign, or empty (a fresh file, or one another opener is creating).
enum class Header { Empty, Ours, Newer, Foreign };

int readHeader(sqlite3* db, Header* header, int64_t* version) {
    int64_t applicationId = 0;
    int64_t objects = 0;
    int rc;
    if ((rc = queryInt(db, "PRAGMA application_id", &applicationId)) != SQLITE_OK ||
        (rc = queryInt(db, "PRAGMA user_version", version)) != SQLITE_OK ||
        (rc = queryInt(db, "SELECT count(*) FROM sqlite_schema", &objects)) != SQLITE_OK) {
        return rc;
    }
    if (objects == 0 && applicationId == 0 && *version == 0) {
        *header = Header::Empty;
    } else if (applicationId != kApplicationId) {
        *header = Header::Foreign;
    } else if (*version > kSchemaVersion) {
        *header = Header::Newer;
    } else if (*version == kSchemaVersion) {
        *header = Header::Ours;
    } else {
        *header = Header::Foreign;  // ours by its mark, but no version we ever wrote
    }
    return SQLITE_OK;
}

// A journal beside the file holds committed frames (WAL) or the way back from a torn write
// (rollback journal): the file alone is not the whole story then.
bool hasJournal(const std::string& path) {
    std::error_code ec;
    const auto walSize = std::filesystem::file_size(path + "-wal", ec);
    if (!ec && walSize > 0) return true;
    return exists(path + "-journal");
}

// A file name as the path part of an SQLite URI: only '%', '?' and '#' mean something there.
std::string uriPath(const std::string& path) {
    std::string out;
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

bool folderWritable(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return ::access(parent.empty() ? "." : parent.c_str(), W_OK | X_OK) == 0;
}

// While opening, wait out a writer that is creating the file or checkpointing.
constexpr int kOpenBusyTimeoutMs = 2000;

}  // namespace

bool PrefsStore::claim(std::string* why, bool* inUse) {
    *inUse = false;
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) {
        auto it = claims().find({st.st_dev, st.st_ino});
        if (it != claims().end() && it->second.owner == getpid()) {
            ++it->second.users;
            claimFd_ = it->second.fd;
            claimWritable_ = ::access(path_.c_str(), W_OK) == 0;
            return true;
        }
    }
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const int firstErrno = errno;
    // A read-only file or folder still lets the saved values be read.
    claimWritable_ = fd >= 0;
    if (fd < 0 && (firstErrno == EACCES || firstErrno == EROFS || firstErrno == EPERM)) {
        fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        *why = std::strerror(firstErrno);
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        *inUse = e == EWOULDBLOCK;
        *why = *inUse ? "it is in use by another game process" : std::string("cannot lock it: ") + std::strerror(e);
        return false;
    }
    if (fstat(fd, &st) != 0) {
        *why = std::string("cannot read its status: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    claims()[{st.st_dev, st.st_ino}] = Claim{fd, 1, getpid()};
    claimFd_ = fd;
    return true;
}

void PrefsStore::unclaim() {
    if (claimFd_ < 0) return;
    for (auto it = claims().begin(); it != claims().end(); ++it) {
        if (it->second.fd != claimFd_) continue;
        if (--it->second.users == 0) {
            ::close(it->second.fd);
            claims().erase(it);
        }
        break;
    }
    claimFd_ = -1;
}

PrefsOpenResult PrefsStore::open(const std::string& path) {
    close();
    pendingInts_.clear();
    pendingFloats_.clear();
    ints_.clear();
    floats_.clear();
    readOnly_ = false;
    reattachIn_ = 0;
    reattachWait_ = 1;
    lastFailure_.clear();
    path_ = path;

    PrefsOpenResult result;
    std::string why;
    bool inUse = false;
    if (!claim(&why, &inUse)) {
        result.refused = inUse;
        result.message = inUse ? "prefs file " + path + " cannot be used: " + why
                               : "cannot open prefs file " + path + ": " + why;
        return result;
    }

    auto readOnlyFallback = [&](const std::string& writeWhy) {
        std::string readWhy;
        if (attach(path, Mode::ReadOnly, &readWhy) == Attach::Ok) {
            readOnly_ = true;
            result.readOnly = true;
            result.message = "prefs file " + path + " cannot be written (" + writeWhy +
                             "); its saved values are used and changes are kept until it can be written" +
                             (readWhy.empty() ? "" : "; " + readWhy);
        } else {
            ints_.clear();
            floats_.clear();
            unclaim();
            result.message = "cannot open prefs file " + path + ": " + writeWhy;
        }
        return result;
    };

    // SQLite would open an unwritable file read-only without a word and create its journal
    // files beside it: an unwritable file or folder goes straight to reading.
    if (!claimWritable_) return readOnlyFallback("the file is read-only");
    if (!folderWritable(path)) return readOnlyFallback("its folder is read-only");
    const Attach first = attach(path, Mode::ReadWrite, &why);
    if (first != Attach::Ok) {
        ints_.clear();  // whatever was read before the attempt failed
        floats_.clear();
    }
    if (first == Attach::Ok) {
        result.ok = true;
        result.message = why;
        return result;
    }
    if (first == Attach::Refused) {
        unclaim();
        result.refused = true;
        result.message = "prefs file " + path + " is left as it is: " + why;
        return result;
    }
    if (first == Attach::Failed) return readOnlyFallback(why);

    std::string target;
    std::string moveError;
    if (!moveAside(path, &target, &moveError)) {
        unclaim();
        result.movedAsideTo = target;
        result.message = "prefs file " + path + " cannot be read (" + why + "); " + moveError;
        return result;
    }
    // The claim went with the moved file; the new one at path is claimed afresh.
    unclaim();
    result.movedAsideTo = target;
    std::string freshWhy;
    if (!claim(&freshWhy, &inUse) || attach(path, Mode::ReadWrite, &freshWhy) != Attach::Ok) {
        unclaim();
        result.message = "prefs file " + path + " cannot be read (" + why + "); moved it to " +
                         target + " but cannot create a new one: " + freshWhy;
        return result;
    }
    result.ok = true;
    result.message = "prefs file " + path + " cannot be read (" + why + "); moved it to " + target +
                     " and started from defaults";
    return result;
}

PrefsStore::Attach PrefsStore::attach(const std::string& path, Mode mode, std::string* why) {
    if (lacksSqliteHeader(path)) {
        *why = "file is not a database";
        return Attach::Unreadable;
    }
    // A first look without writing: a file that is not ours to write is refused untouched
    // (SQLite creates journal files as soon as it opens a WAL database for writing).
    // The look reads without locks, so only a plain "not ours" counts; anything else is left
    // to the real open, which locks.
    if (mode == Mode::ReadWrite || mode == Mode::Reattach) {
        if (attach(path, Mode::Peek, why) == Attach::Refused) return Attach::Refused;
        why->clear();
    }
    // The store belongs to the main thread, so the connection needs no mutex of its own.
    int flags = SQLITE_OPEN_NOMUTEX;
    std::string name = path;
    if (mode == Mode::ReadOnly || mode == Mode::Peek) {
        flags |= SQLITE_OPEN_READONLY;
        // Without a journal to replay, the file is read as it stands and SQLite creates no
        // companion files beside it (a read-only folder could not even hold them).
        if (!hasJournal(path)) {
            flags |= SQLITE_OPEN_URI;
            name = "file:" + uriPath(path) + "?immutable=1";
        }
    } else {
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    }
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        *why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        release();
        return Attach::Failed;
    }
    if (mode != Mode::ReadOnly && mode != Mode::Peek && sqlite3_db_readonly(db_, "main") == 1) {
        *why = "the file is read-only";
        release();
        return Attach::Failed;
    }
    sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);
    // Until the file has proved to be ours and readable, nothing may write to it, not even a
    // checkpoint at close; only an empty file gets the table first.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    auto sqliteFailure = [&](int code, const std::string& what) {
        *why = what + ": " + sqlite3_errmsg(db_);
        release();
        return isUnreadableCode(code) ? Attach::Unreadable : Attach::Failed;
    };
    auto unreadable = [&](const std::string& what) {
        *why = what;
        release();
        return Attach::Unreadable;
    };
    auto refuse = [&](const std::string& what) {
        *why = what;
        release();
        return Attach::Refused;
    };
    auto refuseHeader = [&](Header header, int64_t version) {
        return header == Header::Newer
                   ? refuse("it was written by a newer version of the game (schema " + std::to_string(version) + ")")
                   : refuse("it is a database of another program, not a preference file of this game");
    };

    std::string check;
    rc = queryText(db_, "PRAGMA quick_check(1)", &check);
    if (rc != SQLITE_OK) return sqliteFailure(rc, "quick check");
    if (check != "ok") return unreadable("quick check: " + check);

    Header header = Header::Empty;
    int64_t version = 0;
    if ((rc = readHeader(db_, &header, &version)) != SQLITE_OK) return sqliteFailure(rc, "reading the header");
    if (header == Header::Foreign || header == Header::Newer) return refuseHeader(header, version);

    if (mode == Mode::Peek) {
        release();
        why->clear();
        return Attach::Ok;
    }
    if (header == Header::Empty && mode == Mode::ReadOnly) {
        release();  // nothing was ever saved in it
        why->clear();
        return Attach::Ok;
    }
    if (header == Header::Empty) {
        // Look again inside the write transaction: another opener may have created the table
        // since, and creating it twice must change nothing.
        rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return sqliteFailure(rc, "creating the table");
        if ((rc = readHeader(db_, &header, &version)) != SQLITE_OK) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return sqliteFailure(rc, "reading the header");
        }
        if (header == Header::Foreign || header == Header::Newer) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return refuseHeader(header, version);
        }
        rc = sqlite3_exec(db_, createSchemaSql().c_str(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            const std::string message = sqlite3_errmsg(db_);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            *why = "creating the table: " + message;
            release();
            return isUnreadableCode(rc) ? Attach::Unreadable : Attach::Failed;
        }
    }

    std::string loadWhy;
    if (mode != Mode::Reattach && !load(&loadWhy)) {
        *why = loadWhy;
        const int code = sqlite3_errcode(db_);
        release();
        // A table of ours that cannot be queried is as unreadable as a damaged page.
        return code == SQLITE_ERROR || isUnreadableCode(code) ? Attach::Unreadable : Attach::Failed;
    }
    if (mode == Mode::ReadOnly) {
        release();
        *why = loadWhy;
        return Attach::Ok;
    }
    if (!prepareWrites(why)) {
        const int code = sqlite3_errcode(db_);
        release();
        return isUnreadableCode(code) ? Attach::Unreadable : Attach::Failed;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (!why->empty() && !loadWhy.empty()) *why = loadWhy + "; " + *why;
    else if (why->empty()) *why = loadWhy;
    return Attach::Ok;
}

// Statements and journal settings for writing; `why` gets a warning or, on false, the fault.
bool PrefsStore::prepareWrites(std::string* why) {
    why->clear();
    const struct {
        const char* sql;
        sqlite3_stmt** stmt;
    } statements[] = {{kPutInt, &putInt_},           {kPutFloat, &putFloat_},
                      {"BEGIN IMMEDIATE", &begin_}, {"COMMIT", &commit_},
                      {"ROLLBACK", &rollback_}};
    for (const auto& s : statements) {
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr) != SQLITE_OK) {
            *why = std::string("preparing statements: ") + sqlite3_errmsg(db_);
            return false;
        }
    }
    // WAL keeps every commit atomic across a kill; FULL syncs each commit too, so even a power
    // cut loses at most the frame in progress (and still costs well under a frame budget).
    std::string journalMode;
    if (queryText(db_, "PRAGMA journal_mode = WAL", &journalMode) != SQLITE_OK) {
        *why = std::string("switching to WAL: ") + sqlite3_errmsg(db_);
        return false;
    }
    if (sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        *why = std::string("setting synchronous: ") + sqlite3_errmsg(db_);
        return false;
    }
    if (journalMode != "wal") *why = "journal mode is " + journalMode + ", not wal";
    return true;
}

bool PrefsStore::load(std::string* why) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT name, kind, value FROM prefs", -1, &raw, nullptr);
    Stmt stmt(raw);
    if (rc != SQLITE_OK) {
        *why = std::string("reading the table: ") + sqlite3_errmsg(db_);
        return false;
    }
    int skipped = 0;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const auto* nameText = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        std::string name(nameText ? nameText : "", static_cast<size_t>(sqlite3_column_bytes(stmt.get(), 0)));
        const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1));
        const std::string_view kind = kindText ? kindText : "";
        const int type = sqlite3_column_type(stmt.get(), 2);
        if (kind == "int" && type == SQLITE_INTEGER) {
            const int64_t value = sqlite3_column_int64(stmt.get(), 2);
            if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
                ints_.insert_or_assign(std::move(name), static_cast<int32_t>(value));
                continue;
            }
        } else if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            floats_.insert_or_assign(std::move(name), static_cast<float>(sqlite3_column_double(stmt.get(), 2)));
            continue;
        } else if (kind == "float" && type == SQLITE_NULL) {
            floats_.insert_or_assign(std::move(name), std::numeric_limits<float>::quiet_NaN());
            continue;
        }
        ++skipped;
    }
    if (rc != SQLITE_DONE) {
        *why = std::string("reading the table: ") + sqlite3_errmsg(db_);
        return false;
    }
    // Rows we never write are left in the file untouched; one odd row is no reason to drop the rest.
    if (skipped > 0) *why = "ignored " + std::to_string(skipped) + " rows of unknown kind or type";
    return true;
}

void PrefsStore::release() {
    for (sqlite3_stmt** stmt : {&putInt_, &putFloat_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PrefsStore::close() {
    // A failed commit here keeps its changes in memory; there is no one left to report to.
    if (db_ || readOnly_) commit();
    release();
    unclaim();
    readOnly_ = false;
}

int32_t PrefsStore::getInt(std::string_view key, int32_t defaultValue) const {
    const auto it = ints_.find(key);
    return it == ints_.end() ? defaultValue : it->second;
}

void PrefsStore::setInt(std::string_view key, int32_t value) {
    auto it = ints_.find(key);
    if (it == ints_.end()) {
        it = ints_.emplace(std::string(key), value).first;
    } else if (it->second == value) {
        return;  // unchanged values cost no write
    } else {
        it->second = value;
    }
    markPending(pendingInts_, &*it);
}

float PrefsStore::getFloat(std::string_view key, float defaultValue) const {
    const auto it = floats_.find(key);
    return it == floats_.end() ? defaultValue : it->second;
}

void PrefsStore::setFloat(std::string_view key, float value) {
    auto it = floats_.find(key);
    if (it == floats_.end()) {
        it = floats_.emplace(std::string(key), value).first;
    } else if (sameFloat(it->second, value)) {
        return;
    } else {
        it->second = value;
    }
    markPending(pendingFloats_, &*it);
}

bool PrefsStore::hasKey(std::string_view key) const {
    return ints_.find(key) != ints_.end() || floats_.find(key) != floats_.end();
}

bool PrefsStore::run(sqlite3_stmt* stmt, std::string* error) {
    const int rc = sqlite3_step(stmt);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok && error) *error = sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    return ok;
}

bool PrefsStore::putInt(const std::string& key, int32_t value, std::string* error) {
    sqlite3_bind_text(putInt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(putInt_, 2, value);
    return run(putInt_, error);
}

bool PrefsStore::putFloat(const std::string& key, float value, std::string* error) {
    sqlite3_bind_text(putFloat_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (std::isnan(value)) {
        sqlite3_bind_null(putFloat_, 2);
    } else {
        sqlite3_bind_double(putFloat_, 2, static_cast<double>(value));
    }
    return run(putFloat_, error);
}

void PrefsStore::rollback() {
    if (!sqlite3_get_autocommit(db_)) run(rollback_, nullptr);
}

bool PrefsStore::tryReattach(std::string* error) {
    // Each failed attempt doubles the wait, up to about eight seconds of frames.
    if (reattachIn_ > 0) {
        --reattachIn_;
        if (error) *error = "prefs file " + path_ + " cannot be written yet";
        return false;
    }
    std::string why = "the file or its folder is read-only";
    const bool writable = ::access(path_.c_str(), W_OK) == 0 && folderWritable(path_);
    const Attach a = writable ? attach(path_, Mode::Reattach, &why) : Attach::Failed;
    if (a == Attach::Ok) {
        readOnly_ = false;
        reattachWait_ = 1;
        return true;
    }
    reattachIn_ = reattachWait_;
    reattachWait_ = std::min(reattachWait_ * 2, 512);
    if (error) *error = "prefs file " + path_ + " cannot be written yet: " + why;
    return false;
}

bool PrefsStore::commit(std::string* error) {
    if (!dirty()) return true;
    if (!db_ && readOnly_ && !tryReattach(error)) return false;
    if (!db_) {
        pendingInts_.clear();
        pendingFloats_.clear();
        return true;
    }
    auto fail = [&] {
        rollback();
        return false;
    };
    dropRepeats(pendingInts_);
    dropRepeats(pendingFloats_);
    if (!run(begin_, error)) return fail();
    for (const auto* entry : pendingInts_) {
        if (!putInt(entry->first, entry->second, error)) return fail();
    }
    for (const auto* entry : pendingFloats_) {
        if (!putFloat(entry->first, entry->second, error)) return fail();
    }
    if (!run(commit_, error)) return fail();
    pendingInts_.clear();
    pendingFloats_.clear();
    return true;
}

bool PrefsStore::checkpoint(std::string* error) {
    if (!db_) return true;
    int logFrames = 0, copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copied);
    if (rc == SQLITE_OK) return true;
    if (error) *error = std::string("checkpoint: ") + sqlite3_errmsg(db_);
    return false;
}

std::optional<PrefsCommitNews> PrefsStore::commitFrame() {
    std::string error;
    if (commit(&error)) {
        if (lastFailure_.empty()) return std::nullopt;
        lastFailure_.clear();
        return PrefsCommitNews{false, "preferences saved again"};
    }
    // A read-only file says the same each frame until it changes; a new reason is news.
    const std::string reason = readOnly_ ? "prefs file " + path_ + " cannot be written yet" : error;
    if (reason == lastFailure_) return std::nullopt;
    lastFailure_ = reason;
    return PrefsCommitNews{true, "preferences not saved: " + error};
}

bool PrefsStore::commitEachSeparately(std::string* error) {
    if (!dirty()) return true;
    if (!db_ && readOnly_ && !tryReattach(error)) return false;
    if (!db_) {
        pendingInts_.clear();
        pendingFloats_.clear();
        return true;
    }
    auto inOwnTransaction = [&](auto write) {
        if (!run(begin_, error)) return false;
        if (!write() || !run(commit_, error)) {
            rollback();
            return false;
        }
        return true;
    };
    // Whatever committed before a failure is no longer pending.
    auto commitAll = [&](auto& pending, auto put) {
        dropRepeats(pending);
        size_t done = 0;
        while (done < pending.size() && inOwnTransaction([&] { return put(*pending[done]); })) ++done;
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(done));
        return pending.empty();
    };
    return commitAll(pendingInts_, [&](const auto& entry) { return putInt(entry.first, entry.second, error); }) &&
           commitAll(pendingFloats_, [&](const auto& entry) { return putFloat(entry.first, entry.second, error); });
}

PrefsStore& prefs() {
    static PrefsStore store;
    return store;
}

std::string defaultPrefsPath(std::string_view gameName) {
    namespace fs = std::filesystem;
    fs::path base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        std::string homeDir = home ? home : "";
        if (homeDir.empty()) {
            std::vector<char> buffer(16384);
            passwd entry{};
            passwd* found = nullptr;
            if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
                found->pw_dir) {
                homeDir = found->pw_dir;
            }
        }
        base = fs::path(homeDir) / ".local" / "share";
    }
    return (base / std::string(gameName) / "prefs.sqlite3").string();
}

}  // namespace engine

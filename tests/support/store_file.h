#pragma once
// A preference file read with a connection of the test's own, as another program (or the
// next start after a kill) would see it: the values, the integrity check and the journal.

#include <cstdint>
#include <map>
#include <string>

struct StoreFile {
    bool opened = false;
    std::string integrity;  // "ok" when PRAGMA integrity_check passes
    std::map<std::string, int64_t> ints;
    std::map<std::string, double> floats;
    long long walBytes = -1;  // size of the -wal beside it before it was opened; -1: none
};

// Opens `path` read-only, without taking anything from the process that may hold it.
StoreFile readStoreFile(const std::string& path);

#pragma once
// Where the game reads its content from when no --content is given.

#include <string>

// The order, first match wins:
//   1. `--content DIR` (handled by the caller: it never reaches here);
//   2. the installed content beside the binary, <exe dir>/GAME_CONTENT_RELATIVE
//      (../share/commando for an install under any prefix), when that folder exists:
//      an installed or packaged game then never reads the tree it was built from, even
//      while that tree is still on the disk;
//   3. the compile-time GAME_CONTENT_DIR, the source tree's content/: a build-tree binary
//      (build/bin/game) has no share/commando beside it, so it and the tests keep reading
//      the content they are edited with.
std::string defaultContentDir();

// The same choice for a given binary path and fallback, for tests.
std::string contentDirFor(const std::string& executable, const std::string& relative, const std::string& fallback);

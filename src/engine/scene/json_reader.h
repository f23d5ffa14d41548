#pragma once
// Reads JSON that comes from outside (scene and config files, protocol lines) without
// exceptions and without unbounded recursion: nesting deeper than a limit is refused while
// parsing, so nothing later copies, prints or walks a tree deep enough to overflow the stack.
// A fault says what it was, where (byte, line and column) and inside which containers.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// One container open at the fault, outermost first.
struct JsonFrame {
    bool isArray = false;
    std::size_t index = 0;  // arrays: the element being read (0-based)
    std::string key;        // objects: the key being read, empty before the first
    std::string name;       // objects: the string value of "name", once read
    std::string type;       // objects: the string value of "type", once read
};

struct JsonFault {
    enum class Kind { Syntax, NumberRange, TooDeep, NulByte };
    Kind kind = Kind::Syntax;
    std::size_t byte = 0;  // offset of the fault in the text
    std::vector<JsonFrame> frames;
    std::string detail;    // the library's own words, for syntax errors

    // "line L, column C" of `byte` in `text`.
    std::string lineAndColumn(std::string_view text) const;
    // What went wrong, without the location: "JSON syntax error", "number out of range"...
    std::string what() const;
    // Dotted key path of the open containers, "mobileAds.banner.latency", "objects[2].name".
    std::string keyPath() const;
};

// `text` with control characters written as escapes (\n, \t, \u001b), so that a message
// quoting a name from a file stays one line.
std::string oneLine(std::string_view text);

// Parses `text` into `out`. `maxDepth` counts nested arrays and objects (the top level is 1).
// On failure `out` is left null and `fault` says why.
bool readJson(std::string_view text, std::size_t maxDepth, nlohmann::json& out, JsonFault& fault);

}  // namespace engine

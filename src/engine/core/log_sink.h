#pragma once
// Captures log lines for tests and the automation `log` op; optionally echoes to stderr.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };
const char* logLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

class LogSink {
public:
    void write(LogLevel level, std::string_view text);
    // Lines since the last take.
    std::vector<LogLine> take();
    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    void setEcho(bool echo) { echo_ = echo; }

private:
    std::vector<LogLine> lines_;
    bool echo_ = false;
};

}  // namespace engine

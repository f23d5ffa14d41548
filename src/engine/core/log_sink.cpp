/*
 * Stores log lines in memory for later reading and can echo them to stderr. The Debug functions go
 * through emit, which writes to the current runtime's sink, or straight to stderr, storing
 * nothing, when no runtime exists.
 */
#include "engine/core/log_sink.h"

#include <cstdio>

#include "engine/core/core.h"
#include "platform/log.h"

namespace engine {

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void LogSink::write(LogLevel level, std::string_view text) {
    // Bounded, so a chatty run cannot grow without end between two `log` calls.
    constexpr std::size_t kMaxLines = 100000;
    // Drops the older half at once: at 100000 lines the first 50000 go, so the costly shift comes
    // once per 50000 writes.
    if (lines_.size() >= kMaxLines) lines_.erase(lines_.begin(), lines_.begin() + kMaxLines / 2);
    lines_.push_back({level, std::string(text)});
    // The explicit length is needed because a string_view need not end in a null character.
    if (echo_) std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), static_cast<int>(text.size()), text.data());
}

std::vector<LogLine> LogSink::take() {
    std::vector<LogLine> out;
    out.swap(lines_);
    return out;
}

// Matches a whole line exactly, not a part of one.
bool LogSink::contains(std::string_view text) const {
    for (const auto& l : lines_) {
        if (l.text == text) return true;
    }
    return false;
}

}  // namespace engine

namespace {
void emit(engine::LogLevel level, std::string_view text) {
    if (auto* rt = engine::Core::currentOrNull()) {
        rt->log.write(level, text);
    } else {
        std::fprintf(stderr, "[%s] %.*s\n", engine::logLevelName(level), static_cast<int>(text.size()), text.data());
    }
}
}  // namespace

void Debug::Log(std::string_view text) { emit(engine::LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { emit(engine::LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { emit(engine::LogLevel::Error, text); }

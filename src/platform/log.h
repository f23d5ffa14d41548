#pragma once
// The engine's log. Diagnostic lines only: the player never sees them and nothing reads them.

#include <string_view>

namespace Debug {
void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
}  // namespace Debug

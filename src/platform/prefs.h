#pragma once
// The persisted preference store: integers and floats by name. A name may hold one of each;
// they never disturb each other. Reads come from memory; the engine commits the writes of a
// frame together at the end of that frame.

#include <cstdint>
#include <string_view>

namespace PlayerPrefs {
int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
void SetInt(std::string_view key, int32_t value);
float GetFloat(std::string_view key, float defaultValue = 0.0f);
void SetFloat(std::string_view key, float value);
// True when the name holds a value of either type.
bool HasKey(std::string_view key);
}  // namespace PlayerPrefs

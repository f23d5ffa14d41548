/*
 * Forwards to the process-wide store, which keeps ints and floats apart under the same key; a set
 * is readable at once but reaches the file only at a commit.
 */
#include "platform/prefs.h"

#include "engine/prefs/prefs_store.h"

namespace PlayerPrefs {

int32_t GetInt(std::string_view key, int32_t defaultValue) { return engine::prefs().getInt(key, defaultValue); }

void SetInt(std::string_view key, int32_t value) { engine::prefs().setInt(key, value); }

float GetFloat(std::string_view key, float defaultValue) { return engine::prefs().getFloat(key, defaultValue); }

void SetFloat(std::string_view key, float value) { engine::prefs().setFloat(key, value); }

bool HasKey(std::string_view key) { return engine::prefs().hasKey(key); }

}  // namespace PlayerPrefs

/*
 * Keeps whole numbers and texts in an ordered map, and passes each set or delete on to the Stored
 * hook, where a derived store can write them out. The setters first turn keys and texts into valid
 * UTF-8; Put then compares with the held value, so that the hook learns whether anything changed.
 */
#include "engine/storage/MemoryPreferences.h"

namespace engine {
namespace {

// Writes the text as JSON with invalid bytes replaced and parses it back, which gives the same
// text that a saved file would return.
std::string ToUtf8(std::string_view text) {
  const nlohmann::json j = std::string(text);
  const std::string written = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return nlohmann::json::parse(written).get<std::string>();
}

}  // namespace

int MemoryPreferences::GetInt(std::string_view key, int defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // get_if gives null when the entry holds a text, which leads to the default.
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : defaultValue;
}

void MemoryPreferences::SetInt(std::string_view key, int value) {
  Put(ValidKey(key), value);
}

std::string MemoryPreferences::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(defaultValue);
}

void MemoryPreferences::SetString(std::string_view key, std::string value) {
  const std::string validKey = ValidKey(key);
  std::string validValue = ToUtf8(value);
  if (validValue != value) {
    Report("the text for \"" + validKey + "\" is not valid UTF-8; its invalid bytes are stored as U+FFFD");
  }
  Put(validKey, std::move(validValue));
}

bool MemoryPreferences::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void MemoryPreferences::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  const bool changed = it != values_.end();
  if (changed) values_.erase(it);
  // Also called for a missing key, so a derived store can use the call to retry an earlier write.
  Stored(changed);
}

nlohmann::json MemoryPreferences::Snapshot() const {
  nlohmann::json all = nlohmann::json::object();
  for (const auto& entry : values_) {
    std::visit([&](const auto& v) { all[entry.first] = v; }, entry.second);
  }
  return all;
}

void MemoryPreferences::Put(std::string_view key, Value value) {
  const auto it = values_.find(key);
  // Variants are equal only if the kind matches too: the text "3" over the number 3 counts as a
  // change.
  if (it != values_.end() && it->second == value) {
    Stored(false);
    return;
  }
  values_.insert_or_assign(std::string(key), std::move(value));
  Stored(true);
}

std::string MemoryPreferences::ValidKey(std::string_view key) {
  std::string valid = ToUtf8(key);
  if (valid != key)
    Report("the key \"" + valid + "\" is not valid UTF-8; its invalid bytes are stored as U+FFFD");
  return valid;
}

}  // namespace engine

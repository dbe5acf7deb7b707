#pragma once

// Preferences held in memory only: for tests, and what a store on disk falls back to.

#include <map>
#include <variant>

#include "engine/storage/Preferences.h"

namespace engine {

class MemoryPreferences : public Preferences {
 public:
  explicit MemoryPreferences(std::ostream* log = nullptr) : Preferences(log) {}

  int GetInt(std::string_view key, int defaultValue) const override;
  void SetInt(std::string_view key, int value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
  void SetString(std::string_view key, std::string value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  nlohmann::json Snapshot() const override;

 protected:
  using Value = std::variant<int, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;

  // After every Set and Delete; `changed` is false when the value was already there.
  virtual void Stored(bool /*changed*/) {}
  const Values& values() const { return values_; }
  Values& mutableValues() { return values_; }

 private:
  void Put(std::string_view key, Value value);
  // Keys and texts go into a JSON file, which holds UTF-8 only: invalid bytes become U+FFFD
  // here, at once, so that this run reads what the next launch will.
  std::string ValidKey(std::string_view key);

  Values values_;
};

}  // namespace engine

#pragma once

// Key-value preferences kept between launches: whole numbers and texts under string keys.
// Register one with the engine; components find it with engine.GetModule<Preferences>().
//
// Reading a key that holds the other kind (a text asked for as a number, or the reverse) gives
// the default, like a missing key. Problems met reading or writing are printed on standard error
// (lines starting "preferences:") and kept in problems() for run reports; play always goes on.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Module.h"

namespace engine {

class Preferences : public Module {
 public:
  virtual int GetInt(std::string_view key, int defaultValue) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;
  virtual void SetString(std::string_view key, std::string value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  // Every stored key with its value.
  virtual nlohmann::json Snapshot() const = 0;
  // Save(), from Module: writes what is not stored yet (tried again after a failed write, and
  // when the game closes), and says why this run's values are not all stored.
  const char* storageName() const override { return "preferences"; }

  const std::vector<std::string>& problems() const { return problems_; }

 protected:
  // log: where report lines go; nullptr for standard error.
  explicit Preferences(std::ostream* log = nullptr) : log_(log) {}
  // Prints "preferences: <message>" and keeps it.
  void Report(const std::string& message);

 private:
  std::ostream* log_;
  std::vector<std::string> problems_;
};

}  // namespace engine

#pragma once

// Distinct random names for rivals, drawn from the name list "Util/EnemyNames" (a text resource,
// one name per line) and handed out in a random letter case with their spaces removed.

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Random;
}

class NameGenerator {
 public:
  // The generator of the process, made on first use from the running engine's content. A missing
  // list raises engine::FileNotFound, and every later use tries again.
  static NameGenerator& Instance();

  // A list cut at every line feed, nothing else trimmed: a carriage return stays in its entry.
  explicit NameGenerator(std::string_view text);

  // `count` names, distinct before formatting, in the order drawn, from the running engine's
  // random generator. Raises engine::ArgumentOutOfRange ("count") when count is negative or above
  // the number of distinct names; an empty entry is no name.
  std::vector<std::string> GetRandomEnemyNames(int count);
  std::vector<std::string> GetRandomEnemyNames(int count, engine::Random& random) const;

  const std::vector<std::string>& names() const { return names_; }
  std::size_t distinctNames() const { return distinct_; }

  // The case a draw of 0 to 9 gives: 0 alternating (even positions upper), 1 upper, 2 to 5 as it
  // is, 6 to 9 lower. Positions count characters, spaces included.
  static std::string FormatEnemyName(const std::string& name, int draw);

 private:
  std::vector<std::string> names_;
  std::size_t distinct_ = 0;
};

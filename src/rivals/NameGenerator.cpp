#include "rivals/NameGenerator.h"

#include <algorithm>
#include <memory>
#include <set>

#include "common/ResourceLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Random.h"

namespace {

constexpr const char* NameList = "Util/EnemyNames";

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// A byte that continues a UTF-8 character: it takes no position of its own.
bool Continues(char c) {
  return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

}  // namespace

NameGenerator& NameGenerator::Instance() {
  static std::unique_ptr<NameGenerator> instance;
  if (!instance) instance = std::make_unique<NameGenerator>(ResourceLoader::LoadText(NameList));
  return *instance;
}

NameGenerator::NameGenerator(std::string_view text) {
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    names_.emplace_back(
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  std::set<std::string> distinct;
  for (const auto& n : names_) {
    if (!n.empty()) distinct.insert(n);
  }
  distinct_ = distinct.size();
}

std::vector<std::string> NameGenerator::GetRandomEnemyNames(int count) {
  return GetRandomEnemyNames(count, engine::Engine::Get().random());
}

std::vector<std::string> NameGenerator::GetRandomEnemyNames(int count, engine::Random& random) const {
  // More than the list holds would draw for ever.
  if (count < 0 || static_cast<std::size_t>(count) > distinct_)
    throw engine::ArgumentOutOfRange("count", count);
  std::set<std::string> taken;
  std::vector<std::string> result;
  result.reserve(static_cast<std::size_t>(count));
  const int size = static_cast<int>(names_.size());
  for (int i = 0; i < count; ++i) {
    std::string entry;
    do {
      entry = names_[static_cast<std::size_t>(random.Range(0, size))];
    } while (entry.empty() || taken.count(entry) > 0);
    taken.insert(entry);
    result.push_back(std::move(entry));
  }
  for (auto& name : result) {
    name = FormatEnemyName(name, random.Range(0, 10));
    std::erase(name, ' ');
  }
  return result;
}

std::string NameGenerator::FormatEnemyName(const std::string& name, int draw) {
  std::string out = name;
  if (draw == 0) {
    std::size_t position = 0;
    for (char& c : out) {
      if (Continues(c)) continue;
      c = position % 2 == 0 ? Upper(c) : Lower(c);
      ++position;
    }
  } else if (draw == 1) {
    std::transform(out.begin(), out.end(), out.begin(), Upper);
  } else if (draw >= 6) {
    std::transform(out.begin(), out.end(), out.begin(), Lower);
  }
  return out;
}

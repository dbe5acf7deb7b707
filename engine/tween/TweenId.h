#pragma once

// What a tween may be called by, so that it can be completed, stopped or rewound by that name:
// nothing, a whole number or a text. A number and a text never match each other.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {

class TweenId {
 public:
  TweenId() = default;
  TweenId(const char* text) : value_(std::string(text)) {}       // NOLINT: ids convert implicitly
  TweenId(std::string text) : value_(std::move(text)) {}         // NOLINT
  TweenId(std::string_view text) : value_(std::string(text)) {}  // NOLINT
  template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
  TweenId(I number) : value_(static_cast<std::int64_t>(number)) {}  // NOLINT

  bool empty() const { return std::holds_alternative<std::monostate>(value_); }
  std::string ToString() const {
    if (const auto* s = std::get_if<std::string>(&value_)) return *s;
    if (const auto* n = std::get_if<std::int64_t>(&value_)) return std::to_string(*n);
    return {};
  }
  friend bool operator==(const TweenId&, const TweenId&) = default;

 private:
  std::variant<std::monostate, std::int64_t, std::string> value_;
};

}  // namespace engine

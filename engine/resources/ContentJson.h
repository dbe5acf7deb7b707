#pragma once

// Content files' JSON, read into nlohmann's tree. Plain JSON as content files hold it (ASCII text,
// nesting of a few hundred levels at most) is read by a reader of our own, several times faster
// than the library's, whose tokeniser spends about 75 instructions a byte; anything else (bytes
// outside ASCII, a byte-order mark, a mistake of any kind, a number out of range) is handed to the
// library, which reads it or raises its parse error naming what and where. The tree is the one the
// library builds: the same value types (a positive whole number is unsigned, a negative one signed,
// one too large a float), the last of a repeated key kept.

#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

nlohmann::json ParseContentJson(std::string_view text);

}  // namespace engine

// The content reader's own JSON reading builds the tree the library builds, value types included,
// and leaves every text it does not take, and every mistake, to the library.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/resources/ContentJson.h"

namespace {

using Json = nlohmann::json;

// Equal trees with equal value types: the library's == takes 1, 1u and 1.0 for the same.
::testing::AssertionResult SameTree(const Json& a, const Json& b, const std::string& at = "") {
  if (a.type() != b.type())
    return ::testing::AssertionFailure()
           << at << ": " << a.type_name() << " " << a << " vs " << b.type_name() << " " << b;
  if (a.is_object()) {
    if (a.size() != b.size())
      return ::testing::AssertionFailure() << at << ": " << a.size() << " vs " << b.size() << " keys";
    for (auto it = a.begin(), jt = b.begin(); it != a.end(); ++it, ++jt) {
      if (it.key() != jt.key())
        return ::testing::AssertionFailure() << at << ": key " << it.key() << " vs " << jt.key();
      if (auto r = SameTree(*it, *jt, at + "/" + it.key()); !r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (a.is_array()) {
    if (a.size() != b.size())
      return ::testing::AssertionFailure() << at << ": " << a.size() << " vs " << b.size() << " items";
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (auto r = SameTree(a[i], b[i], at + "/" + std::to_string(i)); !r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (a.is_number_float()) {
    // Bit for bit: -0.0 is not 0.0 here.
    const double x = a.get<double>(), y = b.get<double>();
    if (std::bit_cast<std::uint64_t>(x) != std::bit_cast<std::uint64_t>(y))
      return ::testing::AssertionFailure() << at << ": " << x << " vs " << y;
    return ::testing::AssertionSuccess();
  }
  if (a != b) return ::testing::AssertionFailure() << at << ": " << a << " vs " << b;
  return ::testing::AssertionSuccess();
}

TEST(ContentJson, EveryShippedFileReadsAsTheLibraryReadsIt) {
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(ROLLBRIDGE_CONTENT_DIR)) {
    if (e.path().extension() != ".json") continue;
    SCOPED_TRACE(e.path().string());
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(SameTree(engine::ParseContentJson(text.str()), Json::parse(text.str())));
    ++files;
  }
  EXPECT_GT(files, 30);
}

TEST(ContentJson, ValuesAtTheEdgesReadAsTheLibraryReadsThem) {
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  const char* const texts[] = {
      // whole numbers: unsigned when positive, signed when negative, a float past either range
      "[0, -0, 7, -7, 18446744073709551615, 18446744073709551616, -9223372036854775808, "
      "-9223372036854775809]",
      // other numbers, as strtod reads them
      "[0.1, -0.0, 1.5e3, 1E-2, 2e+2, 3.4028234663852886e38, 123456789012345678901234567890]",
      // below the smallest double, and the smallest one there is
      "[1e-400, 4.9e-324, -2.5e-320]",
      // escapes, surrogate pairs, an escaped zero byte
      R"(["a\"b\\c\/d\b\f\n\r\t", "\u00e9\u20ac", "\ud83d\ude00", "x\u0000y", ""])",
      // a repeated key keeps the later value, also when the kinds differ
      R"({"a": 1, "b": {"c": 2}, "a": [3], "b": 4})",
      // white space of every kind, empty containers, literals
      " \t\r\n{ \"o\" : { } , \"a\" : [ ] , \"t\" : true , \"f\" : false , \"n\" : null } \n",
      // left to the library: bytes past ASCII, a byte-order mark, nesting past the reader's depth
      "{\"name\": \"caf\xc3\xa9\"}",
      "\xef\xbb\xbf{\"a\": 1}",
      deep.c_str(),
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(SameTree(engine::ParseContentJson(text), Json::parse(text)));
  }
}

TEST(ContentJson, MistakesRaiseTheLibrarysMessage) {
  const char* const texts[] = {
      "",
      "   ",
      "{",
      "[1,]",
      "[1 2]",
      "{\"a\" 1}",
      "{\"a\": 1,}",
      "{a: 1}",
      "01",
      "-",
      "1.",
      "1e",
      ".5",
      "tru",
      "nul",
      "\"open",
      "\"tab\there\"",
      "\"\\x\"",
      "\"\\ud800\"",
      "\"\\udc00\"",
      "\"\\u12g4\"",
      "{\"a\": 1} x",
      "\"\xff\"",
      "1e999",
      "[-1e400]",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    std::string expected;
    try {
      const Json read = Json::parse(text);
      FAIL() << "the library reads it as " << read;
    } catch (const Json::exception& e) {
      expected = e.what();
    }
    try {
      const Json read = engine::ParseContentJson(text);
      ADD_FAILURE() << "read without a mistake as " << read;
    } catch (const Json::exception& e) {
      EXPECT_EQ(e.what(), expected);
    }
  }
}

}  // namespace

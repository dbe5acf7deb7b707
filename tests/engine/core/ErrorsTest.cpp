#include "engine/core/Errors.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/ErrorLog.h"

namespace {

// Whatever bytes come in, what goes out is one line of valid UTF-8: control characters escaped
// as before, each byte that is no part of a valid character as \xNN, valid characters kept.
TEST(Errors, OutsideTextIsEscapedIntoOneLineOfValidUtf8) {
  struct Case {
    const char* what;
    std::string text;
    std::string escaped;
  };
  const Case cases[] = {
      {.what = "plain text", .text = "Scenes/Main", .escaped = "Scenes/Main"},
      {.what = "valid characters of two, three and four bytes",
       .text = "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2",
       .escaped = "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2"},
      {.what = "control characters", .text = "a\nb\tc\x1b[31m\x7f", .escaped = "a\\nb\\tc\\u001b[31m\\u007f"},
      {.what = "a stray byte", .text = "last read: '\"\xFF'", .escaped = "last read: '\"\\xff'"},
      {.what = "a continuation byte alone", .text = "a\x80z", .escaped = "a\\x80z"},
      {.what = "a character cut short", .text = "a\xE2\x82", .escaped = "a\\xe2\\x82"},
      {.what = "an overlong form", .text = "\xC0\xAF", .escaped = "\\xc0\\xaf"},
      {.what = "a surrogate", .text = "\xED\xA0\x80", .escaped = "\\xed\\xa0\\x80"},
      {.what = "past U+10FFFF", .text = "\xF4\x90\x80\x80", .escaped = "\\xf4\\x90\\x80\\x80"},
      {.what = "text escaped already", .text = "a\\nb\\xff", .escaped = "a\\nb\\xff"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(engine::EscapeText(c.text), c.escaped);
    EXPECT_NO_THROW((void)nlohmann::json(engine::QuoteValue(c.text)).dump()) << "quoted, valid UTF-8 too";
  }
  // Cut after 40 bytes, a run of stray bytes is escaped byte by byte, not dropped.
  EXPECT_EQ(
      engine::QuoteValue(std::string(50, '\x80')), "\"" + [] {
        std::string s;
        for (int i = 0; i < 40; ++i)
          s += "\\x80";
        return s;
      }() + "...\" (50 bytes)");
}

// A name reads as itself in the usual messages; a long or odd one is quoted short.
TEST(Errors, ANameIsShownWholeWhenPlainAndQuotedShortWhenNot) {
  EXPECT_EQ(engine::ShownName("Scenes/Main"), "Scenes/Main");
  EXPECT_EQ(engine::ShownName(std::string(256, 'a')), std::string(256, 'a'));
  EXPECT_EQ(engine::ShownName(std::string(257, 'a')), "\"" + std::string(40, 'a') + "...\" (257 bytes)");
  EXPECT_EQ(engine::ShownName("a\nb"), "\"a\\nb\"");
  EXPECT_EQ(engine::ShownName("a\xFF"), "\"a\\xff\"");
  EXPECT_EQ(engine::ShownName("say \"hi\""), "\"say \\\"hi\\\"\"");
}

// What the error log keeps and prints goes into the run report: a JSON writer never throws on it.
TEST(ErrorLog, ReportsAreKeptAndPrintedEscaped) {
  engine::ErrorLog log;
  std::ostringstream out;
  log.SetOutput(&out);
  log.Report("Bad\xFF/Thrower.OnTick", "content/A.json: invalid JSON: last read: '\"\xC3'\nnext line");
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].where, "Bad\\xff/Thrower.OnTick");
  EXPECT_EQ(log.entries()[0].message, "content/A.json: invalid JSON: last read: '\"\\xc3'\\nnext line");
  EXPECT_EQ(out.str(),
            "error in Bad\\xff/Thrower.OnTick: content/A.json: invalid JSON: last read: "
            "'\"\\xc3'\\nnext line\n");
  const nlohmann::json report = {{"where", log.entries()[0].where}, {"message", log.entries()[0].message}};
  EXPECT_NO_THROW((void)report.dump());
}

}  // namespace

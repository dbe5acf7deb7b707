/*
 * Pins down the exact text made from numbers: floats in a short general form, integers with their
 * digits in groups of three. The tests compare whole strings, so a stray zero, sign or comma fails
 * them.
 */
#include "engine/core/NumberText.h"

#include <gtest/gtest.h>

namespace {

struct GeneralCase {
  float value;
  const char* text;
};

TEST(NumberText, GeneralFormKeepsSevenSignificantDigits) {
  // 1234567 just fits the seven digits, while 1e7 would need eight and takes an exponent. At the
  // small end 0.0001 is still written out and 0.00001 is not. Minus zero loses its sign.
  const GeneralCase cases[] = {
      {.value = 1.1f, .text = "1.1"},           {.value = 4.5f, .text = "4.5"},
      {.value = 24.0f, .text = "24"},           {.value = 3.8999984f, .text = "3.899998"},
      {.value = 0.1f + 0.2f, .text = "0.3"},    {.value = 1e7f, .text = "1E+07"},
      {.value = -2.5f, .text = "-2.5"},         {.value = -0.0f, .text = "0"},
      {.value = 1234567.0f, .text = "1234567"}, {.value = 0.0001f, .text = "0.0001"},
      {.value = 0.00001f, .text = "1E-05"},     {.value = 1.0f / 3.0f, .text = "0.3333333"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(engine::FormatGeneral(c.value), c.text) << c.text;
}

TEST(NumberText, SumsOfTenthsStaySinglePrecision) {
  // Thirty walls add 0.1 twenty-nine times to 1: the float sum shows its rounding.
  float m = 1.0f;
  for (int i = 0; i < 29; ++i)
    m += 0.1f;
  EXPECT_EQ(engine::FormatGeneral(m), "3.899998");
}

TEST(NumberText, GroupsDigitsWithCommas) {
  // INT64_MIN has no positive counterpart in its type, so a formatter that simply negates its
  // input would overflow on it.
  const std::pair<long long, const char*> cases[] = {
      {0, "0"},
      {7, "7"},
      {18, "18"},
      {-42, "-42"},
      {999, "999"},
      {1000, "1,000"},
      {1234, "1,234"},
      {-1234, "-1,234"},
      {12345, "12,345"},
      {1234567, "1,234,567"},
      {-100000, "-100,000"},
      {INT64_MIN, "-9,223,372,036,854,775,808"},
  };
  for (const auto& [v, text] : cases)
    EXPECT_EQ(engine::FormatGrouped(v), text);
}

}  // namespace

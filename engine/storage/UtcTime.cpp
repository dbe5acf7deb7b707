/*
 * Turns seconds since the epoch into UTC text: both writers split the value with one shared
 * helper, which first forces it into a range whose years fit four digits, and then print the parts
 * into a fixed buffer.
 */
#include "engine/storage/UtcTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace engine {
namespace {

struct Civil {
  int year, month, day, hour, minute, second, millisecond;
};

Civil ToCivil(double seconds) {
  constexpr double Last = 253402300799.999;  // 9999-12-31T23:59:59.999Z
  // The finite test comes first because clamp lets NaN through, and casting NaN to an integer is
  // undefined. Infinity also becomes 0 here, not the last instant.
  const double s = std::isfinite(seconds) ? std::clamp(seconds, 0.0, Last) : 0.0;
  using namespace std::chrono;
  // Flooring keeps the text from running ahead of the clock: 5.2509 s becomes 5250 ms, printed as
  // 05.250.
  const sys_time<milliseconds> t{milliseconds{static_cast<std::int64_t>(std::floor(s * 1000.0))}};
  const sys_days day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss<milliseconds> hms{t - day};
  return {static_cast<int>(ymd.year()),
          static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())),
          static_cast<int>(hms.hours().count()),
          static_cast<int>(hms.minutes().count()),
          static_cast<int>(hms.seconds().count()),
          static_cast<int>(hms.subseconds().count())};
}

}  // namespace

std::string IsoUtc(double seconds) {
  const Civil c = ToCivil(seconds);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", c.year, c.month, c.day, c.hour,
                c.minute, c.second, c.millisecond);
  return text;
}

std::string CompactUtc(double seconds) {
  const Civil c = ToCivil(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", c.year, c.month, c.day, c.hour, c.minute,
                c.second);
  return text;
}

}  // namespace engine

#pragma once

// Wall-clock seconds since the epoch written as UTC text. A replaced clock may say anything, so
// values before 1970, past the year 9999 or not finite are clamped into that range.

#include <string>

namespace engine {

// "2026-01-01T08:30:05.250Z" (ISO 8601, milliseconds).
std::string IsoUtc(double seconds);
// "20260101-083005", for file names and session ids.
std::string CompactUtc(double seconds);

}  // namespace engine

#pragma once

// Makes designs in the shape of the built-in five: a start section framed by sector-1 walls, a
// middle and a last section of collectible corridors between static walls, three bridges of gaps
// between them and on into a free-standing run of thirty bonus walls, and an empty last row.
// Harder designs have larger sections with more corridors, false exits (gap runs that lead out of
// a section into nothing and eat the roll) and less material to spare. Every design it hands out
// is certified: won with all thirty bonus walls, proven best, its whole run walked.
//
// Deterministic: the same seed and settings give the same grids on every machine (its own
// random numbers, no standard distribution).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/Level.h"
#include "studio/Certificate.h"
#include "studio/Pack.h"

// The generator's own random numbers: splitmix64.
class StudioRandom {
 public:
  explicit StudioRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // A whole number from lo to hi, both included (hi >= lo).
  int Range(int lo, int hi);
  bool Chance(int percent) { return Range(1, 100) <= percent; }

 private:
  std::uint64_t state_;
};

struct GeneratedDesign {
  LevelGrid grid{0, 0};
  Certificate certificate;
  double tier = 0.0;  // the difficulty asked for, 0 to 1
  int tries = 0;      // candidates made until this one passed
};

class Generator {
 public:
  static constexpr int Columns = 34;
  static constexpr int MaxRows = 150;

  // Candidates tried for one design before the generator gives up on it (raises engine::Error).
  static constexpr int MaxTries = 600;

  // One certified design of difficulty `tier` (0 easiest to 1 hardest), from `seed`. With `rows`
  // the grid gets exactly that many rows (empty ones added after the bonus run) when it fits.
  static GeneratedDesign Generate(std::uint64_t seed, double tier, int rows = 0);

  // `count` designs, the tier rising from 0 to 1 through them, then ordered by difficulty (the
  // order is stable, so equal ones keep the order they were made in). `progress` hears of each
  // design as it is made.
  static std::vector<GeneratedDesign> GeneratePack(
      int count, std::uint64_t seed,
      const std::function<void(int made, const GeneratedDesign&)>& progress = {});

  // The designs as a pack's files: "001.design" on (at least three digits), titled "<title> 1"
  // on, the seed named as their author, with the certified figures pack.json records.
  static std::vector<PackDesign> AsPack(const std::vector<GeneratedDesign>& designs, const std::string& title,
                                        std::uint64_t seed);
};

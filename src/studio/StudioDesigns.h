#pragma once

// The designs a studio command is given: the five built-in ones, design files and packs, each
// with the name that messages give it, the mood it is played in and the figures its pack
// records.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/Level.h"

struct StudioDesign {
  std::string name;  // the file (as messages show it), or "built-in design N"
  std::string title;
  int mood = 1;  // the level whose colours it is played in
  LevelGrid grid{0, 0};
  // The certified figures its pack records; null when there are none.
  nlohmann::json recorded;
  // Why it could not be read; the grid is then empty.
  std::string problem;
};

// The built-in designs 1 to 5, each in its own level's colours.
std::vector<StudioDesign> BuiltInDesigns();

// A design file, or every design of a pack in play order (a folder, or the name of a pack under
// <content>/Levels). What cannot be read comes back as one design with its problem, so that a
// command reports it beside the others.
std::vector<StudioDesign> ReadDesigns(const std::string& fileOrPack, const std::filesystem::path& content);

// The level whose colours the design at `index` (from 0) of a pack is played in: the built-in
// levels' moods in turn.
int PackMood(std::size_t index);

#pragma once

// A top-down picture of designs, as the player sees the course from behind: the start at the
// bottom, the bonus run at the top, column 0 on the right (+z is on the left of the screen).
// Cells take their level's mood colours: material and the start in the path colour, gaps in the
// ground colour with a sunken centre, walls in the wall colour (sector 2 and 3 a shade lighter,
// so that the sections read apart), empty cells in the sky colour, bonus walls in the game's own
// rainbow from the white finish line. The best run is drawn on top, a white line from rest to
// rest with a dot at each.

#include <filesystem>
#include <string>
#include <vector>

#include "autoplay/AutoplayPlanner.h"
#include "engine/math/Color.h"
#include "engine/resources/Assets.h"
#include "game/Level.h"

struct PictureColours {
  engine::Color sky;
  engine::Color path;    // the start and material to collect
  engine::Color ground;  // gaps
  engine::Color walls;
};

class Picture {
 public:
  static constexpr int DefaultCellPixels = 6;
  static constexpr int MaxCellPixels = 32;

  // The colours of level `mood` (1 to 5), read from its level template under `contentDir`.
  // Raises what the content loader raises for a missing or broken template.
  static PictureColours MoodColours(const std::filesystem::path& contentDir, int mood);

  // One design, `cell` pixels a cell, with `plan`'s rests drawn when it won.
  static engine::Sprite Draw(const LevelGrid& grid, const PictureColours& colours, const AutoplayPlan& plan,
                             int cell);

  // Pictures left to right, their bottoms aligned, `gap` pixels of `background` between them.
  static engine::Sprite SideBySide(const std::vector<engine::Sprite>& pictures, int gap,
                                   engine::Color background);
};

/*
 * Reads a level grid and its mood from content fields, checks them, and later hands them to
 * GameplayManager for building. ReadFields has to fill the grid before Build is of use, since the
 * grid starts with no cells.
 */
#include "game/SceneDesign.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/resources/Content.h"
#include "engine/resources/FieldReader.h"
#include "game/GameplayManager.h"

void SceneDesign::ReadFields(engine::FieldReader& reader) {
  mood_ = reader.GetInt("mood", mood_);
  if (mood_ < 1 || mood_ > static_cast<int>(Level::levels().size()))
    reader.Fail("mood", "expected a level from 1 to " + std::to_string(Level::levels().size()));
  const std::vector<std::string> rows = reader.GetStrings("rows");
  if (rows.empty()) reader.Fail("rows", "expected at least one row of cell codes");
  const std::size_t columns = rows[0].size();
  LevelGrid grid(static_cast<int>(rows.size()), static_cast<int>(columns));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Row 0 sets the width: after "0120", a row "013" is refused for its length and "0189" for its
    // digits.
    if (rows[r].size() != columns || rows[r].find_first_not_of("01234567") != std::string::npos) {
      reader.Fail("rows", "row " + std::to_string(r) + " is not " + std::to_string(columns) +
                              " cell codes from 0 to 7 like row 0");
    }
    // The digit characters are consecutive, so '6' - '0' gives code 6.
    for (std::size_t c = 0; c < columns; ++c)
      grid.Set(static_cast<int>(r), static_cast<int>(c), rows[r][c] - '0');
  }
  grid_ = std::move(grid);
  if (reader.Has("content")) content_ = reader.GetTemplate("content");
}

void SceneDesign::Build(GameplayManager& gameplay) const {
  // The level is set up before its world is asked for, because the content is placed under that
  // world.
  gameplay.SetupGame(mood_, grid_);
  if (!content_) return;
  if (engine::Object* world = gameplay.GetWorld()) scene().Instantiate(content_->root(), world);
}

#pragma once

// Small hand-drawn grids for the run model's tests: one string per row, row 0 first, one
// character per column. '.' is empty, a digit is that cell code, 'x' stands for -1.

#include <algorithm>
#include <string>
#include <vector>

#include "game/Level.h"

inline LevelGrid Sketch(const std::vector<std::string>& rows) {
  std::size_t columns = 0;
  for (const std::string& row : rows)
    columns = std::max(columns, row.size());
  LevelGrid grid(static_cast<int>(rows.size()), static_cast<int>(columns));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const char ch = rows[r][c];
      const int code = ch == '.' ? 0 : ch == 'x' ? -1 : ch - '0';
      grid.Set(static_cast<int>(r), static_cast<int>(c), code);
    }
  }
  return grid;
}

#pragma once

// The five built-in level designs. A design is a grid of cell codes, [row, column]: row r lies
// at world x = r and column c at world z = c, one unit per cell, and every design runs from its
// start cell towards its bonus run along +x.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

// Cell codes of a design grid; any other value is empty.
enum CellCode : std::int32_t {
  EmptyCell = 0,
  StartCell = 1,
  CollectibleCell = 2,
  ConsumableCell = 3,  // a gap to bridge
  StaticWallSector1 = 4,
  StaticWallSector2 = 5,
  StaticWallSector3 = 6,
  BonusCell = 7,
};

class LevelGrid {
 public:
  LevelGrid(int rows, int columns);
  // The extent along a dimension: 0 the rows, 1 the columns.
  int GetLength(int dimension) const;
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  std::int32_t operator()(int row, int column) const {
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column)];
  }
  void Set(int row, int column, std::int32_t code) {
    cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column)] = code;
  }
  // The same extents and the same codes in every cell.
  bool operator==(const LevelGrid&) const = default;

 private:
  int rows_;
  int columns_;
  std::vector<std::int32_t> cells_;
};

// A scene may carry it, but the designs are class-wide constant data, built on first use.
class Level : public engine::Component {
 public:
  static const LevelGrid& level1();
  static const LevelGrid& level2();
  static const LevelGrid& level3();
  static const LevelGrid& level4();
  static const LevelGrid& level5();
  // level1 to level5, in this order; its length is the number of playable designs.
  static const std::array<LevelGrid, 5>& levels();
};

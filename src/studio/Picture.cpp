/*
 * Paints level grids into RGBA sprites in memory. MoodColours takes the palette from a level
 * template, Draw fills boxes cell by cell and lays the plan's route over them, and SideBySide
 * copies finished pictures into one row. Draw paints through Canvas, whose boxes are opaque, so a
 * later box covers an earlier one and the order of drawing matters.
 */
#include "studio/Picture.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Modules.h"
#include "engine/core/Errors.h"
#include "engine/resources/Content.h"
#include "game/RunRules.h"
#include "presentation/LevelMood.h"
#include "wiring/GameComponents.h"

namespace {

// Clamps before scaling, so a channel outside 0 to 1 cannot wrap around in the cast; 0.5 gives
// 127.5 and rounds to 128.
std::uint8_t Byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Moves each channel the given part of the way to white: 0.5 with an amount of 0.12 becomes 0.56.
engine::Color Lighter(engine::Color c, float amount) {
  return {c.r + (1.0f - c.r) * amount, c.g + (1.0f - c.g) * amount, c.b + (1.0f - c.b) * amount, 1.0f};
}
engine::Color Darker(engine::Color c, float amount) {
  return {c.r * (1.0f - amount), c.g * (1.0f - amount), c.b * (1.0f - amount), 1.0f};
}

// Owns the sprite until Take moves it out; nothing may be painted on the canvas after that.
class Canvas {
 public:
  Canvas(int width, int height, engine::Color fill) {
    sprite_.width = width;
    sprite_.height = height;
    sprite_.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    Box(0, 0, width, height, fill);
  }
  // A box from the top left corner (x, y), w by h pixels, clipped to the canvas.
  void Box(int x, int y, int w, int h, engine::Color c) {
    // A zero or negative w or h paints nothing. Draw relies on this for tiny cells: with a cell of
    // 1 the inset is 1 and the centre box is -1 wide.
    for (int py = std::max(0, y); py < std::min(sprite_.height, y + h); ++py) {
      for (int px = std::max(0, x); px < std::min(sprite_.width, x + w); ++px) {
        const std::size_t i = (static_cast<std::size_t>(py) * static_cast<std::size_t>(sprite_.width) +
                               static_cast<std::size_t>(px)) *
                              4;
        sprite_.rgba[i] = Byte(c.r);
        sprite_.rgba[i + 1] = Byte(c.g);
        sprite_.rgba[i + 2] = Byte(c.b);
        sprite_.rgba[i + 3] = 255;
      }
    }
  }
  engine::Sprite Take() { return std::move(sprite_); }

 private:
  engine::Sprite sprite_;
};

}  // namespace

PictureColours Picture::MoodColours(const std::filesystem::path& contentDir, int mood) {
  // The component types are registered before the template is loaded, since its root is then asked
  // for one of them.
  engine::RegisterEngineComponents();
  RegisterGameComponents();
  engine::Content content(contentDir);
  const auto level = content.LoadTemplate("Prefabs/Level/Level" + std::to_string(mood));
  const auto* moodSetter = level->root().GetComponent<Entities::LevelMood>();
  if (moodSetter == nullptr)
    throw engine::Error("level " + std::to_string(mood) + "'s template has no LevelMood on its root");
  // The order is that of PictureColours: sky, path, ground, walls.
  return {moodSetter->mainColor(), moodSetter->line(), moodSetter->bottom(), moodSetter->middle()};
}

engine::Sprite Picture::Draw(const LevelGrid& grid, const PictureColours& colours, const AutoplayPlan& plan,
                             int cell) {
  // A size out of range is drawn at the nearest allowed one: 40 becomes 32 and 0 becomes 1.
  cell = std::clamp(cell, 1, MaxCellPixels);
  const int width = grid.columns() * cell;
  const int height = grid.rows() * cell;
  Canvas canvas(width, height, colours.sky);
  // Row r, column c: the player looks along +x with +z on the left.
  const auto x = [&](int column) { return (grid.columns() - 1 - column) * cell; };
  // Both axes are mirrored, because row 0 belongs at the bottom while pixel rows count from the
  // top. With 5 rows of 6 pixels, row 0 starts at y 24 and row 4 at y 0.
  const auto y = [&](int row) { return (grid.rows() - 1 - row) * cell; };
  const int inset = std::max(1, cell / 4);
  int bonus = 0;
  for (int r = 0; r < grid.rows(); ++r) {
    for (int c = 0; c < grid.columns(); ++c) {
      switch (grid(r, c)) {
        case StartCell:
          canvas.Box(x(c), y(r), cell, cell, colours.path);
          canvas.Box(x(c) + inset, y(r) + inset, cell - 2 * inset, cell - 2 * inset, engine::Color::White());
          break;
        case CollectibleCell:
          canvas.Box(x(c), y(r), cell, cell, colours.path);
          break;
        case ConsumableCell:
          canvas.Box(x(c), y(r), cell, cell, colours.ground);
          canvas.Box(x(c) + inset, y(r) + inset, cell - 2 * inset, cell - 2 * inset,
                     Darker(colours.ground, 0.25f));
          break;
        case StaticWallSector1:
        case StaticWallSector2:
        case StaticWallSector3:
          // The shade leans on the numeric wall codes: a code of 5 is lightened by 0.12, one of 6
          // by 0.24.
          canvas.Box(x(c), y(r), cell, cell,
                     Lighter(colours.walls, 0.12f * static_cast<float>(grid(r, c) - 4)));
          break;
        case BonusCell: {
          // Numbered in walking order, coloured as the game colours them.
          ++bonus;
          // The hue climbs in equal steps and reaches 1.0 at the wall numbered BonusWallCount.
          const float hue =
              0.2f + 0.8f * static_cast<float>(bonus) / static_cast<float>(RunRules::BonusWallCount);
          canvas.Box(x(c), y(r), cell, cell,
                     bonus == 1 ? engine::Color::White() : engine::HsvToRgb(hue, 0.95f, 0.8f));
          break;
        }
        default:
          break;
      }
    }
  }
  if (plan.won && !plan.restCells.empty()) {
    // The first line leaves from the start cell, which is looked up here; the search ends with the
    // first row that holds one.
    GridCell from{-1, -1};
    for (int r = 0; r < grid.rows() && from.row < 0; ++r) {
      for (int c = 0; c < grid.columns(); ++c) {
        if (grid(r, c) == StartCell) from = {r, c};
      }
    }
    const int line = std::max(1, cell / 3);
    const int offset = (cell - line) / 2;
    for (const GridCell& to : plan.restCells) {
      // The line is the box around both cells' centre squares, so it is thin only when the cells
      // share a row or a column. With 5 columns and a cell of 6, line and offset are 2: columns 1
      // and 4 of one row give x0 = 2 and x1 = 22, a box 20 by 2.
      const int x0 = std::min(x(from.column), x(to.column)) + offset;
      const int x1 = std::max(x(from.column), x(to.column)) + offset + line;
      const int y0 = std::min(y(from.row), y(to.row)) + offset;
      const int y1 = std::max(y(from.row), y(to.row)) + offset + line;
      canvas.Box(x0, y0, x1 - x0, y1 - y0, engine::Color::White());
      from = to;
    }
    // The dots come after all the lines, so that no line runs over them. A cell of 6 gets a dot of
    // 4 pixels: a white rim of 1 around a dark centre of 2.
    const int dot = std::max(2, cell * 2 / 3);
    for (const GridCell& at : plan.restCells) {
      canvas.Box(x(at.column) + (cell - dot) / 2, y(at.row) + (cell - dot) / 2, dot, dot,
                 engine::Color::White());
      canvas.Box(x(at.column) + (cell - dot) / 2 + 1, y(at.row) + (cell - dot) / 2 + 1, dot - 2, dot - 2,
                 Darker(colours.walls, 0.3f));
    }
  }
  return canvas.Take();
}

engine::Sprite Picture::SideBySide(const std::vector<engine::Sprite>& pictures, int gap,
                                   engine::Color background) {
  int width = 0;
  int height = 0;
  for (const engine::Sprite& p : pictures) {
    // The gap is added only once something stands to the left: widths 30 and 40 with a gap of 4
    // make 74.
    width += p.width + (width > 0 ? gap : 0);
    height = std::max(height, p.height);
  }
  // At least one pixel each way, so an empty list still gives a picture, a single pixel of
  // background.
  Canvas canvas(std::max(1, width), std::max(1, height), background);
  engine::Sprite out = canvas.Take();
  int left = 0;
  for (const engine::Sprite& p : pictures) {
    // The bottoms line up: a picture 40 high beside one of 100 starts at row 60.
    const int top = height - p.height;
    for (int py = 0; py < p.height; ++py) {
      const auto* from = &p.rgba[static_cast<std::size_t>(py) * static_cast<std::size_t>(p.width) * 4];
      auto* to = &out.rgba[(static_cast<std::size_t>(top + py) * static_cast<std::size_t>(out.width) +
                            static_cast<std::size_t>(left)) *
                           4];
      std::copy(from, from + static_cast<std::size_t>(p.width) * 4, to);
    }
    left += p.width + gap;
  }
  return out;
}

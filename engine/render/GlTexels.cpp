/*
 * Prepares an atlas entry's texels on the CPU as RGBA, four bytes each, with rows from the top.
 * SourceTexels gets the full-size image, HalfSize makes each smaller level from the one before,
 * and Extruded surrounds a level with its repeated edge to fill the slot. Nothing here calls
 * OpenGL.
 */
#include "engine/render/GlTexels.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/render/FontAtlas.h"

namespace engine::gl_texels {

// An empty result, for a missing font or a destroyed sprite, tells Upload to leave the page as it
// is.
Texels SourceTexels(const QuadAtlas::Entry& e) {
  using Kind = QuadAtlas::Entry::Kind;
  Texels t;
  if (e.kind == Kind::Font) {
    // The region holds the atlas as it was when placed; glyphs beyond it are not drawn this frame.
    if (e.font == nullptr) return t;
    // With a region of 256x256 and a font since grown to 256x512, only the first 256 rows are
    // copied. Source rows step by the font's full width and copied rows by the clipped one.
    t.width = std::min(e.width, e.font->width());
    t.height = std::min(e.height, e.font->height());
    t.rgba.resize(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4);
    const std::vector<std::uint8_t>& field = e.font->pixels();
    for (int y = 0; y < t.height; ++y) {
      for (int x = 0; x < t.width; ++x) {
        const std::uint8_t v = field[static_cast<std::size_t>(y) * static_cast<std::size_t>(e.font->width()) +
                                     static_cast<std::size_t>(x)];
        std::uint8_t* p = &t.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) +
                                   static_cast<std::size_t>(x)) *
                                  4];
        // The one-byte field goes into all four channels; the text shader reads only red.
        p[0] = p[1] = p[2] = p[3] = v;
      }
    }
    return t;
  }
  t.width = e.width;
  t.height = e.height;
  const std::size_t size = static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4;
  if (e.kind == Kind::Sprite) {
    const std::shared_ptr<const Sprite> sprite = e.sprite.lock();
    if (!sprite) return {};
    const std::vector<std::uint8_t>& pixels = sprite->pixels();  // decoded here, the first time it is drawn
    if (pixels.size() == size) {
      t.rgba = pixels;
      return t;
    }
  }
  // Reached by kinds that are neither font nor sprite, and by a sprite whose pixels do not match
  // its size. Opaque white leaves the vertex colour unchanged when multiplied.
  t.rgba.assign(size, 255);
  return t;
}

// Averages blocks of 2x2 texels. An odd last column is dropped, 5 wide becoming 2, while a side of
// 1 stays 1 and the clamp in at reads the same texel twice. The input must have at least one
// texel.
Texels HalfSize(const Texels& from) {
  Texels t;
  t.width = std::max(1, from.width / 2);
  t.height = std::max(1, from.height / 2);
  t.rgba.resize(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4);
  const auto at = [&](int x, int y, std::size_t c) {
    return static_cast<unsigned>(from.rgba[(static_cast<std::size_t>(std::min(y, from.height - 1)) *
                                                static_cast<std::size_t>(from.width) +
                                            static_cast<std::size_t>(std::min(x, from.width - 1))) *
                                               4 +
                                           c]);
  };
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) {
      for (std::size_t c = 0; c < 4; ++c) {
        // Four bytes add up to as much as 1020, so the sum is unsigned. Adding 2 rounds to the
        // nearest: 511 gives 513 / 4 = 128.
        const unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                             at(2 * x + 1, 2 * y + 1, c);
        t.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) +
                static_cast<std::size_t>(x)) *
                   4 +
               c] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
  return t;
}

// Clamping repeats the edge so that filtering at the rim does not pick up a neighbouring slot.
// With border 2, an image 4 wide in a slot 8 wide reads columns 0 0 0 1 2 3 3 3; a slot larger
// than image and borders is filled the same way.
std::vector<std::uint8_t> Extruded(const Texels& t, int width, int height, int border) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    const auto sy = static_cast<std::size_t>(std::clamp(y - border, 0, t.height - 1));
    for (int x = 0; x < width; ++x) {
      const auto sx = static_cast<std::size_t>(std::clamp(x - border, 0, t.width - 1));
      std::memcpy(
          &out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
               4],
          &t.rgba[(sy * static_cast<std::size_t>(t.width) + sx) * 4], 4);
    }
  }
  return out;
}

}  // namespace engine::gl_texels

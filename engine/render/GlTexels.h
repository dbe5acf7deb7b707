#pragma once

// The texels the quads' atlas pages are filled with, made on the processor: a placed source's
// texels (a sprite's pixels, a font's distance field), its smaller levels, and the slot with its
// edge repeated outwards.

#include <cstdint>
#include <vector>

#include "engine/render/QuadAtlas.h"

namespace engine::gl_texels {

// Rows from the top, four channels.
struct Texels {
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
};

// A source's texels; empty for a freed sprite. White where a sprite's pixels do not match its
// size, as a texture that cannot be made draws white.
Texels SourceTexels(const QuadAtlas::Entry& e);
// The next smaller level, as OpenGL makes it: each texel the mean of the two by two it covers
// (of what there is, along an odd side).
Texels HalfSize(const Texels& from);
// A slot of `width` x `height` with the texels `border` in from its top left and their edge
// repeated outwards to fill it, which is how a texture of their own clamps at its edges.
std::vector<std::uint8_t> Extruded(const Texels& t, int width, int height, int border);

}  // namespace engine::gl_texels

#pragma once

// Glyphs of a TrueType font as signed distance fields in one single-channel atlas, rasterised by
// stb_truetype on first use. One atlas serves every text size: the field is drawn scaled, sharp at
// any size. A bold run uses the font's bold file when it has one beside it ("DejaVuSans.ttf" ->
// "DejaVuSans-Bold.ttf"), else the regular glyphs drawn thicker.
//
// Metrics are in pixels of a font of size 1 (multiply by the font size): a font size is the
// height of the em square in pixels.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class FontAtlas {
 public:
  struct Glyph {
    Vec2 atlasMin{0.0f}, atlasMax{0.0f};  // in atlas pixels, rows from the top (the atlas may grow)
    Vec2 offset{0.0f};                    // the bitmap's top left from the pen, y up
    Vec2 size{0.0f};                      // the bitmap's size (the distance field's padding included)
    float advance = 0.0f;
    bool hasBitmap = false;
  };

  // Raises FileNotFound when the file cannot be read, Error when it is not a font.
  explicit FontAtlas(const std::filesystem::path& regularFile);
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  const Glyph& GetGlyph(char32_t codepoint, bool bold);
  float Kerning(char32_t left, char32_t right, bool bold) const;
  float ascent(bool bold) const;
  float descent(bool bold) const;  // negative: below the baseline
  float lineHeight(bool bold) const;
  // Bold runs drawn from the regular glyphs, thickened.
  bool fauxBold() const { return faces_.size() < 2; }

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }  // rows from the top
  // Changes when glyphs are added, so that the GPU copy knows to upload again.
  std::uint64_t version() const { return version_; }
  std::uint64_t id() const { return id_; }
  // Glyphs that did not fit even in the largest atlas; they are not drawn.
  std::size_t droppedGlyphs() const { return dropped_; }

  // The fields hold OnEdge/255 on the outline and change by DistanceScale/255 per raster pixel.
  static constexpr float RasterSize = 48.0f;  // em size the fields are made at
  static constexpr int Padding = 6;
  static constexpr int OnEdge = 128;
  static constexpr float DistanceScale = 128.0f / Padding;  // per raster pixel, on the 0..255 scale

 private:
  struct Face;
  const Face& FaceFor(bool bold) const;
  bool Place(int w, int h, int& x, int& y);

  std::vector<std::unique_ptr<Face>> faces_;
  std::map<std::pair<int, char32_t>, Glyph> glyphs_;
  int width_ = 1024, height_ = 256;
  std::vector<std::uint8_t> pixels_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  std::uint64_t version_ = 1;
  std::uint64_t id_;
  std::size_t dropped_ = 0;
};

}  // namespace engine

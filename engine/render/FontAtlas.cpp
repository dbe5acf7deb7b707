/*
 * Loads a font, with its bold file if there is one, and turns a glyph into a distance field the
 * first time it is asked for. GetGlyph looks in the cache, rasterises from the chosen face, has
 * Place find room, copies the field into the pixels and raises the version, by which the holder of
 * a copy sees that it is out of date. Metrics are stored for a font of size 1, whatever size the
 * fields are made at.
 */
#include "engine/render/FontAtlas.h"

#include <stb/stb_truetype.h>

#include <atomic>
#include <cstring>

#include "engine/core/Errors.h"
#include "engine/resources/Assets.h"

namespace engine {

namespace {
constexpr int MaxHeight = 4096;
std::uint64_t NextAtlasId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
}  // namespace

// info points into bytes and does not copy them, so the two must live and die together.
struct FontAtlas::Face {
  std::vector<std::uint8_t> bytes;
  stbtt_fontinfo info{};
  float emScale = 0.0f;  // font units to pixels of a size-1 font
  float ascent = 0.0f, descent = 0.0f, lineGap = 0.0f;

  Face(std::vector<std::uint8_t> data, const std::filesystem::path& file) : bytes(std::move(data)) {
    const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, bytes.data(), offset)) {
      throw Error(file.string() + ": not a TrueType font");
    }
    emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info, &a, &d, &g);
    ascent = static_cast<float>(a) * emScale;
    descent = static_cast<float>(d) * emScale;
    lineGap = static_cast<float>(g) * emScale;
  }
};

FontAtlas::FontAtlas(const std::filesystem::path& regularFile) : id_(NextAtlasId()) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(regularFile, ec)) {
    throw FileNotFound(regularFile.string(), regularFile.string() + ": font file not found");
  }
  faces_.push_back(std::make_unique<Face>(ReadFileBytes(regularFile), regularFile));
  std::filesystem::path bold = regularFile;
  bold.replace_filename(regularFile.stem().string() + "-Bold" + regularFile.extension().string());
  if (std::filesystem::is_regular_file(bold, ec)) {
    try {
      faces_.push_back(std::make_unique<Face>(ReadFileBytes(bold), bold));
    } catch (const Error&) {
      // A broken bold file: bold runs fall back to thickened regular glyphs.
    }
  }
  pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
}

// Defined here, where Face is complete, because the unique_ptrs to it need its destructor.
FontAtlas::~FontAtlas() = default;

const FontAtlas::Face& FontAtlas::FaceFor(bool bold) const {
  return *faces_[bold && faces_.size() > 1 ? 1 : 0];
}

float FontAtlas::ascent(bool bold) const {
  return FaceFor(bold).ascent;
}
float FontAtlas::descent(bool bold) const {
  return FaceFor(bold).descent;
}
float FontAtlas::lineHeight(bool bold) const {
  const Face& f = FaceFor(bold);
  // descent is negative, so subtracting it adds: ascent 0.9, descent -0.2 and gap 0.1 give 1.2.
  return f.ascent - f.descent + f.lineGap;
}

float FontAtlas::Kerning(char32_t left, char32_t right, bool bold) const {
  const Face& f = FaceFor(bold);
  return static_cast<float>(
             stbtt_GetCodepointKernAdvance(&f.info, static_cast<int>(left), static_cast<int>(right))) *
         f.emScale;
}

// Fills shelves from left to right, with a pixel kept free around each glyph so that filtering
// does not mix neighbours. The first glyph, 10 wide, lands at (1, 1) and the next at (12, 1).
// Returns false when the glyph is wider than the atlas or would need it higher than MaxHeight.
bool FontAtlas::Place(int w, int h, int& x, int& y) {
  if (w + 1 > width_) return false;
  if (shelfX_ + w + 1 > width_) {
    shelfY_ += shelfHeight_ + 1;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  while (shelfY_ + h + 1 > height_) {
    if (height_ * 2 > MaxHeight) return false;
    height_ *= 2;
    pixels_.resize(static_cast<std::size_t>(width_) * height_, 0);  // rows from the top: old glyphs stay put
  }
  x = shelfX_ + 1;
  y = shelfY_ + 1;
  shelfX_ += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

const FontAtlas::Glyph& FontAtlas::GetGlyph(char32_t codepoint, bool bold) {
  const int faceIndex = bold && faces_.size() > 1 ? 1 : 0;
  // Keyed by face, not by bold: without a bold file both styles share one entry.
  const auto key = std::make_pair(faceIndex, codepoint);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  const Face& f = *faces_[static_cast<std::size_t>(faceIndex)];
  int cp = static_cast<int>(codepoint);
  // Characters the font lacks are shown as a question mark.
  if (stbtt_FindGlyphIndex(&f.info, cp) == 0 && codepoint != U'\n') cp = '?';
  Glyph g;
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&f.info, cp, &advance, &bearing);
  g.advance = static_cast<float>(advance) * f.emScale;

  const float scale = f.emScale * RasterSize;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* sdf =
      stbtt_GetCodepointSDF(&f.info, scale, cp, Padding, OnEdge, DistanceScale, &w, &h, &xoff, &yoff);
  if (sdf != nullptr && w > 0 && h > 0) {
    int x = 0, y = 0;
    if (Place(w, h, x, y)) {
      for (int row = 0; row < h; ++row) {
        std::memcpy(&pixels_[static_cast<std::size_t>(y + row) * width_ + x],
                    sdf + static_cast<std::size_t>(row) * w, static_cast<std::size_t>(w));
      }
      g.hasBitmap = true;
      g.atlasMin = Vec2(static_cast<float>(x), static_cast<float>(y));
      g.atlasMax = Vec2(static_cast<float>(x + w), static_cast<float>(y + h));
      // stb_truetype measures y downwards and Glyph upwards, hence the sign.
      g.offset = Vec2(static_cast<float>(xoff), static_cast<float>(-yoff)) / RasterSize;
      g.size = Vec2(static_cast<float>(w), static_cast<float>(h)) / RasterSize;
      ++version_;
    } else {
      ++dropped_;
    }
  }
  if (sdf != nullptr) stbtt_FreeSDF(sdf, nullptr);
  // Cached even without a bitmap, so a space or a dropped glyph is not rasterised again.
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace engine

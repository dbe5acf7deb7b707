#pragma once

// Where the quads' textures sit: the canvas's and the particles' sprites, the fonts' distance
// fields and one white cell for plain colour, packed into a few RGBA pages of 2048 × 2048 (what
// WebGL 2 and OpenGL ES 3.0 always allow), so that quads of every kind share one texture and a
// whole canvas is one draw. Placed on first use, from the sizes alone: the layout is the same
// whichever backend draws, and only a backend that draws reads the pixels.
//
// Every placement starts on a multiple of Border texels and keeps Border texels around it that
// repeat its edge, so that the first MipLevels levels of a page never mix two sources and a
// sprite filters at its edges as a texture of its own would (clamped). A font's region is
// re-placed when its atlas grows. When a page is full, the live sources are packed again from
// scratch if sources have gone (freed sprites, regions left by a grown font), else a page is
// added. A source too large for a page gets a page of its own size.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/resources/Assets.h"

namespace engine {

class FontAtlas;
struct QuadList;

class QuadAtlas {
 public:
  static constexpr int PageSize = 2048;
  static constexpr int Border = 16;
  static constexpr int MipLevels = 5;  // 0 .. 4: Border is 2^(MipLevels - 1)

  struct Entry {
    // New at every placement, so that a backend knows what it has not uploaded yet.
    std::uint64_t serial = 0;
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0;  // the source's texels, rows from the page's top
    // What fills it: a sprite, a font's fields (one channel, copied into all four), or white.
    enum class Kind { White, Sprite, Font } kind = Kind::White;
    std::weak_ptr<const Sprite> sprite;
    const FontAtlas* font = nullptr;
    bool live = true;
    // The placement with its repeated edge: Border wider on every side, whole Border cells.
    int slotX() const { return x - Border; }
    int slotY() const { return y - Border; }
    int slotWidth() const;
    int slotHeight() const;
  };
  struct Page {
    int width = PageSize, height = PageSize;
  };

  QuadAtlas();

  // Places what the lists' runs draw with, then turns their uvs into page coordinates and groups
  // consecutive quads on one page into one draw (QuadList::batches). Each run's uvs are those of
  // its source: 0..1 rows from the top for a sprite, atlas pixels for a font, none for white.
  void Resolve(std::initializer_list<QuadList*> lists);

  // A font about to be destroyed: its region is given up.
  void Forget(const FontAtlas& font);

  const std::vector<Page>& pages() const { return pages_; }
  const std::vector<Entry>& entries() const { return entries_; }
  // Packs done again from scratch since the atlas was made (for tests).
  int repacks() const { return repacks_; }

 private:
  struct Shelf {
    int y = 0, height = 0, used = 0;
  };
  struct PageSpace {
    std::vector<Shelf> shelves;
    int bottom = 0;  // first row below the shelves
  };
  std::size_t Place(const std::shared_ptr<const Sprite>& sprite, const FontAtlas* font);
  std::size_t PlaceNew(Entry entry);
  bool Fit(std::size_t page, int slotWidth, int slotHeight, int& x, int& y);
  void Put(Entry& e);
  void Repack();
  void Kill(std::size_t index);

  std::vector<Page> pages_;
  std::vector<PageSpace> space_;
  std::vector<Entry> entries_;
  std::unordered_map<const Sprite*, std::size_t> sprites_;
  std::unordered_map<const FontAtlas*, std::size_t> fonts_;
  std::size_t white_ = 0;
  std::uint64_t nextSerial_ = 1;
  std::size_t deadEntries_ = 0;
  int repacks_ = 0;
};

}  // namespace engine

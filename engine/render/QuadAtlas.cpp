/*
 * Packs sprites, font atlases and one white patch into shared pages, and rewrites the texture
 * coordinates of quads to point into them. Each page is filled in shelves, rows that grow to the
 * right, with new rows opened below the last. Entries that die keep their space until a new one
 * finds no room, when all live entries are packed afresh. That moves regions and renumbers
 * entries, so an index or position is good only until the next placement; Resolve places
 * everything before it reads any position.
 */
#include "engine/render/QuadAtlas.h"

#include <algorithm>

#include "engine/render/FontAtlas.h"
#include "engine/render/RenderFrame.h"

namespace engine {

namespace {

constexpr std::size_t None = static_cast<std::size_t>(-1);

// Rounds up to a multiple of `to` by integer division: for 10 and 4, 13 / 4 * 4 = 12. Expects n of
// 0 or more and a positive `to`.
int RoundUp(int n, int to) {
  return (n + to - 1) / to * to;
}

}  // namespace

int QuadAtlas::Entry::slotWidth() const {
  // A border on each side of the content. Slots are whole multiples of Border, so content on every
  // page starts at a multiple of it too.
  return RoundUp(width, Border) + 2 * Border;
}

int QuadAtlas::Entry::slotHeight() const {
  return RoundUp(height, Border) + 2 * Border;
}

QuadAtlas::QuadAtlas() : white_(None) {}

// Takes the space as well as finding it, so a mere trial has to restore space_[page] afterwards.
// With shelves 20 and 32 high, a slot 18 high goes on the first; a new shelf is exactly as high as
// the slot that opens it. x and y are written only on success.
bool QuadAtlas::Fit(std::size_t page, int slotWidth, int slotHeight, int& x, int& y) {
  const Page& p = pages_[page];
  PageSpace& s = space_[page];
  // The lowest shelf that holds the slot and wastes the least of its height.
  Shelf* best = nullptr;
  for (Shelf& shelf : s.shelves) {
    if (slotHeight > shelf.height || shelf.used + slotWidth > p.width) continue;
    if (best == nullptr || shelf.height < best->height) best = &shelf;
  }
  if (best == nullptr) {
    if (slotWidth > p.width || s.bottom + slotHeight > p.height) return false;
    s.shelves.push_back({s.bottom, slotHeight, 0});
    s.bottom += slotHeight;
    best = &s.shelves.back();
  }
  x = best->used;
  y = best->y;
  best->used += slotWidth;
  return true;
}

void QuadAtlas::Put(Entry& e) {
  const int w = e.slotWidth(), h = e.slotHeight();
  int x = 0, y = 0;
  if (w > PageSize || h > PageSize) {
    // Larger than a page: a page of its own, just large enough.
    pages_.push_back({w, h});
    // Its bottom is already at the page's height, so no further shelf can open. pages_ and space_
    // must grow together, as one index serves both.
    space_.push_back({{}, h});
  } else {
    std::size_t page = 0;
    while (page < pages_.size() &&
           (pages_[page].width != PageSize || pages_[page].height != PageSize || !Fit(page, w, h, x, y)))
      ++page;
    if (page == pages_.size()) {
      pages_.push_back({});
      space_.emplace_back();
      Fit(page, w, h, x, y);
    }
    e.page = static_cast<int>(page);
    e.x = x + Border;
    e.y = y + Border;
    // A fresh serial for every placement, so an entry moved by Repack does not keep its old
    // number.
    e.serial = nextSerial_++;
    return;
  }
  e.page = static_cast<int>(pages_.size() - 1);
  e.x = Border;
  e.y = Border;
  e.serial = nextSerial_++;
}

void QuadAtlas::Kill(std::size_t index) {
  // PlaceNew can kill an expired sprite that sprites_ still lists, and Place may then kill it
  // again; without this check it would count twice in deadEntries_. The entry stays in the vector
  // so that other indexes hold.
  if (!entries_[index].live) return;
  entries_[index].live = false;
  ++deadEntries_;
}

// Rebuilds pages, entries and lookup maps from the live entries alone. Every index handed out
// before is void afterwards.
void QuadAtlas::Repack() {
  std::vector<Entry> live;
  for (Entry& e : entries_) {
    if (e.live && (e.kind != Entry::Kind::Sprite || !e.sprite.expired())) live.push_back(e);
  }
  // The tallest first: shelves fill better.
  std::stable_sort(live.begin(), live.end(),
                   [](const Entry& a, const Entry& b) { return a.slotHeight() > b.slotHeight(); });
  pages_.clear();
  space_.clear();
  sprites_.clear();
  fonts_.clear();
  white_ = None;
  entries_.clear();
  deadEntries_ = 0;
  for (Entry& e : live) {
    Put(e);
    const std::size_t index = entries_.size();
    if (e.kind == Entry::Kind::Font) {
      fonts_[e.font] = index;
    } else if (e.kind == Entry::Kind::Sprite) {
      sprites_[e.sprite.lock().get()] = index;
    } else {
      white_ = index;
    }
    entries_.push_back(std::move(e));
  }
  ++repacks_;
}

std::size_t QuadAtlas::PlaceNew(Entry entry) {
  const int w = entry.slotWidth(), h = entry.slotHeight();
  if (w <= PageSize && h <= PageSize) {
    // Full pages: pack again when something has gone, rather than open another page.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].kind == Entry::Kind::Sprite && entries_[i].sprite.expired()) Kill(i);
    }
    bool fits = false;
    for (std::size_t page = 0; page < pages_.size() && !fits; ++page) {
      if (pages_[page].width != PageSize || pages_[page].height != PageSize) continue;
      // A trial on a copy: Put does the real placing below.
      PageSpace saved = space_[page];
      int x = 0, y = 0;
      fits = Fit(page, w, h, x, y);
      space_[page] = std::move(saved);
    }
    // Without dead entries a repack would free nothing, so Put opens a new page. The new entry is
    // not yet in entries_, so Repack leaves it out and it is placed after the others.
    if (!fits && deadEntries_ > 0) Repack();
  }
  Put(entry);
  entries_.push_back(std::move(entry));
  return entries_.size() - 1;
}

// A font wins over a sprite, and a null or zero-sized sprite falls through to the white patch. A
// source already placed returns its index without moving anything.
std::size_t QuadAtlas::Place(const std::shared_ptr<const Sprite>& sprite, const FontAtlas* font) {
  if (font != nullptr) {
    if (auto it = fonts_.find(font); it != fonts_.end()) {
      const Entry& e = entries_[it->second];
      if (e.width >= font->width() && e.height >= font->height()) return it->second;
      Kill(it->second);  // the font's atlas grew: a larger region
      fonts_.erase(it);
    }
    Entry e;
    e.kind = Entry::Kind::Font;
    e.font = font;
    e.width = font->width();
    e.height = font->height();
    const std::size_t index = PlaceNew(std::move(e));
    // Stored only after PlaceNew, which may repack, clearing the maps and changing the indexes.
    fonts_[font] = index;
    return index;
  }
  if (sprite && sprite->width > 0 && sprite->height > 0) {
    if (auto it = sprites_.find(sprite.get()); it != sprites_.end()) {
      const Entry& e = entries_[it->second];
      if (e.sprite.lock() == sprite) return it->second;
      Kill(it->second);  // another sprite where a freed one was
      sprites_.erase(it);
    }
    Entry e;
    e.kind = Entry::Kind::Sprite;
    e.sprite = sprite;
    e.width = sprite->width;
    e.height = sprite->height;
    const std::size_t index = PlaceNew(std::move(e));
    sprites_[sprite.get()] = index;
    return index;
  }
  if (white_ == None) {
    Entry e;
    e.width = e.height = Border;
    white_ = PlaceNew(std::move(e));
  }
  return white_;
}

void QuadAtlas::Forget(const FontAtlas& font) {
  if (auto it = fonts_.find(&font); it != fonts_.end()) {
    Kill(it->second);
    // Kill alone leaves the pointer in the dead entry, which stays until the next repack.
    entries_[it->second].font = nullptr;
    fonts_.erase(it);
  }
}

void QuadAtlas::Resolve(std::initializer_list<QuadList*> lists) {
  // Every source placed first: placing one may pack the pages again and move the others.
  for (QuadList* list : lists) {
    for (const QuadRun& run : list->runs)
      Place(run.sprite, run.font);
  }
  for (QuadList* list : lists) {
    list->batches.clear();
    for (const QuadRun& run : list->runs) {
      const Entry& e = entries_[Place(run.sprite, run.font)];
      const Page& page = pages_[static_cast<std::size_t>(e.page)];
      const float pw = static_cast<float>(page.width), ph = static_cast<float>(page.height);
      const float x = static_cast<float>(e.x), y = static_cast<float>(e.y);
      const float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
      // Coordinates are overwritten in place, so each vertex must come in with its source's own
      // coordinates and be resolved once. Font coordinates are in pixels, sprite ones are
      // fractions: at x = 8 on a page 1024 wide, 32 in a font and 0.5 in a sprite 64 wide both
      // give 40 / 1024.
      for (std::uint32_t i = run.firstVertex; i < run.firstVertex + run.vertexCount; ++i) {
        Vec2& uv = list->vertices[i].uv;
        if (e.kind == Entry::Kind::Font) {
          uv = Vec2((x + uv.x) / pw, (y + uv.y) / ph);
        } else if (e.kind == Entry::Kind::Sprite) {
          uv = Vec2((x + uv.x * w) / pw, (y + uv.y * h) / ph);
        } else {
          uv = Vec2((x + w * 0.5f) / pw, (y + h * 0.5f) / ph);  // white: its middle
        }
      }
      // Neighbouring runs on one page merge into one batch, which assumes that their vertices
      // follow each other. Runs on pages 0, 0, 1, 0 give three batches, keeping the drawing order.
      if (list->batches.empty() || list->batches.back().page != e.page) {
        list->batches.push_back({e.page, run.firstVertex, 0});
      }
      list->batches.back().vertexCount += run.vertexCount;
    }
  }
}

}  // namespace engine

/*
 * Checks how QuadAtlas gathers sprites, fonts and plain colour onto shared pages. Quads go into a
 * QuadList, then Resolve places their sources, rewrites the vertices' uvs to page coordinates and
 * splits the list into batches, one for each stretch of quads on the same page. The tests read the
 * atlas's entries and pages along with the changed list, then resolve further lists to see what is
 * kept, packed again or dropped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/FontAtlas.h"
#include "engine/render/QuadAtlas.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSettings.h"

namespace {

using engine::QuadAtlas;
using engine::QuadList;
using engine::Sprite;
using engine::Vec2;
using engine::Vec3;
using Entry = QuadAtlas::Entry;

// Only the size is set, since placing and uvs are all that is checked here.
std::shared_ptr<const Sprite> MakeSprite(int width, int height) {
  auto s = std::make_shared<Sprite>();
  s->width = width;
  s->height = height;
  return s;
}

// One quad drawn with `sprite` (null: plain colour), its uvs the sprite's corners.
void AddQuad(QuadList& list, const std::shared_ptr<const Sprite>& sprite, engine::FontAtlas* font = nullptr) {
  // The corners go round from bottom left to top left. The uvs run with v downwards, so the bottom
  // corners have v = 1 and the top ones v = 0.
  const Vec3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  list.Add(sprite, font, corners, uvs, engine::Color::White(), engine::QuadTextured);
}

// Returns null when the sprite has no live entry, and records a failure if it has two. The entry
// holds its sprite weakly, so lock() gives null once the sprite is gone.
const Entry* LiveEntryOf(const QuadAtlas& atlas, const std::shared_ptr<const Sprite>& sprite) {
  const Entry* found = nullptr;
  for (const Entry& e : atlas.entries()) {
    if (e.live && e.kind == Entry::Kind::Sprite && e.sprite.lock() == sprite) {
      EXPECT_EQ(found, nullptr) << "placed twice";
      found = &e;
    }
  }
  return found;
}

// The strict comparisons let slots touch: one that ends at x = 64 does not overlap one that starts
// at 64.
bool Overlap(const Entry& a, const Entry& b) {
  return a.page == b.page && a.slotX() < b.slotX() + b.slotWidth() && b.slotX() < a.slotX() + a.slotWidth() &&
         a.slotY() < b.slotY() + b.slotHeight() && b.slotY() < a.slotY() + a.slotHeight();
}

TEST(QuadAtlas, SourcesArePlacedOnceOnWholeCellsApartAndTheirUvsPointThere) {
  const std::vector<std::pair<int, int>> sizes = {{128, 160}, {96, 96}, {512, 384}, {256, 32},
                                                  {1, 2},     {37, 5},  {2016, 16}, {600, 1200}};
  std::vector<std::shared_ptr<const Sprite>> sprites;
  QuadList list;
  for (auto [w, h] : sizes) {
    sprites.push_back(MakeSprite(w, h));
    AddQuad(list, sprites.back());
    // A plain quad after each sprite makes the list alternate, which is why sprite i is found in
    // run 2 * i further down.
    AddQuad(list, nullptr);
  }
  QuadAtlas atlas;
  atlas.Resolve({&list});

  std::vector<const Entry*> placed;
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    SCOPED_TRACE(std::to_string(sizes[i].first) + " x " + std::to_string(sizes[i].second));
    const Entry* e = LiveEntryOf(atlas, sprites[i]);
    ASSERT_NE(e, nullptr);
    const QuadAtlas::Page& page = atlas.pages().at(static_cast<std::size_t>(e->page));
    EXPECT_EQ(e->width, sizes[i].first);
    EXPECT_EQ(e->height, sizes[i].second);
    EXPECT_EQ(e->slotX() % QuadAtlas::Border, 0);
    EXPECT_EQ(e->slotY() % QuadAtlas::Border, 0);
    EXPECT_GE(e->slotX(), 0);
    EXPECT_GE(e->slotY(), 0);
    // The slot as a whole has to fit on the page, not just the sprite's pixels at x and y.
    EXPECT_LE(e->slotX() + e->slotWidth(), page.width);
    EXPECT_LE(e->slotY() + e->slotHeight(), page.height);
    for (const Entry* other : placed)
      EXPECT_FALSE(Overlap(*e, *other));
    placed.push_back(e);
    // The quad's corners: the sprite's top left and bottom right texels' outer corners.
    const std::size_t first = list.runs[2 * i].firstVertex;
    const float pw = static_cast<float>(page.width), ph = static_cast<float>(page.height);
    // Each quad becomes six vertices, two triangles. Vertex 0 is the bottom left corner, 2 the top
    // right and 5 the top left, which together fix the whole rectangle.
    EXPECT_EQ(list.vertices[first + 2].uv, Vec2(static_cast<float>(e->x + e->width) / pw,
                                                static_cast<float>(e->y) / ph));  // top right
    EXPECT_EQ(list.vertices[first + 5].uv,
              Vec2(static_cast<float>(e->x) / pw, static_cast<float>(e->y) / ph));
    EXPECT_EQ(list.vertices[first].uv,
              Vec2(static_cast<float>(e->x) / pw, static_cast<float>(e->y + e->height) / ph));
  }
  // Everything fits one page; plain quads take one white cell, and nothing is placed again.
  EXPECT_EQ(atlas.pages().size(), 1u);
  // Eight sprites and the one white cell that all the plain quads share make nine entries.
  EXPECT_EQ(atlas.entries().size(), sprites.size() + 1);
  ASSERT_EQ(list.batches.size(), 1u);
  EXPECT_EQ(list.batches[0].vertexCount, list.vertices.size());
  std::vector<std::uint64_t> serials;
  for (const Entry& e : atlas.entries())
    serials.push_back(e.serial);
  QuadList again;
  for (const auto& s : sprites)
    AddQuad(again, s);
  atlas.Resolve({&again});
  // The serial changes when a source is placed anew, so equal serials show that the second Resolve
  // reused every place.
  for (std::size_t i = 0; i < serials.size(); ++i)
    EXPECT_EQ(atlas.entries()[i].serial, serials[i]);
}

TEST(QuadAtlas, QuadsAreDrawnInTheirOrderOneDrawForEachChangeOfPage) {
  // Two sprites that cannot share a page, and one too large for any.
  const auto a = MakeSprite(2000, 1200), b = MakeSprite(2000, 1200), huge = MakeSprite(3000, 100);
  QuadList world, screen;
  AddQuad(world, nullptr);
  AddQuad(screen, a);
  AddQuad(screen, nullptr);
  AddQuad(screen, b);
  AddQuad(screen, huge);
  AddQuad(screen, a);
  QuadAtlas atlas;
  // Both lists are resolved in one call and share the pages, yet each receives its own batches.
  atlas.Resolve({&world, &screen});

  ASSERT_EQ(atlas.pages().size(), 3u);
  EXPECT_EQ(atlas.pages()[2].width, 3040) << "a page of its own, just large enough";
  EXPECT_EQ(atlas.pages()[2].height, 144);
  const Entry& ea = *LiveEntryOf(atlas, a);
  const Entry& eb = *LiveEntryOf(atlas, b);
  EXPECT_NE(ea.page, eb.page);
  // Five quads give four batches, because the white quad joins the first one. The last quad
  // returns to the page of a but must not be merged with the first batch, since that would draw it
  // before b and huge.
  const std::vector<int> pages = {ea.page, eb.page, 2, ea.page};
  ASSERT_EQ(screen.batches.size(), pages.size());
  std::uint32_t next = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(screen.batches[i].page, pages[i]) << i;
    EXPECT_EQ(screen.batches[i].firstVertex, next) << i;
    // The batches must follow one another without gap or overlap: 12 + 6 + 6 + 6 covers the 30
    // vertices of the five quads.
    next += screen.batches[i].vertexCount;
  }
  EXPECT_EQ(next, screen.vertices.size());
  EXPECT_EQ(screen.batches[0].vertexCount, 12u) << "the sprite and the white quad after it share a page";
  ASSERT_EQ(world.batches.size(), 1u);
}

TEST(QuadAtlas, AFullPageIsPackedAgainWhenSourcesHaveGoneElseAnotherIsAdded) {
  for (const bool keepFirst : {false, true}) {
    SCOPED_TRACE(keepFirst ? "the first sprite still held" : "the first sprite freed");
    QuadAtlas atlas;
    auto first = MakeSprite(2000, 1200);
    QuadList list;
    AddQuad(list, first);
    atlas.Resolve({&list});
    // With this reference dropped and the list cleared below, the test no longer holds the first
    // sprite, and its room can be won back.
    if (!keepFirst) first.reset();
    const auto second = MakeSprite(2000, 1200);
    list.Clear();
    AddQuad(list, second);
    atlas.Resolve({&list});
    // With the first sprite still held, its page cannot take another of that size, so a second
    // page is added and nothing is repacked. With it freed, one repack makes room on the same
    // page.
    EXPECT_EQ(atlas.pages().size(), keepFirst ? 2u : 1u);
    EXPECT_EQ(atlas.repacks(), keepFirst ? 0 : 1);
    EXPECT_NE(LiveEntryOf(atlas, second), nullptr);
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].page, LiveEntryOf(atlas, second)->page);
  }
}

TEST(QuadAtlas, AFontIsPlacedAgainWhenItsAtlasGrowsAndGivenUpWhenForgotten) {
  const auto file = engine::RenderSettings().ResolvedFontFile();
  if (file.empty()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  engine::FontAtlas font(file);
  font.GetGlyph(U'A', false);
  QuadAtlas atlas;
  QuadList list;
  AddQuad(list, nullptr, &font);
  atlas.Resolve({&list});
  // Searches the entries anew on each call, as a pointer kept across Resolve could point to an
  // entry that has since moved or died. The serial below is copied by value for the same reason.
  const auto fontEntry = [&]() -> const Entry* {
    for (const Entry& e : atlas.entries()) {
      if (e.live && e.kind == Entry::Kind::Font) return &e;
    }
    return nullptr;
  };
  ASSERT_NE(fontEntry(), nullptr);
  EXPECT_EQ(fontEntry()->width, font.width());
  EXPECT_EQ(fontEntry()->height, font.height());
  const std::uint64_t serial = fontEntry()->serial;
  // Glyph pixels map to the region's texels: atlas pixel (0, 0) is the region's top left.
  const QuadAtlas::Page& page = atlas.pages()[0];
  EXPECT_EQ(list.vertices[5].uv, Vec2(static_cast<float>(fontEntry()->x) / static_cast<float>(page.width),
                                      static_cast<float>(fontEntry()->y) / static_cast<float>(page.height)));

  const int before = font.height();
  // Asks for further characters until the font's atlas grows in height, stopping before 0x250 at
  // the latest. The assertion after the loop makes sure that growth really happened, since
  // otherwise the rest would prove nothing.
  for (char32_t c = 0x21; c < 0x250 && font.height() == before; ++c)
    font.GetGlyph(c, c % 2 == 0);
  ASSERT_GT(font.height(), before);
  // The list is filled again from the start, because the first Resolve has already turned its uvs
  // into page coordinates.
  list.Clear();
  AddQuad(list, nullptr, &font);
  atlas.Resolve({&list});
  ASSERT_NE(fontEntry(), nullptr);
  EXPECT_EQ(fontEntry()->height, font.height());
  EXPECT_NE(fontEntry()->serial, serial) << "placed anew, so that a backend uploads it";

  // The font itself is still alive here, so it is the call to Forget that ends the entry, not the
  // font's destruction.
  atlas.Forget(font);
  EXPECT_EQ(fontEntry(), nullptr);
}

}  // namespace

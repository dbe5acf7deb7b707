// Writes the interface's sprites into a content folder: flat shapes drawn from signed distances,
// anti-aliased over one pixel, the same bytes on every run (no clock, no randomness).
//
//   sprites <content folder>
//
// Sprites that the canvas tints (buttons, bars, backgrounds) are drawn white, so that an image's
// colour gives them theirs; the others carry their own colours.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/resources/Assets.h"

namespace {

constexpr float Pi = 3.14159265358979f;

struct Rgba {
  float r, g, b, a;
};

Rgba WithAlpha(Rgba c, float a) {
  return {c.r, c.g, c.b, c.a * a};
}

const Rgba White{1.0f, 1.0f, 1.0f, 1.0f};
const Rgba Gold{1.0f, 0.78f, 0.16f, 1.0f};
const Rgba DarkGold{0.82f, 0.52f, 0.05f, 1.0f};
const Rgba PaleGold{1.0f, 0.93f, 0.55f, 1.0f};

// A point in sprite pixels: x to the right, y downwards from the top row, pixel centres at .5.
struct P {
  float x, y;
};

// A shape: its signed distance in pixels (negative inside).
using Shape = std::function<float(P)>;

float Length(float x, float y) {
  return std::sqrt(x * x + y * y);
}

Shape Circle(float cx, float cy, float r) {
  return [=](P p) { return Length(p.x - cx, p.y - cy) - r; };
}

// A rectangle centred at (cx, cy) with half sizes hx, hy and corner radius r.
Shape RoundRect(float cx, float cy, float hx, float hy, float r) {
  return [=](P p) {
    const float qx = std::fabs(p.x - cx) - hx + r;
    const float qy = std::fabs(p.y - cy) - hy + r;
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
  };
}

// A segment from a to b, thickened to radius r.
Shape Capsule(P a, P b, float r) {
  return [=](P p) {
    const float bx = b.x - a.x, by = b.y - a.y;
    const float px = p.x - a.x, py = p.y - a.y;
    const float h = std::clamp((px * bx + py * by) / (bx * bx + by * by), 0.0f, 1.0f);
    return Length(px - bx * h, py - by * h) - r;
  };
}

Shape Ring(Shape s, float halfWidth) {
  return [=](P p) { return std::fabs(s(p)) - halfWidth; };
}
Shape Union(Shape a, Shape b) {
  return [=](P p) { return std::min(a(p), b(p)); };
}
Shape Subtract(Shape a, Shape b) {
  return [=](P p) { return std::max(a(p), -b(p)); };
}

class Picture {
 public:
  Picture(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, Rgba{0, 0, 0, 0}) {}

  // Paints a shape in one colour over what is there.
  void Fill(const Shape& shape, Rgba c) {
    Paint([&](P p, float& cover) {
      cover = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
      return c;
    });
  }
  // Paints with a colour that varies over the picture.
  void FillWith(const Shape& shape, const std::function<Rgba(P)>& colour) {
    Paint([&](P p, float& cover) {
      cover = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
      return colour(p);
    });
  }

  engine::Sprite ToSprite(const std::string& name) const {
    engine::Sprite s;
    s.name = name;
    s.width = w_;
    s.height = h_;
    s.rgba.reserve(px_.size() * 4);
    for (const Rgba& c : px_) {
      for (float v : {c.r, c.g, c.b, c.a})
        s.rgba.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)));
    }
    return s;
  }

 private:
  template <class F>
  void Paint(F&& source) {
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        float cover = 0.0f;
        const P p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        const Rgba src = source(p, cover);
        const float a = src.a * cover;
        if (a <= 0.0f) continue;
        Rgba& dst = px_[static_cast<std::size_t>(y) * w_ + x];
        const float outA = a + dst.a * (1.0f - a);
        auto mix = [&](float s, float d) { return (s * a + d * dst.a * (1.0f - a)) / outA; };
        dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA};
      }
    }
  }

  int w_, h_;
  std::vector<Rgba> px_;
};

// A vertical gradient between two colours over the picture's height.
std::function<Rgba(P)> Vertical(Rgba top, Rgba bottom, float height) {
  return [=](P p) {
    const float t = std::clamp(p.y / height, 0.0f, 1.0f);
    return Rgba{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                top.b + (bottom.b - top.b) * t, top.a + (bottom.a - top.a) * t};
  };
}

engine::Sprite Coin() {
  Picture pic(128, 128);
  pic.Fill(Circle(64, 64, 60), DarkGold);
  pic.FillWith(Circle(64, 60, 56), Vertical(PaleGold, Gold, 128));
  pic.Fill(Ring(Circle(64, 62, 40), 4), WithAlpha(DarkGold, 0.8f));
  pic.Fill(Capsule({64, 42}, {64, 82}, 7), WithAlpha(DarkGold, 0.85f));
  pic.Fill(Capsule({40, 34}, {52, 26}, 5), WithAlpha(White, 0.7f));
  return pic.ToSprite("coin");
}

// A hand with the index finger pointing up, as on a touch screen.
engine::Sprite Hand() {
  Picture pic(128, 160);
  const Shape palm = RoundRect(70, 112, 36, 34, 18);
  const Shape index = Capsule({54, 20}, {54, 96}, 13);
  const Shape fingers = Union(Union(Capsule({80, 78}, {80, 100}, 12), Capsule({102, 84}, {102, 104}, 11)),
                              Capsule({24, 102}, {44, 124}, 11));
  const Shape hand = Union(Union(palm, index), fingers);
  pic.Fill([&](P p) { return hand(p) - 4.0f; }, {0.2f, 0.22f, 0.28f, 1.0f});
  pic.Fill(hand, White);
  pic.Fill(Capsule({54, 24}, {54, 34}, 6), {0.85f, 0.87f, 0.92f, 1.0f});
  return pic.ToSprite("hand");
}

// The level boxes: a rounded square with a darker lip below; completed ones carry a check mark.
engine::Sprite LevelBox(Rgba top, Rgba bottom, Rgba lip, bool check) {
  Picture pic(128, 128);
  pic.Fill(RoundRect(64, 70, 58, 54, 22), lip);
  pic.FillWith(RoundRect(64, 62, 58, 54, 22), Vertical(top, bottom, 128));
  pic.Fill(Ring(RoundRect(64, 62, 50, 46, 16), 2.0f), WithAlpha(White, 0.35f));
  if (check) {
    pic.Fill(Circle(102, 100, 20), {0.12f, 0.55f, 0.2f, 1.0f});
    pic.Fill(Union(Capsule({92, 100}, {99, 107}, 4), Capsule({99, 107}, {112, 93}, 4)), White);
  }
  return pic.ToSprite("levelBox");
}

engine::Sprite Key() {
  Picture pic(96, 96);
  const Shape ring = Subtract(Circle(30, 30, 20), Circle(30, 30, 9));
  const Shape shaft = Capsule({42, 42}, {80, 80}, 6);
  const Shape teeth = Union(Capsule({66, 66}, {58, 74}, 5), Capsule({76, 76}, {68, 84}, 5));
  const Shape key = Union(Union(ring, shaft), teeth);
  pic.Fill([&](P p) { return key(p) - 3.0f; }, DarkGold);
  pic.FillWith(key, Vertical(PaleGold, Gold, 96));
  return pic.ToSprite("key");
}

engine::Sprite Skull() {
  Picture pic(96, 96);
  const Shape head = Union(Circle(48, 40, 32), RoundRect(48, 66, 20, 16, 6));
  pic.Fill([&](P p) { return head(p) - 3.0f; }, {0.15f, 0.12f, 0.14f, 1.0f});
  pic.Fill(head, {0.96f, 0.95f, 0.9f, 1.0f});
  const Rgba dark{0.15f, 0.12f, 0.14f, 1.0f};
  pic.Fill(Circle(35, 42, 10), dark);
  pic.Fill(Circle(61, 42, 10), dark);
  pic.Fill(Capsule({48, 54}, {48, 60}, 3), dark);
  for (float x : {38.0f, 48.0f, 58.0f})
    pic.Fill(Capsule({x, 72}, {x, 80}, 2), dark);
  return pic.ToSprite("skull");
}

engine::Sprite Chest() {
  Picture pic(128, 112);
  const Rgba wood{0.62f, 0.36f, 0.16f, 1.0f};
  const Rgba woodDark{0.42f, 0.22f, 0.09f, 1.0f};
  pic.Fill(RoundRect(64, 70, 58, 38, 8), woodDark);
  pic.FillWith(RoundRect(64, 68, 54, 34, 6), Vertical(wood, woodDark, 112));
  pic.Fill(RoundRect(64, 32, 58, 26, 20), woodDark);
  pic.FillWith(RoundRect(64, 32, 54, 22, 18), Vertical({0.75f, 0.45f, 0.2f, 1.0f}, wood, 60));
  pic.Fill(RoundRect(64, 52, 60, 5, 2), Gold);
  for (float x : {22.0f, 106.0f})
    pic.Fill(RoundRect(x, 64, 5, 44, 2), Gold);
  pic.Fill(RoundRect(64, 60, 11, 14, 3), DarkGold);
  pic.Fill(RoundRect(64, 58, 8, 11, 3), PaleGold);
  return pic.ToSprite("chest");
}

// Twelve soft rays round a glow, fading outwards.
engine::Sprite Shine() {
  Picture pic(256, 256);
  const float c = 128.0f;
  const Shape disc = Circle(c, c, 126);
  pic.FillWith(disc, [&](P p) {
    const float dx = p.x - c, dy = p.y - c;
    const float r = Length(dx, dy) / 126.0f;
    const float angle = std::atan2(dy, dx);
    const float ray = std::pow(std::fabs(std::cos(angle * 6.0f)), 6.0f);
    const float glow = std::exp(-r * r * 9.0f);
    const float a = std::clamp((ray * 0.75f + glow) * (1.0f - r), 0.0f, 1.0f);
    return Rgba{1.0f, 0.95f, 0.7f, a};
  });
  return pic.ToSprite("shine");
}

// White shapes for the canvas to tint.
engine::Sprite Pill(int w, int h) {
  Picture pic(w, h);
  const float hw = static_cast<float>(w) / 2, hh = static_cast<float>(h) / 2;
  pic.Fill(RoundRect(hw, hh + 3, hw - 2, hh - 4, hh - 4), {0.7f, 0.7f, 0.72f, 1.0f});
  pic.Fill(RoundRect(hw, hh - 2, hw - 2, hh - 4, hh - 4), White);
  pic.Fill(RoundRect(hw, hh * 0.55f, hw - hh * 0.6f, hh * 0.18f, hh * 0.18f), WithAlpha(White, 0.5f));
  return pic.ToSprite("button");
}

engine::Sprite Panel(int w, int h, float radius) {
  Picture pic(w, h);
  pic.Fill(RoundRect(static_cast<float>(w) / 2, static_cast<float>(h) / 2, static_cast<float>(w) / 2 - 1,
                     static_cast<float>(h) / 2 - 1, radius),
           White);
  return pic.ToSprite("panel");
}

// A ribbon: a band with notched tails.
engine::Sprite TitleRibbon() {
  Picture pic(512, 128);
  const Rgba shade{0.75f, 0.75f, 0.78f, 1.0f};
  auto tail = [](float cx, bool left) {
    return [=](P p) {
      const float box = RoundRect(cx, 74, 46, 34, 4)(p);
      const float notchX = left ? (p.x - (cx - 46)) : ((cx + 46) - p.x);
      const float notch = notchX - (34.0f - std::fabs(p.y - 74.0f)) * 0.6f;
      return std::max(box, -notch);
    };
  };
  pic.Fill(tail(52, true), shade);
  pic.Fill(tail(460, false), shade);
  pic.Fill(RoundRect(256, 60, 200, 44, 10), White);
  return pic.ToSprite("titleBg");
}

// The dim background: darker towards the edges, lighter in a round middle.
engine::Sprite DimBg() {
  Picture pic(256, 256);
  pic.FillWith(RoundRect(128, 128, 128, 128, 0), [](P p) {
    const float r = Length(p.x - 128.0f, p.y - 128.0f) / 181.0f;
    return Rgba{1.0f, 1.0f, 1.0f, std::clamp(0.55f + 0.45f * r * r, 0.0f, 1.0f)};
  });
  return pic.ToSprite("dimBg");
}

// The rewarded button's marker: a play sign on a red badge.
engine::Sprite Rewarded() {
  Picture pic(96, 96);
  pic.Fill(RoundRect(48, 50, 42, 40, 16), {0.62f, 0.1f, 0.12f, 1.0f});
  pic.FillWith(RoundRect(48, 46, 42, 40, 16),
               Vertical({1.0f, 0.35f, 0.3f, 1.0f}, {0.85f, 0.15f, 0.18f, 1.0f}, 96));
  // A triangle pointing right: its left edge at x = 36, its tip at (70, 46).
  const Shape play = [](P p) {
    const float left = 36.0f - p.x;
    const float lower = (p.x - 70.0f) * 0.5f + (p.y - 46.0f) * 0.866f;
    const float upper = (p.x - 70.0f) * 0.5f - (p.y - 46.0f) * 0.866f;
    return std::max(left, std::max(lower, upper));
  };
  pic.Fill(play, White);
  return pic.ToSprite("rewarded");
}

// The browser build's app icon, drawn at `size` pixels square from a 512-pixel design: the roll on
// a plank of the bridge under a clear sky. It fills the square, and what matters stays within the
// middle circle of four fifths of its width, which every launcher's mask leaves whole.
engine::Sprite AppIcon(int size) {
  Picture pic(size, size);
  const float k = static_cast<float>(size) / 512.0f;
  auto at = [k](Shape s) { return [s, k](P p) { return s({p.x / k, p.y / k}) * k; }; };
  pic.FillWith(at(RoundRect(256, 256, 260, 260, 0)),
               Vertical({0.47f, 0.77f, 1.0f, 1.0f}, {0.18f, 0.42f, 0.82f, 1.0f}, static_cast<float>(size)));
  const Rgba wood{0.62f, 0.36f, 0.16f, 1.0f};
  const Rgba woodDark{0.42f, 0.22f, 0.09f, 1.0f};
  pic.Fill(at(RoundRect(256, 372, 150, 30, 14)), woodDark);
  pic.Fill(at(RoundRect(256, 364, 150, 26, 12)), wood);
  for (float x : {186.0f, 256.0f, 326.0f})
    pic.Fill(at(RoundRect(x, 364, 3, 24, 1)), woodDark);
  pic.Fill(at(Circle(256, 236, 104)), DarkGold);
  pic.FillWith(at(Circle(256, 228, 98)), Vertical(PaleGold, Gold, static_cast<float>(size)));
  pic.Fill(at(Ring(Circle(256, 230, 68), 7)), WithAlpha(DarkGold, 0.8f));
  pic.Fill(at(Capsule({214, 176}, {236, 162}, 9)), WithAlpha(White, 0.7f));
  return pic.ToSprite("icon");
}

struct Output {
  const char* name;
  std::function<engine::Sprite()> make;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <content folder>\n", argc > 0 ? argv[0] : "sprites");
    return 2;
  }
  const std::vector<Output> outputs = {
      {"coin", Coin},
      {"hand", Hand},
      {"levelCompleted",
       [] {
         return LevelBox({0.45f, 0.85f, 0.4f, 1}, {0.28f, 0.68f, 0.3f, 1}, {0.16f, 0.45f, 0.2f, 1}, true);
       }},
      {"levelCurrent",
       [] {
         return LevelBox({1.0f, 0.75f, 0.25f, 1}, {0.98f, 0.52f, 0.12f, 1}, {0.72f, 0.33f, 0.06f, 1}, false);
       }},
      {"levelNext",
       [] {
         return LevelBox({0.62f, 0.68f, 0.8f, 1}, {0.45f, 0.5f, 0.64f, 1}, {0.3f, 0.33f, 0.45f, 1}, false);
       }},
      {"key", Key},
      {"skull", Skull},
      {"chest", Chest},
      {"shine", Shine},
      {"button", [] { return Pill(256, 96); }},
      {"panel", [] { return Panel(512, 384, 56); }},
      {"pill", [] { return Panel(256, 96, 47); }},
      {"titleBg", TitleRibbon},
      {"dimBg", DimBg},
      {"sliderBar", [] { return Panel(256, 32, 15); }},
      {"rewarded", Rewarded},
  };
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Canvas";
  // The browser's app icons (its manifest's), beside the interface's sprites.
  const std::filesystem::path icons = std::filesystem::path(argv[1]) / "Icons";
  try {
    for (const Output& o : outputs)
      engine::WritePng(folder / (std::string(o.name) + ".png"), o.make());
    std::filesystem::create_directories(icons);
    for (int size : {192, 512})
      engine::WritePng(icons / ("icon-" + std::to_string(size) + ".png"), AppIcon(size));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sprites: %s\n", e.what());
    return 1;
  }
  return 0;
}

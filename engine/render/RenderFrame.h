#pragma once

// Everything one frame draws, gathered from the scene by the Renderer and handed to a backend.
// The same frame gives the same draw calls in every backend, so that the headless backend's
// observations hold for the GPU too.
//
// Draw order: the sky, the mesh batches (each followed by its outline pass when an instance has
// an outline), the world quads (3D text labels, particles) and last the canvas in screen pixels.
// The quads of each list are drawn in their order, one draw for each run of them on one atlas page.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Screen.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shaders.h"
#include "engine/resources/Assets.h"

namespace engine {

class Object;
class Component;
class FontAtlas;
class QuadAtlas;

struct MeshInstance {
  Mat4 model{1.0f};
  Color color{1, 1, 1, 1};
  Color dimColor{0.5f, 0.5f, 0.5f, 1};
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 0.0f;  // world units; 0: no outline
  Handle<Object> object;
};

// One instanced draw: every instance of one submesh with one shader and one texture.
struct MeshBatch {
  std::shared_ptr<const Mesh> mesh;
  std::uint32_t submesh = 0;
  ShaderKind shader = ShaderKind::Lit;
  std::shared_ptr<const Sprite> texture;  // null: none
  std::vector<MeshInstance> instances;
  bool outlined = false;  // some instance has an outline: one more draw for the outline pass
};

// Vertices of textured, coloured quads, two triangles a quad.
struct QuadVertex {
  Vec3 position{0.0f};
  // Gathered in the source's units (0..1 rows from the top for a sprite, atlas pixels for text);
  // in the atlas page's 0..1 once the frame is resolved.
  Vec2 uv{0.0f};
  Color color{1, 1, 1, 1};
  float mode = 0.0f;  // QuadMode
};

enum QuadMode : int { QuadTextured = 0, QuadText = 1, QuadTextThick = 2 };

// Consecutive quads drawn from one source: a sprite, a font's glyphs, or plain colour.
struct QuadRun {
  std::shared_ptr<const Sprite> sprite;  // null, and no font: plain colour
  FontAtlas* font = nullptr;             // text: the atlas of this font
  std::uint32_t firstVertex = 0;
  std::uint32_t vertexCount = 0;
};

// Consecutive quads whose sources share a page of the QuadAtlas: one draw call.
struct QuadBatch {
  int page = 0;
  std::uint32_t firstVertex = 0;
  std::uint32_t vertexCount = 0;
};

struct QuadList {
  std::vector<QuadVertex> vertices;
  std::vector<QuadRun> runs;
  std::vector<QuadBatch> batches;  // made from the runs by QuadAtlas::Resolve

  void Clear() {
    vertices.clear();
    runs.clear();
    batches.clear();
  }
  // Corners in order around the quad (bottom left, bottom right, top right, top left); uvs likewise.
  void Add(const std::shared_ptr<const Sprite>& sprite, FontAtlas* font, const Vec3 corners[4],
           const Vec2 uvs[4], const Color& color, float mode);
};

// What the canvas drew, one entry per element, in draw order (for tests and tools).
struct CanvasDraw {
  Handle<Component> element;
  std::string kind;  // "Image", "Text"
  Rect screenRect;   // axis-aligned bounds in screen pixels
  Color color;       // with the groups' alpha applied
  std::string text;  // the plain text of a text label
  // The bounds in screen pixels of what was drawn: the image's quad (its aspect kept), or the
  // label's glyphs; empty when nothing was.
  Rect drawn;
  float textScale = 1.0f;  // a label's: what fitting its box applied to its sizes (1: nothing)
};

// What the world's text labels drew.
struct LabelDraw {
  Handle<Component> label;
  std::string text;
  Vec3 position{0.0f};
  Color color;
};

struct RenderFrame {
  int width = 0, height = 0;  // the game's resolution: the off-screen target

  bool hasCamera = false;
  Mat4 view{1.0f}, projection{1.0f};
  Vec3 cameraPosition{0.0f};

  bool hasSky = false;
  Color skyBottom, skyTop;
  Color clearColor{0, 0, 0, 1};

  bool fog = false;
  Color fogColor;
  float fogStart = 0.0f, fogEnd = 300.0f;

  Vec3 lightDirection{0, -1, 0};  // the direction light travels, normalised
  Color lightColor{1, 1, 1, 1};
  Color ambient{0.4f, 0.4f, 0.4f, 1};

  std::vector<MeshBatch> meshes;
  QuadList world;                    // world units, depth tested
  QuadList screen;                   // screen pixels, on top
  const QuadAtlas* atlas = nullptr;  // where the quads' uvs point

  std::vector<CanvasDraw> canvas;
  std::vector<LabelDraw> labels;

  int DrawCalls() const;
  std::size_t InstanceCount() const;
  void Clear();
  // The instance drawn for an object (the first, for an object of several materials), or nullptr.
  const MeshInstance* FindInstance(const Object& object) const;
  const MeshBatch* FindBatch(const Object& object) const;
};

}  // namespace engine

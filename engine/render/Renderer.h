#pragma once

// Draws the scene. Each Render gathers one RenderFrame from the scene and the settings and hands
// it to the backend:
//  - the sky: RenderSettings' sky material, a vertical gradient behind everything;
//  - every active, enabled MeshRenderer with a MeshFilter mesh, seen from the main camera (the
//    active object tagged "MainCamera"), grouped into one instanced draw per (mesh, submesh,
//    shader, texture), each instance carrying its model matrix and its material's colours;
//  - the world's 3D text labels and the particles of the ParticleDrawList;
//  - the canvases on top, in screen pixels, in draw order.
// The quads (canvas, labels, particles) take their texels from one QuadAtlas: each list draws in
// one call for each change of atlas page, which is one call while everything fits a page.
// It draws at the game's resolution (engine.screen().width × height) and the backend shows the
// result scaled into the window's drawable size.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Module.h"
#include "engine/render/QuadAtlas.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class Engine;
class FontAtlas;
class Object;
class RenderSettings;

class Renderer : public Module {
 public:
  Renderer(Engine& engine, std::unique_ptr<RenderBackend> backend);
  ~Renderer() override;

  // The engine's renderer, or nullptr.
  static Renderer* Find(Engine& engine);

  // Draws a frame and shows it in a viewport of that size (the window's drawable size; 0 × 0
  // draws without showing).
  void Render(int viewportWidth, int viewportHeight);
  // Writes the last rendered frame, at the game's resolution, to a PNG file. Raises Error when
  // nothing was rendered yet or the backend keeps no pixels (headless).
  void Screenshot(const std::filesystem::path& file);
  // The last rendered frame's pixels, rows from the top; raises like Screenshot.
  Sprite CapturePixels();

  const RenderFrame& lastFrame() const { return frame_; }
  // Where the quads of the canvas, the labels and the particles take their texels from.
  const QuadAtlas& atlas() const { return atlas_; }
  int drawCalls() const { return backend_->drawCalls(); }
  int framesRendered() const { return frames_; }
  RenderBackend& backend() { return *backend_; }

  // The font atlas text is drawn with (loaded on first use from RenderSettings' font file);
  // nullptr when no font file can be found or read (reported once to the error log).
  FontAtlas* font();
  // The atlas of a font named by a text label: the default font for "DejaVuSans" (or no name),
  // else "<name>.ttf" beside the default font's file, else the default font (reported once).
  FontAtlas* FontFor(const std::string& name);

 private:
  void GatherScene(Object& object);
  void AddMeshes(Object& object, const class MeshRenderer& renderer, const class MeshFilter* filter);
  bool Checked(const class Mesh& mesh, const Object& object);
  void SetUpCamera();
  void GatherParticles();
  void AddLabel(const class TextMesh& label);
  void AddCanvas(const class Canvas& canvas);
  void AddImage(const struct CanvasElement& e, const class Image& image);
  void AddText(const struct CanvasElement& e, const class Text& text);
  void Report(const std::string& message);

  Engine& engine_;
  std::unique_ptr<RenderBackend> backend_;
  RenderFrame frame_;
  int frames_ = 0;

  struct BatchKey {
    std::uint64_t mesh;
    std::uint32_t submesh;
    ShaderKind shader;
    const Sprite* texture;
    bool operator==(const BatchKey&) const = default;
  };
  struct BatchKeyHash {
    std::size_t operator()(const BatchKey& k) const;
  };
  std::unordered_map<BatchKey, std::size_t, BatchKeyHash> batchIndex_;
  // Found by this frame's walk of the scene.
  const class Light* light_ = nullptr;
  std::vector<const class TextMesh*> labels_;
  std::vector<const class Canvas*> canvases_;

  struct CheckedMesh {
    std::uint64_t version = 0;
    bool ok = false;
  };
  std::unordered_map<std::uint64_t, CheckedMesh> checkedMeshes_;

  QuadAtlas atlas_;
  std::unique_ptr<FontAtlas> font_;
  std::filesystem::path fontFile_;
  bool fontFailed_ = false;
  std::map<std::string, std::unique_ptr<FontAtlas>, std::less<>> namedFonts_;  // null: not found
};

}  // namespace engine

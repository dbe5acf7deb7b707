#pragma once

// Draws frames with OpenGL 3.3 core (shaders kept to what OpenGL ES 3.0 runs too) in the context
// that is current when it is made and on every call: the app's window, or an OffscreenGlContext.
// The frame goes into an off-screen target at the game's resolution, which is then shown scaled
// into the window's drawable size, keeping its shape (bars where the window's shape differs).
//
// Meshes are uploaded once and again when their version changes; a mesh no longer drawn for a
// while, or destroyed, gives its buffers back. The quads' atlas pages follow the frame's
// QuadAtlas: a source is uploaded when it is placed, and a font again when it gains glyphs.
// Destroy the backend while its context is current.
//
// GlBackend.cpp: the off-screen target, the frame's order, showing it and reading it back;
// GlBackendPasses.cpp: the draw passes; GlBackendCaches.cpp: the GPU copies; GlPrograms: the
// shaders and vertex layouts; GlTexels: the atlas's texels.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/render/GlPrograms.h"
#include "engine/render/QuadAtlas.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class GlBackend : public RenderBackend {
 public:
  // Raises Error when the current context cannot run the shaders.
  GlBackend();
  ~GlBackend() override;
  GlBackend(const GlBackend&) = delete;
  GlBackend& operator=(const GlBackend&) = delete;

  const char* name() const override { return "gl"; }
  void Draw(const RenderFrame& frame, int viewportWidth, int viewportHeight) override;
  int drawCalls() const override { return drawCalls_; }
  std::optional<Sprite> ReadPixels() override;
  // A context that is lost (a phone short of memory drops WebGL's) takes every GL object with it.
  // Once lost, nothing is drawn; once restored (current again, empty), the programs and fixed
  // objects are made again, and meshes, textures and atlas pages are uploaded again as frames
  // draw them.
  void ContextLost() override;
  void ContextRestored() override;
  bool contextLost() const { return lost_; }
  // Draws each frame at the viewport's own resolution and fills it, where the viewport is exactly
  // the frame's place on the screen (a browser's canvas, laid out in the frame's shape, whatever
  // drawing buffer the browser granted): sharp on a high-density screen, the interface laid out in
  // the game's pixels as ever. Otherwise (a window of any shape) the frame is drawn at the game's
  // resolution and shown scaled, keeping its shape.
  void SetDrawToViewport(bool on) override { drawToViewport_ = on; }
  // The size of the last frame's off-screen target.
  int targetWidth() const { return targetWidth_; }
  int targetHeight() const { return targetHeight_; }

  // Buffers held for meshes and textures (for tests of the caches).
  std::size_t cachedMeshes() const { return meshes_.size(); }
  std::size_t cachedTextures() const { return textures_.size(); }
  // Mesh uploads since the backend was made.
  std::uint64_t meshUploads() const { return meshUploads_; }
  // Uploads of a source into the quads' atlas pages since the backend was made.
  std::uint64_t atlasUploads() const { return atlasUploads_; }

 private:
  struct GpuMesh {
    std::weak_ptr<const Mesh> mesh;
    std::uint64_t version = 0;
    unsigned vao = 0, vbo = 0, ebo = 0;
    std::uint64_t lastFrame = 0;
  };
  struct GpuTexture {
    std::weak_ptr<const Sprite> sprite;
    unsigned texture = 0;
    std::uint64_t lastFrame = 0;
  };

  void CreateFixed();
  void EnsureTarget(int width, int height);
  GpuMesh& MeshFor(const std::shared_ptr<const Mesh>& mesh);
  unsigned TextureFor(const std::shared_ptr<const Sprite>& sprite);
  void SyncAtlas(const QuadAtlas& atlas);
  void Upload(const QuadAtlas::Entry& e);
  void DrawSky(const RenderFrame& frame);
  void DrawMeshes(const RenderFrame& frame);
  void DrawQuads(const RenderFrame& frame, const QuadList& quads, const Mat4& matrix, bool world);
  void Present(const RenderFrame& frame, int viewportWidth, int viewportHeight);
  void Collect();

  GlPrograms programs_;
  unsigned emptyVao_ = 0;
  unsigned instanceVbo_ = 0;
  unsigned quadVao_ = 0, quadVbo_ = 0;
  unsigned whiteTexture_ = 0;
  struct GpuPage {
    unsigned texture = 0;
    int width = 0, height = 0;
  };
  std::vector<GpuPage> pages_;
  // What each placed source's texels are: its serial -> its content's version.
  std::unordered_map<std::uint64_t, std::uint64_t> uploaded_;
  std::uint64_t atlasUploads_ = 0;
  unsigned fbo_ = 0, colorTexture_ = 0, depthBuffer_ = 0;
  int targetWidth_ = 0, targetHeight_ = 0;
  std::map<std::uint64_t, GpuMesh> meshes_;
  std::map<const Sprite*, GpuTexture> textures_;
  std::vector<float> instanceData_;
  std::uint64_t frame_ = 0;
  std::uint64_t meshUploads_ = 0;
  int drawCalls_ = 0;
  bool drawn_ = false;
  bool lost_ = false;
  bool drawToViewport_ = false;
};

}  // namespace engine

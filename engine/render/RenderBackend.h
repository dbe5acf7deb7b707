#pragma once

// Where a frame goes. GlBackend draws it with OpenGL; HeadlessBackend keeps what would be drawn
// and draws nothing, so that tests and headless runs need no GPU.

#include <optional>

#include "engine/render/RenderFrame.h"
#include "engine/resources/Assets.h"

namespace engine {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual const char* name() const = 0;
  // Draws the frame at its own resolution, then shows it scaled into a viewport of the
  // window's drawable size (0 × 0: nowhere).
  virtual void Draw(const RenderFrame& frame, int viewportWidth, int viewportHeight) = 0;
  // Draw calls the last Draw issued.
  virtual int drawCalls() const = 0;
  // The last frame's pixels at the game's resolution, rows top to bottom; nothing when the
  // backend keeps no pixels.
  virtual std::optional<Sprite> ReadPixels() = 0;
  // The GPU's context was lost, with everything it held; it is back (current, and empty).
  virtual void ContextLost() {}
  virtual void ContextRestored() {}
  // Whether frames are drawn at the viewport's resolution, filling it (GlBackend says how).
  virtual void SetDrawToViewport(bool /*on*/) {}
};

class HeadlessBackend : public RenderBackend {
 public:
  const char* name() const override { return "headless"; }
  void Draw(const RenderFrame& frame, int viewportWidth, int viewportHeight) override;
  int drawCalls() const override { return drawCalls_; }
  std::optional<Sprite> ReadPixels() override { return std::nullopt; }
  int framesDrawn() const { return frames_; }
  int viewportWidth() const { return viewportWidth_; }
  int viewportHeight() const { return viewportHeight_; }

 private:
  int drawCalls_ = 0;
  int frames_ = 0;
  int viewportWidth_ = 0, viewportHeight_ = 0;
};

}  // namespace engine

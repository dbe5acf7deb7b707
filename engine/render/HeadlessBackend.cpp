/*
 * Draws nothing: each Draw records the frame's draw-call count and viewport, and counts the frame.
 */
#include "engine/render/RenderBackend.h"

namespace engine {

void HeadlessBackend::Draw(const RenderFrame& frame, int viewportWidth, int viewportHeight) {
  drawCalls_ = frame.DrawCalls();
  viewportWidth_ = viewportWidth;
  viewportHeight_ = viewportHeight;
  ++frames_;
}

}  // namespace engine

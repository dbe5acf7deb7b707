/*
 * Draws a RenderFrame into an off-screen target, then copies that to the window's framebuffer; the
 * target stays behind for ReadPixels. CreateFixed makes the objects that do not depend on a frame,
 * at construction and again after a lost context, while EnsureTarget makes the target on the first
 * Draw and resizes it when needed. Draw paints the sky, the meshes, the world quads and the screen
 * quads in that order, then presents. A GL context must be current for all of it except
 * ContextLost, which only forgets names.
 */
#include "engine/render/GlBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Errors.h"
#include "engine/render/GlPrograms.h"

namespace engine {

GlBackend::GlBackend() {
  const int version = epoxy_gl_version();
  // epoxy packs the version as major times 10 plus minor, so 3.3 is 33; the message takes it apart
  // again with / 10 and % 10.
  if (version < (epoxy_is_desktop_gl() ? 33 : 30)) {
    throw Error("render: OpenGL 3.3 core or OpenGL ES 3.0 is needed; this context has " +
                std::to_string(version / 10) + "." + std::to_string(version % 10));
  }
  CreateFixed();
  static_assert(sizeof(QuadVertex) == QuadFloats * sizeof(float));
}

void GlBackend::CreateFixed() {
  programs_ = BuildGlPrograms();
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceVbo_);

  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadVbo_);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  // The attributes take 3, 2, 4 and 1 floats in a row, hence byte offsets 0, 12, 20 and 36. Each
  // pointer call records the buffer bound at that moment, so quadVbo_ must be bound first. A
  // change to QuadVertex must be matched here.
  const GLsizei stride = QuadFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, GlOffset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, GlOffset(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, GlOffset(5 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, GlOffset(9 * sizeof(float)));
  glBindVertexArray(0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void GlBackend::ContextLost() {
  // The names died with the context: nothing to delete, everything to forget.
  programs_ = GlPrograms{};
  // Zeroed names are what the rest of the class tests: with fbo_ at 0 EnsureTarget generates a new
  // target, and the destructor's deletes pass over 0. A stale name could match an object of the
  // new context.
  emptyVao_ = instanceVbo_ = quadVao_ = quadVbo_ = whiteTexture_ = 0;
  pages_.clear();
  uploaded_.clear();
  meshes_.clear();
  textures_.clear();
  fbo_ = colorTexture_ = depthBuffer_ = 0;
  targetWidth_ = targetHeight_ = 0;
  drawn_ = false;
  lost_ = true;
}

void GlBackend::ContextRestored() {
  // Restored without a reported loss: the old names are forgotten first, or they would be mixed
  // with those of the new context.
  if (!lost_) ContextLost();
  lost_ = false;
  CreateFixed();
}

GlBackend::~GlBackend() {
  {
    for (auto& [id, m] : meshes_) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [p, t] : textures_)
      glDeleteTextures(1, &t.texture);
    DeleteGlPrograms(programs_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &quadVao_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteTextures(1, &whiteTexture_);
    for (GpuPage& page : pages_)
      glDeleteTextures(1, &page.texture);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colorTexture_) glDeleteTextures(1, &colorTexture_);
    if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
  }
}

void GlBackend::EnsureTarget(int width, int height) {
  if (fbo_ && width == targetWidth_ && height == targetHeight_) return;
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &colorTexture_);
    glGenRenderbuffers(1, &depthBuffer_);
  }
  glBindTexture(GL_TEXTURE_2D, colorTexture_);
  // A change of size gives the same texture and renderbuffer new storage, so their names stay
  // valid, but the old picture is gone.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    throw Error("render: cannot make an off-screen target of " + std::to_string(width) + " x " +
                std::to_string(height));
  }
  targetWidth_ = width;
  targetHeight_ = height;
}

void GlBackend::Present(const RenderFrame& frame, int viewportWidth, int viewportHeight) {
  if (viewportWidth <= 0 || viewportHeight <= 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The scissor test would clip both the clear and the blit.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, viewportWidth, viewportHeight);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Draw has already made the target as large as the viewport in this mode, so the copy is pixel
  // for pixel and needs no filtering.
  if (drawToViewport_) {
    glBlitFramebuffer(0, 0, targetWidth_, targetHeight_, 0, 0, viewportWidth, viewportHeight,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  // Keep the frame's shape: as large as fits, centred.
  const float scale = std::min(static_cast<float>(viewportWidth) / static_cast<float>(frame.width),
                               static_cast<float>(viewportHeight) / static_cast<float>(frame.height));
  // A 320 x 180 frame in a 1280 x 800 viewport gets scale min(4, 4.44) = 4, so 1280 x 720 at x 0,
  // y 40, with black bars above and below. The lower bound of 1 keeps a very thin frame from
  // rounding away to nothing.
  const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(frame.width) * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(frame.height) * scale)));
  const int x = (viewportWidth - w) / 2, y = (viewportHeight - h) / 2;
  glBlitFramebuffer(0, 0, frame.width, frame.height, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlBackend::Draw(const RenderFrame& frame, int viewportWidth, int viewportHeight) {
  ++frame_;
  drawCalls_ = 0;
  if (lost_) return;
  const int width = std::max(1, frame.width), height = std::max(1, frame.height);
  // Drawn to the viewport, the frame takes its pixels: the same picture, in more of them.
  const bool toViewport = drawToViewport_ && viewportWidth > 0 && viewportHeight > 0;
  EnsureTarget(toViewport ? viewportWidth : width, toViewport ? viewportHeight : height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, targetWidth_, targetHeight_);
  glDisable(GL_SCISSOR_TEST);
  // glClear obeys the depth mask: were it left off by earlier drawing, the old depths would
  // survive.
  glDepthMask(GL_TRUE);
  glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (frame.atlas != nullptr && (!frame.world.batches.empty() || !frame.screen.batches.empty()))
    SyncAtlas(*frame.atlas);
  DrawSky(frame);
  DrawMeshes(frame);
  if (frame.hasCamera) DrawQuads(frame, frame.world, frame.projection * frame.view, true);
  // Spans the frame's size, not the target's, so screen quads keep their layout in a larger
  // target: a 320 wide frame on 1280 pixels draws one unit as 4 pixels. The origin is at the
  // bottom left, y up.
  const Mat4 pixels =
      glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -10000.0f, 10000.0f);
  DrawQuads(frame, frame.screen, pixels, false);

  Present(frame, viewportWidth, viewportHeight);
  glUseProgram(0);
  Collect();
  drawn_ = true;
}

std::optional<Sprite> GlBackend::ReadPixels() {
  if (!drawn_) return std::nullopt;
  Sprite s;
  s.name = "frame";
  // The size is the target's, which is the viewport's and not the frame's when drawing to the
  // viewport.
  s.width = targetWidth_;
  s.height = targetHeight_;
  const std::size_t row = static_cast<std::size_t>(s.width) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(s.height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  s.rgba.resize(bottomUp.size());
  // GL returns the bottom row first and the sprite starts at the top: with a height of 3, row 0
  // comes from row 2.
  for (int y = 0; y < s.height; ++y) {
    std::memcpy(&s.rgba[static_cast<std::size_t>(y) * row],
                &bottomUp[static_cast<std::size_t>(s.height - 1 - y) * row], row);
  }
  // A screenshot is of an opaque screen, whatever alpha the surfaces left behind.
  for (std::size_t i = 3; i < s.rgba.size(); i += 4)
    s.rgba[i] = 255;
  return s;
}

}  // namespace engine

// The GL backend's passes over a frame: the sky, the meshes (with their outlines), and the quads
// of the world and of the screen.

#include <epoxy/gl.h>

#include <cstring>
#include <vector>

#include "engine/render/GlBackend.h"
#include "engine/render/GlPrograms.h"

namespace engine {

namespace {

// Sends the colour without its alpha. The program that owns the location must already be in use.
void SetColor3(int location, const Color& c) {
  glUniform3f(location, c.r, c.g, c.b);
}

}  // namespace

// Fills the target with a vertical gradient, with depth neither tested nor written, so the sky
// cannot hide what is drawn after it. It must come before the meshes, or it would paint over them.
void GlBackend::DrawSky(const RenderFrame& frame) {
  if (!frame.hasSky) return;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glUseProgram(programs_.sky.id);
  glUniform4f(programs_.sky.Uniform("uBottom"), frame.skyBottom.r, frame.skyBottom.g, frame.skyBottom.b,
              1.0f);
  glUniform4f(programs_.sky.Uniform("uTop"), frame.skyTop.r, frame.skyTop.g, frame.skyTop.b, 1.0f);
  // The shader measures in the target's pixels, so it needs the target's height and not the
  // window's.
  glUniform1f(programs_.sky.Uniform("uHeight"), static_cast<float>(targetHeight_));
  // The core profile will not draw without a vertex array bound, even though the sky's three
  // corners come from gl_VertexID alone.
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
}

// Works in two rounds over the batches: the first packs the instances into one buffer, the second
// draws each batch from its part. Without a camera there is no matrix to draw with, so nothing
// happens.
void GlBackend::DrawMeshes(const RenderFrame& frame) {
  if (frame.meshes.empty() || !frame.hasCamera) return;
  // All instances of the frame in one buffer; each batch points its attributes at its part.
  std::size_t total = 0;
  for (const MeshBatch& b : frame.meshes)
    total += b.instances.size();
  instanceData_.resize(total * InstanceFloats);
  std::vector<std::size_t> firstInstance;
  firstInstance.reserve(frame.meshes.size());
  std::size_t at = 0;
  for (const MeshBatch& b : frame.meshes) {
    // Batches without instances get an entry too, so the index stays that of the batch: sizes 3, 0
    // and 2 give starts 0, 3 and 3.
    firstInstance.push_back(at);
    for (const MeshInstance& i : b.instances) {
      float* d = &instanceData_[at * InstanceFloats];
      std::memcpy(d, &i.model[0][0], 16 * sizeof(float));
      const Color* colors[3] = {&i.color, &i.dimColor, &i.outlineColor};
      for (int k = 0; k < 3; ++k) {
        // The three colours take floats 16 to 19, 20 to 23 and 24 to 27, after the matrix in 0 to
        // 15. The order must be that of aColor, aDim and aOutline in the shader.
        d[16 + k * 4] = colors[k]->r, d[17 + k * 4] = colors[k]->g, d[18 + k * 4] = colors[k]->b,
                   d[19 + k * 4] = colors[k]->a;
      }
      d[28] = i.outlineWidth, d[29] = 0, d[30] = 0, d[31] = 0;
      ++at;
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Asking for new storage before filling it lets the driver keep the old one for draws still
  // reading it, instead of waiting for them.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)),
                  instanceData_.data());

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: alpha 0.5 over 1 gives 0.5 +
  // 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);  // clockwise front faces, left-handed world

  GlProgram& p = programs_.mesh;
  glUseProgram(p.id);
  const Mat4 viewProjection = frame.projection * frame.view;
  glUniformMatrix4fv(p.Uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
  glUniform3f(p.Uniform("uLightDirection"), frame.lightDirection.x, frame.lightDirection.y,
              frame.lightDirection.z);
  SetColor3(p.Uniform("uLightColor"), frame.lightColor);
  SetColor3(p.Uniform("uAmbient"), frame.ambient);
  glUniform3f(p.Uniform("uCamera"), frame.cameraPosition.x, frame.cameraPosition.y, frame.cameraPosition.z);
  glUniform1f(p.Uniform("uFog"), frame.fog ? 1.0f : 0.0f);
  SetColor3(p.Uniform("uFogColor"), frame.fogColor);
  glUniform2f(p.Uniform("uFogRange"), frame.fogStart, frame.fogEnd);
  glUniform1i(p.Uniform("uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  const int shading = p.Uniform("uShading");
  const int outlinePass = p.Uniform("uOutlinePass");
  const int hasTexture = p.Uniform("uHasTexture");

  for (std::size_t bi = 0; bi < frame.meshes.size(); ++bi) {
    const MeshBatch& b = frame.meshes[bi];
    if (!b.mesh || b.instances.empty()) continue;
    // An upload in MeshFor binds its own buffer and ends with no vertex array bound, so the
    // bindings for the draw must come after this call.
    GpuMesh& g = MeshFor(b.mesh);
    const SubMesh sm = b.submesh < b.mesh->submeshCount() ? b.mesh->submesh(b.submesh) : SubMesh{};
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // OpenGL 3.3 has no first-instance argument, so the attribute pointers are moved instead. With
    // first = 3 the matrix starts at byte 3 * 32 * 4 = 384 and the colour, a = 4, at byte 448.
    auto pointInstances = [&](std::size_t first) {
      const GLsizei stride = InstanceFloats * sizeof(float);
      for (GLuint a = 0; a < 8; ++a) {
        glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride,
                              GlOffset((first * InstanceFloats + std::size_t{a} * 4) * sizeof(float)));
      }
    };
    pointInstances(firstInstance[bi]);
    // The numbers are those uShading is tested against in the fragment shader. A kind that is
    // neither Toon nor Unlit is drawn lit.
    glUniform1i(shading, b.shader == ShaderKind::Toon ? 0 : b.shader == ShaderKind::Unlit ? 2 : 1);
    glUniform1f(outlinePass, 0.0f);
    glUniform1f(hasTexture, b.texture ? 1.0f : 0.0f);
    glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
    glCullFace(GL_BACK);
    const auto count = static_cast<GLsizei>(sm.indexCount);
    const void* indices = GlOffset(sm.indexStart * sizeof(std::uint32_t));
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, indices,
                            static_cast<GLsizei>(b.instances.size()));
    ++drawCalls_;
    if (b.outlined) {
      // Inverted hull: the back faces, pushed out along the normals, of the outlined instances
      // (the Renderer puts them last in the batch).
      std::size_t firstOutlined = 0;
      // Skips the leading instances without an outline: widths 0, 0, 0.1 give a start of 2 and one
      // instance drawn. The count runs to the batch's end, so this relies on the outlined ones
      // being last.
      while (firstOutlined < b.instances.size() && b.instances[firstOutlined].outlineWidth <= 0.0f)
        ++firstOutlined;
      pointInstances(firstInstance[bi] + firstOutlined);
      glUniform1f(outlinePass, 1.0f);
      glCullFace(GL_FRONT);
      glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, indices,
                              static_cast<GLsizei>(b.instances.size() - firstOutlined));
      ++drawCalls_;
    }
  }
  glCullFace(GL_BACK);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

// Draws a quad list in its batches' order. World quads are tested against the depth the meshes
// left, so they must come after them; screen quads ignore depth and fog.
void GlBackend::DrawQuads(const RenderFrame& frame, const QuadList& quads, const Mat4& matrix, bool world) {
  if (quads.batches.empty()) return;
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  const auto bytes = static_cast<GLsizeiptr>(quads.vertices.size() * sizeof(QuadVertex));
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, quads.vertices.data());
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  if (world) {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);  // labels and particles do not hide each other
  } else {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
  }
  GlProgram& p = programs_.quad;
  glUseProgram(p.id);
  glUniformMatrix4fv(p.Uniform("uMatrix"), 1, GL_FALSE, &matrix[0][0]);
  glUniform1i(p.Uniform("uTexture"), 0);
  glUniform3f(p.Uniform("uCamera"), frame.cameraPosition.x, frame.cameraPosition.y, frame.cameraPosition.z);
  glUniform1f(p.Uniform("uFog"), world && frame.fog ? 1.0f : 0.0f);
  SetColor3(p.Uniform("uFogColor"), frame.fogColor);
  glUniform2f(p.Uniform("uFogRange"), frame.fogStart, frame.fogEnd);
  glActiveTexture(GL_TEXTURE0);
  for (const QuadBatch& b : quads.batches) {
    const auto page = static_cast<std::size_t>(b.page);
    // A page the atlas does not have falls back to white. A negative page becomes a huge value in
    // the cast above, so this one test catches it as well.
    glBindTexture(GL_TEXTURE_2D, page < pages_.size() ? pages_[page].texture : whiteTexture_);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex), static_cast<GLsizei>(b.vertexCount));
    ++drawCalls_;
  }
  // Clearing the depth buffer obeys this mask, so leaving it off would stop a later clear from
  // working.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace engine

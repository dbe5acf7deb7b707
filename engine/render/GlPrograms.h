#pragma once

// The GL backend's programs (the meshes, the sky, the quads of text, images and particles) and
// the vertex layouts they read. Their sources keep to what OpenGL 3.3 core and OpenGL ES 3.0 (WebGL
// 2) both compile; the version line is the current context's.

#include <cstddef>
#include <functional>
#include <map>
#include <string>

namespace engine {

// A linked program and the locations of its uniforms, looked up once each.
struct GlProgram {
  unsigned id = 0;
  std::map<std::string, int, std::less<>> uniforms;
  int Uniform(const char* name);
};

struct GlPrograms {
  GlProgram mesh, sky, quad;
};

// Compiles and links the three in the current context; raises Error naming the one that fails.
GlPrograms BuildGlPrograms();
void DeleteGlPrograms(GlPrograms& programs);

// A mesh's vertex: position, normal, uv.
constexpr int VertexFloats = 8;
// An instance's attributes: the model matrix (4 columns), colour, dim colour, outline colour,
// parameters (outline width).
constexpr int InstanceFloats = 32;
// A quad's vertex: position, uv, colour, mode.
constexpr int QuadFloats = 10;

// OpenGL takes offsets into the bound buffer as pointers.
inline const void* GlOffset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace engine

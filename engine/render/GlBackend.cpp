/*
 * Draws a RenderFrame with OpenGL into an off-screen target, then copies that to the default
 * framebuffer with its shape kept. Draw runs the steps in order: size and clear the target, bring
 * the atlas pages up to date, sky, meshes, world quads, screen quads, copy, release of old
 * resources. Meshes and their textures are uploaded on first use and cached with the number of the
 * frame that last drew them. The steps share one GL state, so their order matters: culling, for
 * one, is on only within the mesh step. The GL context must be current from construction to
 * destruction.
 */
#include "engine/render/GlBackend.h"

#include <epoxy/gl.h>
#include <cmath>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/Errors.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/QuadAtlas.h"

namespace engine {

namespace {

// Frames a mesh or texture may go undrawn before its GPU copy is released.
constexpr std::uint64_t KeepFrames = 120;

// Instance attributes: the model matrix (4 columns), colour, dim colour, outline colour,
// parameters (outline width).
constexpr int InstanceFloats = 32;
constexpr int VertexFloats = 8;  // position, normal, uv
constexpr int QuadFloats = 10;   // position, uv, colour, mode

// Serves both mesh passes. The normal goes through the inverse transpose of the model matrix,
// which keeps it perpendicular to the surface under uneven scale. The outline pass moves the
// vertex along that unit normal after the model transform, so the outline width is in world units
// and does not grow with the object's scale.
const char* const MeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aDim;
layout(location = 9) in vec4 aOutline;
layout(location = 10) in vec4 aParams;
uniform mat4 uViewProjection;
uniform float uOutlinePass;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out vec4 vDim;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec3 n = normalize(transpose(inverse(mat3(model))) * aNormal);
  vec4 world = model * vec4(aPosition, 1.0);
  if (uOutlinePass > 0.5) world.xyz += n * aParams.x;
  vNormal = n;
  vWorld = world.xyz;
  vUv = aUv;
  vColor = uOutlinePass > 0.5 ? aOutline : aColor;
  vDim = aDim;
  gl_Position = uViewProjection * world;
}
)";

// uLightDirection is the way the light travels, so it is negated to get the cosine to the light.
// Toon shading switches from the dim to the full colour within 0.03 either side of a cosine of 0,
// which leaves a narrow soft edge. Texture v is flipped because row 0 of a texture is the image's
// top, while mesh uvs count from the bottom. Fog keeps the full colour up to uFogRange.x and none
// beyond uFogRange.y: with a range of 10 to 50, a distance of 30 gives half.
const char* const MeshFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in vec4 vDim;
uniform int uShading;  // 0 toon, 1 lit, 2 unlit
uniform float uOutlinePass;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamera;
uniform float uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform sampler2D uTexture;
uniform float uHasTexture;
out vec4 fragColor;
void main() {
  vec4 c;
  if (uOutlinePass > 0.5) {
    c = vColor;
  } else {
    vec4 tex = uHasTexture > 0.5 ? texture(uTexture, vec2(vUv.x, 1.0 - vUv.y)) : vec4(1.0);
    float ndl = dot(normalize(vNormal), -uLightDirection);
    if (uShading == 0) {
      c = mix(vDim, vColor, smoothstep(-0.03, 0.03, ndl)) * tex;
    } else if (uShading == 1) {
      c = vec4(vColor.rgb * (uAmbient + uLightColor * max(ndl, 0.0)), vColor.a) * tex;
    } else {
      c = vColor * tex;
    }
  }
  if (uFog > 0.5) {
    float d = length(vWorld - uCamera);
    float f = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 1e-5), 0.0, 1.0);
    c.rgb = mix(uFogColor, c.rgb, f);
  }
  fragColor = c;
}
)";

// One triangle that covers the screen, made from the vertex number alone: (-1, -1), (3, -1) and
// (-1, 3). It needs no vertex buffer, and the parts outside the clip square are cut off.
const char* const SkyVertex = R"(
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Pixel centres lie at half coordinates, so the lowest row gives exactly 0 and the highest exactly
// 1: with a height of 720, (719.5 - 0.5) / 719 = 1. The inner max keeps a target one pixel high
// from dividing by zero.
const char* const SkyFragment = R"(
uniform vec4 uBottom;
uniform vec4 uTop;
uniform float uHeight;
out vec4 fragColor;
void main() {
  float t = clamp((gl_FragCoord.y - 0.5) / max(uHeight - 1.0, 1.0), 0.0, 1.0);
  fragColor = vec4(mix(uBottom.rgb, uTop.rgb, t), 1.0);
}
)";

// Positions arrive already in world units or in screen pixels; uMatrix alone tells the two apart.
// vWorld is passed on for the fog distance.
const char* const QuadVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform mat4 uMatrix;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
  vWorld = aPosition;
  vUv = aUv;
  vColor = aColor;
  vMode = aMode;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

const char* const QuadFragmentShader = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uTexture;
uniform vec3 uCamera;
uniform float uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
  vec4 c;
  if (vMode < 0.5) {
    c = texture(uTexture, vUv) * vColor;
  } else {
    // Distance-field text: the edge at 0.5, antialiased over about a screen pixel. The fields are
    // made for one size and drawn at every size, always from the full-size level.
    float d = textureLod(uTexture, vUv, 0.0).r;
    float w = max(fwidth(d) * 0.75, 1e-3);
    float edge = vMode > 1.5 ? 0.42 : 0.5;
    c = vec4(vColor.rgb, vColor.a * smoothstep(edge - w, edge + w, d));
  }
  if (c.a <= 0.0) discard;
  if (uFog > 0.5) {
    float dist = length(vWorld - uCamera);
    float f = clamp((uFogRange.y - dist) / max(uFogRange.y - uFogRange.x, 1e-5), 0.0, 1.0);
    c.rgb = mix(uFogColor, c.rgb, f);
  }
  fragColor = c;
}
)";

// GLSL wants the version line before anything else, so the bodies above leave it out and it is put
// in front here. OpenGL ES has no default float precision in fragment shaders, hence the precision
// lines.
std::string Header() {
  return epoxy_is_desktop_gl() ? "#version 330 core\n"
                               : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

// Returns a shader the caller must delete. On failure the shader is deleted here and the driver's
// log goes into the Error, after the name given in what.
unsigned Compile(GLenum kind, const char* body, const char* what) {
  const std::string source = Header() + body;
  const char* text = source.c_str();
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw Error(std::string("render: the ") + what + " shader does not compile: " + log);
  }
  return s;
}

// Attribute locations are fixed by the layout qualifiers in the sources, so nothing has to be
// bound before linking.
unsigned Link(const char* vertex, const char* fragment, const char* what) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, what);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, what);
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only marked for deletion; GL frees it along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    glDeleteProgram(p);
    throw Error(std::string("render: the ") + what + " shader does not link: " + log);
  }
  return p;
}

void SetColor3(int location, const Color& c) {
  glUniform3f(location, c.r, c.g, c.b);
}

const void* Offset(std::size_t bytes) {
  // OpenGL takes offsets into the bound buffer as pointers.
  return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

// A source's texels, rows from the top, four channels; empty for a freed sprite. White where a
// sprite's pixels do not match its size, as a texture that cannot be made draws white.
struct Texels {
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
};
// The size of the result may be smaller than the entry's for a font, and equals it otherwise. An
// empty result tells Upload to leave the slot alone.
Texels SourceTexels(const QuadAtlas::Entry& e) {
  using Kind = QuadAtlas::Entry::Kind;
  Texels t;
  if (e.kind == Kind::Font) {
    // The region holds the atlas as it was when placed; glyphs beyond it are not drawn this frame.
    if (e.font == nullptr) return t;
    t.width = std::min(e.width, e.font->width());
    t.height = std::min(e.height, e.font->height());
    t.rgba.resize(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4);
    const std::vector<std::uint8_t>& field = e.font->pixels();
    for (int y = 0; y < t.height; ++y) {
      for (int x = 0; x < t.width; ++x) {
        // Steps by the atlas's own width, which may differ from the width being copied.
        const std::uint8_t v = field[static_cast<std::size_t>(y) * static_cast<std::size_t>(e.font->width()) +
                                     static_cast<std::size_t>(x)];
        std::uint8_t* p = &t.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) +
                                   static_cast<std::size_t>(x)) *
                                  4];
        // The quad shader reads the distance from red; the other channels carry the same value.
        p[0] = p[1] = p[2] = p[3] = v;
      }
    }
    return t;
  }
  t.width = e.width;
  t.height = e.height;
  const std::size_t size = static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4;
  if (e.kind == Kind::Sprite) {
    // The entry holds the sprite weakly; the lock keeps it alive while its pixels are copied.
    const std::shared_ptr<const Sprite> sprite = e.sprite.lock();
    if (!sprite) return {};
    const std::vector<std::uint8_t>& pixels = sprite->pixels();  // decoded here, the first time it is drawn
    if (pixels.size() == size) {
      t.rgba = pixels;
      return t;
    }
  }
  // Reached by sprites whose pixels do not fit their size and by entries that are neither font nor
  // sprite.
  t.rgba.assign(size, 255);
  return t;
}

// The next smaller level, as OpenGL makes it: each texel the mean of the two by two it covers
// (of what there is, along an odd side).
Texels HalfSize(const Texels& from) {
  Texels t;
  t.width = std::max(1, from.width / 2);
  t.height = std::max(1, from.height / 2);
  t.rgba.resize(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4);
  // Clamping matters when a side is down to one texel: 2 * x + 1 would lie outside, so the same
  // texel is counted twice and the mean stays right.
  const auto at = [&](int x, int y, std::size_t c) {
    return static_cast<unsigned>(from.rgba[(static_cast<std::size_t>(std::min(y, from.height - 1)) *
                                                static_cast<std::size_t>(from.width) +
                                            static_cast<std::size_t>(std::min(x, from.width - 1))) *
                                               4 +
                                           c]);
  };
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) {
      for (std::size_t c = 0; c < 4; ++c) {
        // Four bytes add up to at most 1020, so the sum needs the wider type. The + 2 below rounds
        // to nearest: a sum of 10 gives 12 / 4 = 3, where plain division would give 2.
        const unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                             at(2 * x + 1, 2 * y + 1, c);
        t.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) +
                static_cast<std::size_t>(x)) *
                   4 +
               c] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
  return t;
}

// A slot of `width` × `height` with the texels `border` in from its top left and their edge
// repeated outwards to fill it, which is how a texture of their own clamps at its edges.
std::vector<std::uint8_t> Extruded(const Texels& t, int width, int height, int border) {
  // With a border of 4 and texels 10 wide, columns 0 to 4 of the slot repeat texel 0, columns 5 to
  // 12 hold texels 1 to 8, and column 13 onwards repeats texel 9. The texels must not be empty, or
  // the clamp below would have its bounds reversed.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    const auto sy = static_cast<std::size_t>(std::clamp(y - border, 0, t.height - 1));
    for (int x = 0; x < width; ++x) {
      const auto sx = static_cast<std::size_t>(std::clamp(x - border, 0, t.width - 1));
      std::memcpy(
          &out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
               4],
          &t.rgba[(sy * static_cast<std::size_t>(t.width) + sx) * 4], 4);
    }
  }
  return out;
}

}  // namespace

// Looks a location up once per program and name. A name the linked program does not have gives -1,
// which is cached too; GL silently ignores a uniform set at -1.
int GlBackend::Program::Uniform(const char* name) {
  auto it = uniforms.find(name);
  if (it != uniforms.end()) return it->second;
  const int location = glGetUniformLocation(id, name);
  uniforms.emplace(name, location);
  return location;
}

GlBackend::GlBackend() {
  const int version = epoxy_gl_version();
  // epoxy_gl_version packs the version as major x 10 + minor, so 33 is 3.3 and 30 is 3.0. This
  // check comes before any shader is compiled, so an old context gets a clear message and not a
  // compile error.
  if (version < (epoxy_is_desktop_gl() ? 33 : 30)) {
    throw Error("render: OpenGL 3.3 core or OpenGL ES 3.0 is needed; this context has " +
                std::to_string(version / 10) + "." + std::to_string(version % 10));
  }
  meshProgram_.id = Link(MeshVertex, MeshFragment, "mesh");
  skyProgram_.id = Link(SkyVertex, SkyFragment, "sky");
  quadProgram_.id = Link(QuadVertexShader, QuadFragmentShader, "quad");
  // The sky has no vertex attributes, but a core profile still refuses to draw without a vertex
  // array bound.
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceVbo_);

  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadVbo_);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  // glVertexAttribPointer records the buffer bound at that moment, so quadVbo_ must be bound
  // first. DrawQuads later refills the same buffer, and these pointers stay valid.
  const GLsizei stride = QuadFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(5 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, Offset(9 * sizeof(float)));
  glBindVertexArray(0);

  // A single white texel leaves the vertex colour unchanged when multiplied, so untextured and
  // unusable sources go through the same shaders as textured ones.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter needs mipmaps, and a texture without them counts as incomplete;
  // GL_NEAREST needs none.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The attribute offsets above assume tightly packed floats; padding or a new field in QuadVertex
  // stops the build here.
  static_assert(sizeof(QuadVertex) == QuadFloats * sizeof(float));
}

GlBackend::~GlBackend() {
  {
    // Deleting GL names needs the context they were made in, so the backend must go before its
    // context does.
    for (auto& [id, m] : meshes_) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [p, t] : textures_)
      glDeleteTextures(1, &t.texture);
    glDeleteProgram(meshProgram_.id);
    glDeleteProgram(skyProgram_.id);
    glDeleteProgram(quadProgram_.id);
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

// Keeps the target while the size stays the same, so a steady frame size costs nothing here. A
// change of size keeps the GL names and only gives them new storage.
void GlBackend::EnsureTarget(int width, int height) {
  if (fbo_ && width == targetWidth_ && height == targetHeight_) return;
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &colorTexture_);
    glGenRenderbuffers(1, &depthBuffer_);
  }
  glBindTexture(GL_TEXTURE_2D, colorTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The target has no mipmaps, so its minifying filter must be one that does not use them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
  // Depth and stencil share one buffer, attached below at the combined attachment point.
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

// Returns the GPU copy of a mesh, uploading it when it is new or when the mesh's version has moved
// on. The mesh must not be null. The copy is found by the mesh's id, and its buffers are reused
// for a new version, so an edited mesh costs an upload but no new GL objects.
GlBackend::GpuMesh& GlBackend::MeshFor(const std::shared_ptr<const Mesh>& mesh) {
  GpuMesh& g = meshes_[mesh->id()];
  // Stamped before the early return, so that a mesh drawn unchanged for a long time is not
  // released by Collect.
  g.lastFrame = frame_;
  if (g.vao != 0 && g.version == mesh->version()) return g;
  if (g.vao == 0) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  g.mesh = mesh;
  g.version = mesh->version();
  ++meshUploads_;

  const Mesh* source = mesh.get();
  Mesh withNormals;
  // Normals that do not match the positions in number are worked out on a copy, since the mesh is
  // shared and const. The copy is made once per upload, not per frame.
  if (source->normals.size() != source->positions.size()) {
    withNormals = *source;
    withNormals.RecalculateNormals();
    source = &withNormals;
  }
  const std::size_t n = source->positions.size();
  std::vector<float> vertices(n * VertexFloats);
  // Uvs are used when there is exactly one per vertex; otherwise they are all zero, and a texture
  // then shows a single texel.
  const bool hasUv = source->uvs.size() == n;
  for (std::size_t i = 0; i < n; ++i) {
    float* v = &vertices[i * VertexFloats];
    const Vec3 p = source->positions[i], nn = source->normals[i];
    const Vec2 uv = hasUv ? source->uvs[i] : Vec2(0.0f);
    v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = nn.x, v[4] = nn.y, v[5] = nn.z, v[6] = uv.x, v[7] = uv.y;
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
               GL_STATIC_DRAW);
  // The element buffer binding belongs to the vertex array, so this must come after g.vao is
  // bound; the draw then finds the indices without binding them again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(source->triangles.size() * sizeof(std::uint32_t)),
               source->triangles.data(), GL_STATIC_DRAW);
  const GLsizei stride = VertexFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(6 * sizeof(float)));
  // The instance attributes point into the per-frame instance buffer; set at each draw.
  for (GLuint a = 3; a <= 10; ++a) {
    glEnableVertexAttribArray(a);
    // A divisor of 1 moves the attribute on once per instance, not once per vertex.
    glVertexAttribDivisor(a, 1);
  }
  // Unbound so that a later element buffer binding does not change this mesh's vertex array.
  glBindVertexArray(0);
  return g;
}

// Returns the texture for a mesh's sprite, or the white one when the sprite is null, has no area
// or has pixels that do not match its size. The result belongs to the backend and must not be
// deleted by the caller.
unsigned GlBackend::TextureFor(const std::shared_ptr<const Sprite>& sprite) {
  if (!sprite || sprite->width <= 0 || sprite->height <= 0) return whiteTexture_;
  GpuTexture& t = textures_[sprite.get()];
  t.lastFrame = frame_;
  // The key is an address, which a new sprite can take over after the old one is freed. The weak
  // pointer tells them apart: it has expired for the old sprite, so the new one is uploaded into
  // the same texture name.
  if (t.texture != 0 && !t.sprite.expired() && t.sprite.lock() == sprite) return t.texture;
  const std::vector<std::uint8_t>& pixels = sprite->pixels();  // decoded here, the first time it is drawn
  // The entry's weak pointer has expired or was never set on this path, so Collect drops the entry
  // at the end of the frame.
  if (pixels.size() != static_cast<std::size_t>(sprite->width) * static_cast<std::size_t>(sprite->height) * 4)
    return whiteTexture_;
  if (t.texture == 0) glGenTextures(1, &t.texture);
  t.sprite = sprite;
  glBindTexture(GL_TEXTURE_2D, t.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows from the top, as stored: texture row 0 is the image's top, so v runs downwards.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.data());
  // The minifying filter below blends between levels and needs the whole chain. This has to follow
  // the upload, because the levels are computed from level 0.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t.texture;
}

// Makes the GPU pages match the atlas: first the page textures, then the entries whose contents
// are new or changed. It must run before the quads of the frame are drawn, since DrawQuads only
// binds what is here.
void GlBackend::SyncAtlas(const QuadAtlas& atlas) {
  const std::vector<QuadAtlas::Page>& pages = atlas.pages();
  // Textures of pages that are gone are deleted before the resize, which would lose their names.
  for (std::size_t i = pages.size(); i < pages_.size(); ++i)
    glDeleteTextures(1, &pages_[i].texture);
  pages_.resize(pages.size());
  // Marks pages that get new storage. That storage starts with undefined contents, so the entries
  // on it must be uploaded again even if their version is unchanged.
  std::vector<bool> fresh(pages.size(), false);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    GpuPage& g = pages_[i];
    if (g.texture != 0 && g.width == pages[i].width && g.height == pages[i].height) continue;
    if (g.texture == 0) glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    for (int level = 0; level < QuadAtlas::MipLevels; ++level) {
      glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, std::max(1, pages[i].width >> level),
                   std::max(1, pages[i].height >> level), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // The pages have fewer levels than a full chain down to 1 x 1; without this limit the texture
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, QuadAtlas::MipLevels - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.width = pages[i].width;
    g.height = pages[i].height;
    fresh[i] = true;
  }
  // The record of uploads is built anew each time, so serials that are no longer live drop out of
  // it without a separate clean-up.
  std::unordered_map<std::uint64_t, std::uint64_t> now;
  now.reserve(atlas.entries().size());
  for (const QuadAtlas::Entry& e : atlas.entries()) {
    if (!e.live || (e.kind == QuadAtlas::Entry::Kind::Sprite && e.sprite.expired())) continue;
    // A font's version rises as glyphs are added: uploaded at 5 and now at 6, its region is sent
    // again. Sprites keep 0 and so go up once per serial and page texture.
    const std::uint64_t version = e.kind == QuadAtlas::Entry::Kind::Font ? e.font->version() : 0;
    auto it = uploaded_.find(e.serial);
    if (it == uploaded_.end() || it->second != version || fresh[static_cast<std::size_t>(e.page)]) Upload(e);
    now.emplace(e.serial, version);
  }
  uploaded_.swap(now);
}

// Writes one entry into its slot, border included, at each level it uses. The page texture must
// already have storage, as only part of it is replaced.
void GlBackend::Upload(const QuadAtlas::Entry& e) {
  Texels texels = SourceTexels(e);
  if (texels.rgba.empty()) return;
  glBindTexture(GL_TEXTURE_2D, pages_[static_cast<std::size_t>(e.page)].texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Each level from the source's own smaller level, its edge repeated at that level, so that the
  // source filters as a texture of its own would. Text is drawn from the full-size level alone.
  const int levels = e.kind == QuadAtlas::Entry::Kind::Font ? 1 : QuadAtlas::MipLevels;
  for (int k = 0;; ++k) {
    // Position, size and border are halved together with the texels. A slot at x = 64 that is 32
    // wide sits at x = 16 and is 8 wide on level 2.
    const int w = e.slotWidth() >> k, h = e.slotHeight() >> k;
    const std::vector<std::uint8_t> slot = Extruded(texels, w, h, QuadAtlas::Border >> k);
    glTexSubImage2D(GL_TEXTURE_2D, k, e.slotX() >> k, e.slotY() >> k, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                    slot.data());
    // Checked before halving, so no level is computed that would not be uploaded.
    if (k + 1 == levels) break;
    texels = HalfSize(texels);
  }
  ++atlasUploads_;
}

// Fills the whole target, so it has to come before the meshes. Depth is neither tested nor
// written, which leaves the cleared depth for the meshes to draw over it.
void GlBackend::DrawSky(const RenderFrame& frame) {
  if (!frame.hasSky) return;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glUseProgram(skyProgram_.id);
  glUniform4f(skyProgram_.Uniform("uBottom"), frame.skyBottom.r, frame.skyBottom.g, frame.skyBottom.b, 1.0f);
  glUniform4f(skyProgram_.Uniform("uTop"), frame.skyTop.r, frame.skyTop.g, frame.skyTop.b, 1.0f);
  glUniform1f(skyProgram_.Uniform("uHeight"), static_cast<float>(frame.height));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
}

// Sends the instances of the frame in one upload, then draws batch by batch, with a second pass
// for outlined batches. Without a camera there is no view to draw from, and nothing happens.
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
    // Noted for each batch, even one skipped below, so that this list and frame.meshes share their
    // indices.
    firstInstance.push_back(at);
    for (const MeshInstance& i : b.instances) {
      float* d = &instanceData_[at * InstanceFloats];
      std::memcpy(d, &i.model[0][0], 16 * sizeof(float));
      const Color* colors[3] = {&i.color, &i.dimColor, &i.outlineColor};
      for (int k = 0; k < 3; ++k) {
        // Fills floats 16 to 27: colour at 16, dim colour at 20, outline colour at 24.
        d[16 + k * 4] = colors[k]->r, d[17 + k * 4] = colors[k]->g, d[18 + k * 4] = colors[k]->b,
                   d[19 + k * 4] = colors[k]->a;
      }
      // The width is the only parameter in use; the zeros fill the last vec4 up to the 32 floats
      // of an instance.
      d[28] = i.outlineWidth, d[29] = 0, d[30] = 0, d[31] = 0;
      ++at;
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Allocating without data first lets the driver hand out fresh storage, so the upload need not
  // wait for the last frame's draws to finish with the old one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)),
                  instanceData_.data());

  glEnable(GL_DEPTH_TEST);
  // Equal depth passes, so a surface drawn again in the same place is not lost.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: a source alpha of 0.5 over 1
  // gives 0.5 + 1 x 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);  // clockwise front faces, left-handed world

  Program& p = meshProgram_;
  glUseProgram(p.id);
  // Column vectors: the view is applied first, then the projection. Both this matrix and the
  // instance matrices are stored by column, so GL is told not to transpose.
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
    // Skipped batches still own their part of the instance buffer, so the offsets of the later
    // ones hold.
    if (!b.mesh || b.instances.empty()) continue;
    GpuMesh& g = MeshFor(b.mesh);
    // A submesh index past the end falls back to a default SubMesh instead of reading outside the
    // mesh.
    const SubMesh sm = b.submesh < b.mesh->submeshCount() ? b.mesh->submesh(b.submesh) : SubMesh{};
    glBindVertexArray(g.vao);
    // MeshFor may have left the mesh's own vertex buffer bound; the pointers set next must refer
    // to the instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    auto pointInstances = [&](std::size_t first) {
      const GLsizei stride = InstanceFloats * sizeof(float);
      for (GLuint a = 0; a < 8; ++a) {
        // Attributes 3 to 6 are the matrix columns, 7 to 10 the colours and parameters. For first
        // = 2 and a = 4 the offset is (2 x 32 + 16) x 4 = 320 bytes, the colour of the third
        // instance.
        glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset((first * InstanceFloats + std::size_t{a} * 4) * sizeof(float)));
      }
    };
    pointInstances(firstInstance[bi]);
    // These numbers must agree with uShading in the fragment shader; kinds other than Toon and
    // Unlit are lit.
    glUniform1i(shading, b.shader == ShaderKind::Toon ? 0 : b.shader == ShaderKind::Unlit ? 2 : 1);
    glUniform1f(outlinePass, 0.0f);
    glUniform1f(hasTexture, b.texture ? 1.0f : 0.0f);
    glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
    glCullFace(GL_BACK);
    const auto count = static_cast<GLsizei>(sm.indexCount);
    // GL wants a byte offset, not an index: starting at index 300 means byte 1200.
    const void* indices = Offset(sm.indexStart * sizeof(std::uint32_t));
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, indices,
                            static_cast<GLsizei>(b.instances.size()));
    ++drawCalls_;
    if (b.outlined) {
      // Inverted hull: the back faces, pushed out along the normals, of the outlined instances
      // (the Renderer puts them last in the batch).
      std::size_t firstOutlined = 0;
      // This relies on the outlined instances being last. With widths 0, 0, 0.02, 0.02 it stops at
      // 2, and the second pass draws the last two.
      while (firstOutlined < b.instances.size() && b.instances[firstOutlined].outlineWidth <= 0.0f)
        ++firstOutlined;
      // OpenGL 3.3 and ES 3.0 have no draw call that starts at a later instance, so the pointers
      // are moved instead.
      pointInstances(firstInstance[bi] + firstOutlined);
      glUniform1f(outlinePass, 1.0f);
      // With the front faces culled, the enlarged shell stays behind the body already drawn and
      // shows only as a rim around it.
      glCullFace(GL_FRONT);
      glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, indices,
                              static_cast<GLsizei>(b.instances.size() - firstOutlined));
      ++drawCalls_;
    }
  }
  glCullFace(GL_BACK);
  // The quads and the next frame's sky are drawn without culling.
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

// Draws a quad list from one vertex buffer, a batch per run of vertices on the same page. World
// quads are tested against the meshes' depth and take fog; screen quads do neither. Batches are
// blended in list order, so later ones cover earlier ones.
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
  Program& p = quadProgram_;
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
    // A batch whose page has no texture here is drawn with white, so its vertex colour shows.
    glBindTexture(GL_TEXTURE_2D, page < pages_.size() ? pages_[page].texture : whiteTexture_);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex), static_cast<GLsizei>(b.vertexCount));
    ++drawCalls_;
  }
  // Depth writes are turned back on, because a depth clear obeys the mask as well.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

// Copies the off-screen target to the default framebuffer, scaled and centred. A viewport without
// area, as a minimised window may have, is skipped; the frame has still been drawn and can be read
// back.
void GlBackend::Present(const RenderFrame& frame, int viewportWidth, int viewportHeight) {
  if (viewportWidth <= 0 || viewportHeight <= 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The scissor would cut both the clear and the blit.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, viewportWidth, viewportHeight);
  glClearColor(0, 0, 0, 1);
  // Clears the whole viewport, which makes the bars beside the picture black.
  glClear(GL_COLOR_BUFFER_BIT);
  // Keep the frame's shape: as large as fits, centred.
  const float scale = std::min(static_cast<float>(viewportWidth) / static_cast<float>(frame.width),
                               static_cast<float>(viewportHeight) / static_cast<float>(frame.height));
  // A 1920 x 1080 frame in a 1600 x 1200 viewport has scale min(0.833, 1.111) = 0.833, so it
  // becomes 1600 x 900 and starts at y = 150. The lower bound of 1 keeps a very thin frame from
  // vanishing.
  const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(frame.width) * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(frame.height) * scale)));
  const int x = (viewportWidth - w) / 2, y = (viewportHeight - h) / 2;
  glBlitFramebuffer(0, 0, frame.width, frame.height, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Releases GPU copies whose source has been freed or which have not been drawn for more than
// KeepFrames frames. One that is needed again later is simply uploaded again by MeshFor or
// TextureFor.
void GlBackend::Collect() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // A mesh last drawn in frame 10 goes at the end of frame 131, when the difference first
    // exceeds 120.
    if (it->second.mesh.expired() || frame_ - it->second.lastFrame > KeepFrames) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.sprite.expired() || frame_ - it->second.lastFrame > KeepFrames) {
      glDeleteTextures(1, &it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlBackend::Draw(const RenderFrame& frame, int viewportWidth, int viewportHeight) {
  // Counted up before anything is drawn, so that whatever this frame uses carries its number when
  // Collect looks.
  ++frame_;
  drawCalls_ = 0;
  const int width = std::max(1, frame.width), height = std::max(1, frame.height);
  EnsureTarget(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  // Mask and scissor apply to glClear too, so they are reset first.
  glDepthMask(GL_TRUE);
  glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // The pages are only needed by quads; a frame without them leaves the uploads for a later one.
  if (frame.atlas != nullptr && (!frame.world.batches.empty() || !frame.screen.batches.empty()))
    SyncAtlas(*frame.atlas);
  DrawSky(frame);
  DrawMeshes(frame);
  if (frame.hasCamera) DrawQuads(frame, frame.world, frame.projection * frame.view, true);
  // One unit is one pixel, with (0, 0) at the bottom left and y upwards. The wide depth range
  // keeps quads from being clipped by their z.
  const Mat4 pixels =
      glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -10000.0f, 10000.0f);
  DrawQuads(frame, frame.screen, pixels, false);

  Present(frame, viewportWidth, viewportHeight);
  glUseProgram(0);
  // Comes last, when no draw of this frame still has to use the copies it may delete.
  Collect();
  drawn_ = true;
}

// Returns the last drawn frame at its own size, whatever the viewport was, because it reads the
// off-screen target. Before the first Draw there is no target and the result is empty.
std::optional<Sprite> GlBackend::ReadPixels() {
  if (!drawn_) return std::nullopt;
  Sprite s;
  s.name = "frame";
  s.width = targetWidth_;
  s.height = targetHeight_;
  const std::size_t row = static_cast<std::size_t>(s.width) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(s.height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  s.rgba.resize(bottomUp.size());
  for (int y = 0; y < s.height; ++y) {
    // GL returns the bottom row first and a Sprite stores the top row first. With a height of 3,
    // row 0 is taken from row 2 and row 2 from row 0.
    std::memcpy(&s.rgba[static_cast<std::size_t>(y) * row],
                &bottomUp[static_cast<std::size_t>(s.height - 1 - y) * row], row);
  }
  // A screenshot is of an opaque screen, whatever alpha the surfaces left behind.
  for (std::size_t i = 3; i < s.rgba.size(); i += 4)
    s.rgba[i] = 255;
  return s;
}

}  // namespace engine

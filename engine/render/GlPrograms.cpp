/*
 * Holds the GLSL of the mesh, sky and quad programs and turns it into linked programs for the
 * current context. Each body gets a version header at run time, is compiled, and is linked in
 * pairs; a failure raises Error with the driver's log. The draw passes then set uniforms by name
 * through a cache kept with each program. Attribute locations are fixed in the sources, so they
 * must agree with the vertex layouts the backend sets up.
 */
#include "engine/render/GlPrograms.h"

#include <epoxy/gl.h>

#include <string>

#include "engine/core/Errors.h"

namespace engine {

namespace {

// Normals go through the inverse transpose, which keeps them at right angles to the surface under
// uneven scaling; the model's 3x3 part must be invertible. The outline push comes after the model
// matrix, so its width is in world units and does not grow with the instance's scale.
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

// The v coordinate is flipped because texture row 0 is the image's top. Toon shading blends from
// dim to full colour as ndl goes from -0.03 to 0.03, a narrow soft edge. Fog keeps the colour up
// to the range's start and replaces it at its end: with range 10 to 30 and distance 20, f is 0.5.
// Outlines skip lighting and texture but are still fogged.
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

// The corners (-1,-1), (3,-1) and (-1,3) make one triangle that covers the whole view, so there is
// no diagonal seam and no vertex buffer.
const char* const SkyVertex = R"(
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Pixel centres lie at halves, so taking off 0.5 and dividing by height - 1 gives the end rows the
// exact end colours: height 4 gives t = 0, 1/3, 2/3, 1. The max avoids dividing by zero at height
// 1.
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

// Mode 0 is a textured quad, 1 is text, and 2 is text with its edge at 0.42, which makes the
// strokes thicker. The soft edge follows the field's change per pixel: 0.1 gives w = 0.075, a ramp
// from 0.425 to 0.575. Fully clear fragments are dropped before fog.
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

std::string Header() {
  // The version line must come first in a shader, so it is put before the body. OpenGL ES has no
  // default float precision in fragment shaders, hence the precision lines.
  return epoxy_is_desktop_gl() ? "#version 330 core\n"
                               : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

// Returns a shader object that the caller must delete. On failure the log is read before the
// object is deleted, since it goes with it.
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

unsigned Link(const char* vertex, const char* fragment, const char* what) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, what);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, what);
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // A shader attached to a program is only marked for deletion here and goes when the program
  // does, so nothing else needs to keep its name.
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

}  // namespace

// A name the program does not use gives -1, which is stored too, so it is not asked for again;
// glUniform calls ignore that location. The stored locations hold for this id only.
int GlProgram::Uniform(const char* name) {
  auto it = uniforms.find(name);
  if (it != uniforms.end()) return it->second;
  const int location = glGetUniformLocation(id, name);
  uniforms.emplace(name, location);
  return location;
}

GlPrograms BuildGlPrograms() {
  GlPrograms p;
  p.mesh.id = Link(MeshVertex, MeshFragment, "mesh");
  p.sky.id = Link(SkyVertex, SkyFragment, "sky");
  p.quad.id = Link(QuadVertexShader, QuadFragmentShader, "quad");
  return p;
}

// Resetting each program clears its cached locations along with the id, so a rebuilt program
// cannot use old ones. A second call does no harm, as OpenGL ignores program 0.
void DeleteGlPrograms(GlPrograms& programs) {
  for (GlProgram* p : {&programs.mesh, &programs.sky, &programs.quad}) {
    glDeleteProgram(p->id);
    *p = GlProgram{};
  }
}

}  // namespace engine

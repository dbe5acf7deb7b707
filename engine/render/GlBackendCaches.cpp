// The GL backend's copies of what the frames draw: meshes, textures and the quads' atlas pages,
// uploaded when first drawn or changed, released when gone or long undrawn.

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/render/FontAtlas.h"
#include "engine/render/GlBackend.h"
#include "engine/render/GlPrograms.h"
#include "engine/render/GlTexels.h"

namespace engine {

namespace {

// Frames a mesh or texture may go undrawn before its GPU copy is released.
constexpr std::uint64_t KeepFrames = 120;

}  // namespace

// Finds or makes the GPU copy under the mesh's id and stamps it with the current frame before any
// early return, so Collect sees it as in use. A new version refills the same vertex array and
// buffers. The reference points into a std::map, so adding other meshes leaves it valid; it ends
// when Collect erases the entry.
GlBackend::GpuMesh& GlBackend::MeshFor(const std::shared_ptr<const Mesh>& mesh) {
  GpuMesh& g = meshes_[mesh->id()];
  g.lastFrame = frame_;
  // A new entry starts at version 0, which may equal the mesh's own, so the version alone cannot
  // show that it was uploaded; a vao of 0 does.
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
  // The loop below reads one normal for each position. When the counts differ, normals are worked
  // out on a copy, because the mesh is const here.
  if (source->normals.size() != source->positions.size()) {
    withNormals = *source;
    withNormals.RecalculateNormals();
    source = &withNormals;
  }
  const std::size_t n = source->positions.size();
  std::vector<float> vertices(n * VertexFloats);
  const bool hasUv = source->uvs.size() == n;
  for (std::size_t i = 0; i < n; ++i) {
    float* v = &vertices[i * VertexFloats];
    const Vec3 p = source->positions[i], nn = source->normals[i];
    const Vec2 uv = hasUv ? source->uvs[i] : Vec2(0.0f);
    v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = nn.x, v[4] = nn.y, v[5] = nn.z, v[6] = uv.x, v[7] = uv.y;
  }
  // The vertex array is bound first because it records the element buffer binding and the
  // attribute layout. Each attribute pointer also keeps the array buffer bound when it is set.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(source->triangles.size() * sizeof(std::uint32_t)),
               source->triangles.data(), GL_STATIC_DRAW);
  // The stride is 8 floats, 32 bytes: position at byte 0, normal at 12, uv at 24. This must match
  // both the packing above and the locations in the mesh shader.
  const GLsizei stride = VertexFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, GlOffset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, GlOffset(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, GlOffset(6 * sizeof(float)));
  // The instance attributes point into the per-frame instance buffer; set at each draw.
  for (GLuint a = 3; a <= 10; ++a) {
    // Locations 3 to 10 are eight vec4, the 32 floats of one instance. The divisor of 1 moves them
    // on once for each instance instead of once for each vertex.
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return g;
}

unsigned GlBackend::TextureFor(const std::shared_ptr<const Sprite>& sprite) {
  if (!sprite || sprite->width <= 0 || sprite->height <= 0) return whiteTexture_;
  GpuTexture& t = textures_[sprite.get()];
  t.lastFrame = frame_;
  // The map's key is a bare address, which a new sprite can take over once the old one is
  // destroyed. Comparing the weak pointer tells them apart; on a mismatch the same texture name is
  // filled with the new sprite's pixels.
  if (t.texture != 0 && !t.sprite.expired() && t.sprite.lock() == sprite) return t.texture;
  const std::vector<std::uint8_t>& pixels = sprite->pixels();  // decoded here, the first time it is drawn
  // Pixels that do not fill width x height x 4 bytes would make the upload read past their end, so
  // white is drawn instead. A new entry left like this has an empty weak pointer, which Collect
  // counts as expired.
  if (pixels.size() != static_cast<std::size_t>(sprite->width) * static_cast<std::size_t>(sprite->height) * 4)
    return whiteTexture_;
  if (t.texture == 0) glGenTextures(1, &t.texture);
  t.sprite = sprite;
  glBindTexture(GL_TEXTURE_2D, t.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows from the top, as stored: texture row 0 is the image's top, so v runs downwards.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t.texture;
}

// Brings the page textures in line with the atlas first, then uploads the entries that are new,
// changed or on a remade page. DrawQuads picks textures from pages_ by index, so this must run
// before it for the same atlas.
void GlBackend::SyncAtlas(const QuadAtlas& atlas) {
  const std::vector<QuadAtlas::Page>& pages = atlas.pages();
  // A GpuPage holds only a texture name and frees nothing itself, so surplus textures are deleted
  // before resize drops them.
  for (std::size_t i = pages.size(); i < pages_.size(); ++i)
    glDeleteTextures(1, &pages_[i].texture);
  pages_.resize(pages.size());
  std::vector<bool> fresh(pages.size(), false);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    GpuPage& g = pages_[i];
    if (g.texture != 0 && g.width == pages[i].width && g.height == pages[i].height) continue;
    if (g.texture == 0) glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    // Storage is set aside for each level without texels; Upload fills the slots later. Capping
    // the maximum level below keeps the texture complete with just these levels, without a chain
    // down to 1x1.
    for (int level = 0; level < QuadAtlas::MipLevels; ++level) {
      glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, std::max(1, pages[i].width >> level),
                   std::max(1, pages[i].height >> level), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, QuadAtlas::MipLevels - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.width = pages[i].width;
    g.height = pages[i].height;
    // Remaking the storage loses the page's texels, so its entries must be uploaded again even
    // where their versions match.
    fresh[i] = true;
  }
  std::unordered_map<std::uint64_t, std::uint64_t> now;
  now.reserve(atlas.entries().size());
  for (const QuadAtlas::Entry& e : atlas.entries()) {
    if (!e.live || (e.kind == QuadAtlas::Entry::Kind::Sprite && e.sprite.expired())) continue;
    // A font's version changes its texels' identity; a sprite has the constant 0, so it is
    // uploaded once for its serial unless its page is remade.
    const std::uint64_t version = e.kind == QuadAtlas::Entry::Kind::Font ? e.font->version() : 0;
    auto it = uploaded_.find(e.serial);
    if (it == uploaded_.end() || it->second != version || fresh[static_cast<std::size_t>(e.page)]) Upload(e);
    now.emplace(e.serial, version);
  }
  // Only entries live in this atlas are in the new map, so serials that have gone are forgotten
  // and the map cannot grow without end.
  uploaded_.swap(now);
}

void GlBackend::Upload(const QuadAtlas::Entry& e) {
  gl_texels::Texels texels = gl_texels::SourceTexels(e);
  if (texels.rgba.empty()) return;
  glBindTexture(GL_TEXTURE_2D, pages_[static_cast<std::size_t>(e.page)].texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Each level from the source's own smaller level, its edge repeated at that level, so that the
  // source filters as a texture of its own would. Text is drawn from the full-size level alone.
  const int levels = e.kind == QuadAtlas::Entry::Kind::Font ? 1 : QuadAtlas::MipLevels;
  // Place, size and border are all halved with the level: a slot at x 64, 32 wide, goes to x 16, 8
  // wide, on level 2. Slots must lie on multiples of the largest step for these shifts to be
  // exact.
  for (int k = 0;; ++k) {
    const int w = e.slotWidth() >> k, h = e.slotHeight() >> k;
    const std::vector<std::uint8_t> slot = gl_texels::Extruded(texels, w, h, QuadAtlas::Border >> k);
    glTexSubImage2D(GL_TEXTURE_2D, k, e.slotX() >> k, e.slotY() >> k, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                    slot.data());
    if (k + 1 == levels) break;
    texels = gl_texels::HalfSize(texels);
  }
  ++atlasUploads_;
}

// Releases copies whose source is destroyed or which were last drawn more than KeepFrames ago: one
// last drawn in frame 10 survives frame 130 and goes in frame 131. The caches hold weak pointers,
// so they do not keep a mesh or sprite alive themselves.
void GlBackend::Collect() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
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

}  // namespace engine

/*
 * Keeps triangle meshes consistent and builds the built-in primitives. Each primitive goes through
 * Builder, which fixes the winding of its triangles and has the bounds measured before the mesh is
 * shared as const. A mesh is known by an id, fixed at construction, and a version that rises when
 * its geometry is replaced or recalculated, so a cache can tell a different mesh from a changed
 * one. The vertex arrays are public, so Validate repeats the checks of Set for arrays written
 * directly and adds the submesh ranges.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <cmath>

#include "engine/core/Errors.h"

namespace engine {

namespace {

// Atomic, so meshes made on different threads never get the same number. The first mesh gets 1,
// the second 2.
std::uint64_t NextMeshId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

constexpr float Pi = 3.14159265f;

// Builds primitives; every triangle is turned to wind clockwise seen from the side its
// intended normal points to.
struct Builder {
  Mesh mesh;
  explicit Builder(std::string name) : mesh(std::move(name)) {}

  // Fills all three arrays together, so they stay equally long as Validate requires, and answers
  // the new vertex's index for use in Triangle and Quad.
  std::uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
    mesh.positions.push_back(p);
    mesh.normals.push_back(n);
    mesh.uvs.push_back(uv);
    return static_cast<std::uint32_t>(mesh.positions.size() - 1);
  }
  // Only the sign of `outward` against the face normal counts, so it need not be normalised.
  // Swapping b and c reverses the winding: for the quad facing -z, corners 0, 1, 2 give a normal
  // of (0, 0, 1), whose dot product with (0, 0, -1) is -1, so 0, 2, 1 is stored.
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 outward) {
    const Vec3 pa = mesh.positions[a], pb = mesh.positions[b], pc = mesh.positions[c];
    const Vec3 n = glm::cross(pb - pa, pc - pa);
    if (glm::dot(n, n) < 1e-14f) return;  // degenerate (the poles of a sphere)
    if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
    mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
  }
  // A quad of corners in order around its rim.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, Vec3 outward) {
    // Each half is tested on its own, so where one collapses to nothing at a pole the other is
    // still added.
    Triangle(a, b, c, outward);
    Triangle(a, c, d, outward);
  }
  // The bounds must be measured here, as the result is const. Mesh declares a copy constructor and
  // so has no move: the result is a copy with its own id.
  std::shared_ptr<const Mesh> Done() {
    mesh.RecalculateBounds();
    return std::make_shared<const Mesh>(std::move(mesh));
  }
};

// Every face has four vertices of its own, 24 in all, because corners shared between faces could
// not hold a flat normal for each.
std::shared_ptr<const Mesh> MakeCube() {
  Builder b("Cube");
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      const Vec3 n = axes[axis] * sign;
      // The two axes that span the face, taken in cyclic order: for axis 2 (z) they are 0 (x) and
      // 1 (y). They stay the same for the negative side, where Builder turns the winding.
      const Vec3 u = axes[(axis + 1) % 3];
      const Vec3 v = axes[(axis + 2) % 3];
      const Vec3 c = n * 0.5f;
      const std::uint32_t i0 = b.Vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
      const std::uint32_t i1 = b.Vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
      const std::uint32_t i2 = b.Vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
      const std::uint32_t i3 = b.Vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
      b.Quad(i0, i1, i2, i3, n);
    }
  }
  return b.Done();
}

std::shared_ptr<const Mesh> MakeQuad() {
  Builder b("Quad");
  const Vec3 n(0, 0, -1);
  const std::uint32_t i0 = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0});
  const std::uint32_t i1 = b.Vertex({0.5f, -0.5f, 0}, n, {1, 0});
  const std::uint32_t i2 = b.Vertex({0.5f, 0.5f, 0}, n, {1, 1});
  const std::uint32_t i3 = b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
  b.Quad(i0, i1, i2, i3, n);
  return b.Done();
}

// A grid of 11 by 11 vertices and 10 by 10 cells, so 121 vertices and 200 triangles.
std::shared_ptr<const Mesh> MakePlane() {
  Builder b("Plane");
  constexpr int Cells = 10;
  const Vec3 n(0, 1, 0);
  for (int z = 0; z <= Cells; ++z) {
    for (int x = 0; x <= Cells; ++x) {
      const float u = static_cast<float>(x) / Cells, v = static_cast<float>(z) / Cells;
      // Texture coordinates run against the axes: u = 0 lies at x = 5 and u = 1 at x = -5, and v
      // does the same along z.
      b.Vertex({5.0f - 10.0f * u, 0, 5.0f - 10.0f * v}, n, {u, v});
    }
  }
  for (int z = 0; z < Cells; ++z) {
    for (int x = 0; x < Cells; ++x) {
      // Rows are 11 vertices long, so cell x = 3, z = 2 starts at 2 * 11 + 3 = 25 and has the
      // corners 25, 26, 37 and 36.
      const auto i = static_cast<std::uint32_t>(z * (Cells + 1) + x);
      b.Quad(i, i + 1, i + Cells + 2, i + Cells + 1, n);
    }
  }
  return b.Done();
}

// A latitude-longitude sphere of radius 0.5; `stretch` moves the upper half up and the lower
// half down by that much (a capsule).
std::shared_ptr<const Mesh> MakeRoundBody(std::string name, float stretch) {
  Builder b(std::move(name));
  constexpr int Segments = 24;
  const int halfRings = 8;
  std::vector<std::vector<std::uint32_t>> rings;
  // Rings from the south pole to the north pole; a capsule repeats the equator, once per half.
  std::vector<std::pair<float, float>> lats;  // latitude, offset
  for (int i = 0; i <= halfRings; ++i)
    lats.emplace_back(-Pi / 2 + Pi / 2 * static_cast<float>(i) / halfRings, -stretch);
  // A sphere skips the equator the first loop already added, giving 17 rings. A capsule keeps it,
  // giving 18, and the two equators at -stretch and +stretch bound its straight wall.
  for (int i = stretch > 0.0f ? 0 : 1; i <= halfRings; ++i) {
    lats.emplace_back(Pi / 2 * static_cast<float>(i) / halfRings, stretch);
  }
  const float totalHeight = 1.0f + 2.0f * stretch;
  for (const auto& [lat, offset] : lats) {
    std::vector<std::uint32_t> ring;
    // The last vertex of a ring repeats the first one's place with u = 1 instead of 0; without it
    // the last segment would run the texture backwards.
    for (int s = 0; s <= Segments; ++s) {
      const float lon = 2 * Pi * static_cast<float>(s) / Segments;
      const Vec3 n(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
      const Vec3 p = n * 0.5f + Vec3(0, offset, 0);
      ring.push_back(
          b.Vertex(p, n, {static_cast<float>(s) / Segments, (p.y + totalHeight / 2) / totalHeight}));
    }
    rings.push_back(std::move(ring));
  }
  for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
    for (int s = 0; s < Segments; ++s) {
      const std::uint32_t a = rings[r][s], bb = rings[r][s + 1], c = rings[r + 1][s + 1], d = rings[r + 1][s];
      const Vec3 mid = (b.mesh.positions[a] + b.mesh.positions[c]) * 0.5f;
      // Direction from the centre of the half the quad lies on. With a stretch of 0.5, a midpoint
      // at y = 0.75 gives 0.25. The capsule's wall has its midpoint at y = 0, so it points
      // straight sideways.
      const Vec3 outward = Vec3(mid.x, mid.y - (mid.y > 0 ? stretch : (mid.y < 0 ? -stretch : 0.0f)), mid.z);
      b.Quad(a, bb, c, d, outward);
    }
  }
  return b.Done();
}

std::shared_ptr<const Mesh> MakeCylinder() {
  Builder b("Cylinder");
  constexpr int Segments = 24;
  std::vector<std::uint32_t> bottom, top;
  for (int s = 0; s <= Segments; ++s) {
    const float lon = 2 * Pi * static_cast<float>(s) / Segments;
    const Vec3 n(std::cos(lon), 0, std::sin(lon));
    const float u = static_cast<float>(s) / Segments;
    bottom.push_back(b.Vertex(n * 0.5f + Vec3(0, -1, 0), n, {u, 0}));
    top.push_back(b.Vertex(n * 0.5f + Vec3(0, 1, 0), n, {u, 1}));
  }
  for (int s = 0; s < Segments; ++s) {
    // The sum of the two edge normals points through the middle of the segment; its length does
    // not matter to Triangle.
    const Vec3 outward = b.mesh.normals[bottom[s]] + b.mesh.normals[bottom[s + 1]];
    b.Quad(bottom[s], bottom[s + 1], top[s + 1], top[s], outward);
  }
  // The caps get a centre and rim of their own, since their normals point along y while the wall's
  // point sideways.
  for (float y : {-1.0f, 1.0f}) {
    const Vec3 n(0, y, 0);
    const std::uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
    std::vector<std::uint32_t> rim;
    for (int s = 0; s <= Segments; ++s) {
      const float lon = 2 * Pi * static_cast<float>(s) / Segments;
      rim.push_back(b.Vertex({0.5f * std::cos(lon), y, 0.5f * std::sin(lon)}, n,
                             {0.5f + 0.5f * std::cos(lon), 0.5f + 0.5f * std::sin(lon)}));
    }
    for (int s = 0; s < Segments; ++s)
      b.Triangle(centre, rim[s], rim[s + 1], n);
  }
  return b.Done();
}

}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}
Mesh::Mesh(std::string name) : name_(std::move(name)), id_(NextMeshId()) {}

// The version is not copied and starts at 1 again, which cannot be confused with the original's
// because the id differs.
Mesh::Mesh(const Mesh& other)
    : positions(other.positions),
      normals(other.normals),
      uvs(other.uvs),
      triangles(other.triangles),
      submeshes(other.submeshes),
      name_(other.name_),
      bounds_(other.bounds_),
      id_(NextMeshId()) {}

// The id stays, so the version must move on from this mesh's own count; taking the other's could
// repeat a number already seen for this id. Assigning a mesh to itself changes nothing and leaves
// the version alone.
Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  positions = other.positions;
  normals = other.normals;
  uvs = other.uvs;
  triangles = other.triangles;
  submeshes = other.submeshes;
  name_ = other.name_;
  bounds_ = other.bounds_;
  ++version_;
  return *this;
}

void Mesh::Set(std::vector<Vec3> p, std::vector<std::uint32_t> t, std::vector<Vec3> n, std::vector<Vec2> uv) {
  // All checks come before the first move, so a call that throws leaves the mesh as it was.
  if (t.size() % 3 != 0) throw ArgumentOutOfRange("triangles", static_cast<long long>(t.size()));
  for (std::uint32_t i : t) {
    if (i >= p.size()) throw ArgumentOutOfRange("triangles", i);
  }
  if (!n.empty() && n.size() != p.size())
    throw ArgumentOutOfRange("normals", static_cast<long long>(n.size()));
  if (!uv.empty() && uv.size() != p.size())
    throw ArgumentOutOfRange("uvs", static_cast<long long>(uv.size()));
  positions = std::move(p);
  triangles = std::move(t);
  normals = std::move(n);
  uvs = std::move(uv);
  // The old ranges refer to the replaced indices, so the mesh goes back to one submesh of all
  // triangles.
  submeshes.clear();
  if (normals.empty()) RecalculateNormals();
  RecalculateBounds();
  // The recalculations bump the version too, so one call raises it by two or three; compare
  // versions for difference, not for steps of one.
  ++version_;
}

// Name and id survive, so this remains the same mesh to a cache.
void Mesh::Clear() {
  positions.clear();
  normals.clear();
  uvs.clear();
  triangles.clear();
  submeshes.clear();
  bounds_ = {};
  ++version_;
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vec3(0.0f));
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const std::uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    // The arrays can be written directly, so a triangle pointing past the positions is skipped
    // here; Validate is what reports it.
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Clockwise front faces in a left-handed world: (b - a) × (c - a) points to the front.
    const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    // The cross product is left unnormalised: its length is twice the triangle's area, which gives
    // larger faces more weight.
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) {
    const float len = glm::length(n);
    // A vertex in no triangle, or one whose faces cancel out, has a zero sum; it gets an upward
    // normal rather than a division by zero.
    n = len > 0.0f ? n / len : Vec3(0, 1, 0);
  }
  ++version_;
}

void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    bounds_ = {};
  } else {
    // Starting from the first vertex, not from zero, keeps the origin out of the box of a mesh
    // that lies away from it.
    Vec3 lo = positions[0], hi = positions[0];
    for (const Vec3& p : positions) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    // Corners (0, 0, 0) and (2, 4, 0) give the centre (1, 2, 0) and the extents (1, 2, 0).
    bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }
  ++version_;
}

SubMesh Mesh::submesh(std::size_t i) const {
  // Without a list, index 0 stands for all triangles, in line with submeshCount() answering 1.
  if (submeshes.empty()) {
    if (i != 0) throw ArgumentOutOfRange("submesh", static_cast<long long>(i));
    return {0, static_cast<std::uint32_t>(triangles.size())};
  }
  if (i >= submeshes.size()) throw ArgumentOutOfRange("submesh", static_cast<long long>(i));
  return submeshes[i];
}

void Mesh::Validate() const {
  if (triangles.size() % 3 != 0)
    throw ArgumentOutOfRange("triangles", static_cast<long long>(triangles.size()));
  for (std::uint32_t i : triangles) {
    if (i >= positions.size()) throw ArgumentOutOfRange("triangles", i);
  }
  if (!normals.empty() && normals.size() != positions.size()) {
    throw ArgumentOutOfRange("normals", static_cast<long long>(normals.size()));
  }
  if (!uvs.empty() && uvs.size() != positions.size()) {
    throw ArgumentOutOfRange("uvs", static_cast<long long>(uvs.size()));
  }
  for (const SubMesh& s : submeshes) {
    // Added in 64 bits because a 32-bit sum could wrap: 4294967295 + 3 would become 2 and pass as
    // in range.
    if (s.indexStart % 3 != 0 || s.indexCount % 3 != 0 ||
        static_cast<std::uint64_t>(s.indexStart) + s.indexCount > triangles.size()) {
      throw ArgumentOutOfRange("submeshes", static_cast<long long>(s.indexStart));
    }
  }
}

// These must match the names compared in Primitive; a new primitive has to be added in both
// places.
const std::vector<std::string>& Mesh::PrimitiveNames() {
  static const std::vector<std::string> names = {"Cube", "Quad", "Plane", "Sphere", "Cylinder", "Capsule"};
  return names;
}

namespace {

// A primitive built on its first use, once, whatever thread asks: each lambda is a type of its
// own, so each has its own mesh. Never destroyed, like the table it replaced: meshes may still be
// referred to while the program's statics go.
template <class Make>
const std::shared_ptr<const Mesh>& BuiltOnce(Make make) {
  // The language runs a local static's initialiser once, with other threads waiting for it.
  static const auto* mesh = new std::shared_ptr<const Mesh>(make());
  return *mesh;
}

}  // namespace

// Names match exactly, case included. Callers asking for the same name share one const mesh, and
// so one id.
std::shared_ptr<const Mesh> Mesh::Primitive(std::string_view name) {
  // Built when first asked for: a start that places only cubes builds no sphere.
  if (name == "Cube") return BuiltOnce([] { return MakeCube(); });
  if (name == "Quad") return BuiltOnce([] { return MakeQuad(); });
  if (name == "Plane") return BuiltOnce([] { return MakePlane(); });
  if (name == "Sphere") return BuiltOnce([] { return MakeRoundBody("Sphere", 0.0f); });
  if (name == "Cylinder") return BuiltOnce([] { return MakeCylinder(); });
  // Half a unit of stretch each way makes the sphere of height 1 a capsule of height 2.
  if (name == "Capsule") return BuiltOnce([] { return MakeRoundBody("Capsule", 0.5f); });
  return nullptr;
}

}  // namespace engine

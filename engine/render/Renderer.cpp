/*
 * Turns the scene into one RenderFrame and hands it to the backend. Render drives it all: it
 * copies the settings, sets up the camera, walks the object tree, adds labels, particles and
 * canvases, has the atlas resolve the quads, then draws. The walk adds meshes at once but only
 * notes the light, labels and canvases in members, which later steps of the same call read. Fonts
 * and mesh checks are kept from frame to frame, while batches and noted pointers are made anew.
 * Without a camera the world is left out, but sky settings and canvases still go into the frame.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/TextMesh.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleDrawList.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextLayout.h"

namespace engine {

namespace {

// The function static looks the name up once, so that reading materials for each instance costs no
// string lookup.
int ColorDimId() {
  static const int id = Material::PropertyToID("_ColorDimCurve");
  return id;
}
int OutlineColorId() {
  static const int id = Material::PropertyToID("_OutlineColor");
  return id;
}
int OutlineWidthId() {
  static const int id = Material::PropertyToID("_Outline");
  return id;
}

// In world units, for a toon material that has an outline colour but no width.
constexpr float DefaultOutlineWidth = 0.03f;

// The canvas's runs with their alphas times a group's.
std::vector<StyledRun> Styled(const std::vector<TextRun>& runs, float alpha) {
  std::vector<StyledRun> out;
  out.reserve(runs.size());
  for (const TextRun& r : runs) {
    // Only alpha changes: a run at 0.8 in a group at 0.5 comes out at 0.4.
    out.push_back(
        {r.text, r.size, Color(r.color.r, r.color.g, r.color.b, r.color.a * alpha), r.bold, r.italic});
  }
  return out;
}

// Keeps the anchor's column and drops its row, while VerticalOf does the reverse: MiddleRight
// splits into Right and Middle.
HorizontalAlign HorizontalOf(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
      return HorizontalAlign::Center;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
      return HorizontalAlign::Right;
    default:
      return HorizontalAlign::Left;
  }
}

VerticalAlign VerticalOf(TextAnchor a) {
  switch (a) {
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
      return VerticalAlign::Middle;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
      return VerticalAlign::Lower;
    default:
      return VerticalAlign::Upper;
  }
}

// The x-y bounds of quads' corners, grown one quad at a time.
struct QuadBounds {
  Vec2 min{0.0f}, max{0.0f};
  // While this is true, min and max mean nothing: the first corner replaces them, so that the
  // origin is not counted into the bounds.
  bool empty = true;
  void Add(const Vec3 corners[4]) {
    for (int k = 0; k < 4; ++k) {
      const Vec2 p(corners[k].x, corners[k].y);
      min = empty ? p : glm::min(min, p);
      max = empty ? p : glm::max(max, p);
      empty = false;
    }
  }
  Rect rect() const { return empty ? Rect{} : Rect{min.x, min.y, max.x - min.x, max.y - min.y}; }
};

// Glyph quads to the world through a matrix; uvs in atlas pixels, rows from the top. Answers the
// bounds of what it added.
Rect AddGlyphs(QuadList& list, FontAtlas* font, const TextLayoutResult& layout, const Mat4& toWorld,
               Vec2 offset, float scale) {
  QuadBounds bounds;
  for (const GlyphQuad& g : layout.glyphs) {
    Vec2 c[4];
    g.Corners(c);
    Vec3 corners[4];
    // The offset is in layout units and is added before scaling: x = 10 with offset -4 and scale
    // 0.1 lands at 0.6 in the transform's own space.
    for (int k = 0; k < 4; ++k)
      corners[k] = Vec3(toWorld * Vec4((c[k] + offset) * scale, 0.0f, 1.0f));
    bounds.Add(corners);
    // Corners start at the bottom left, and atlas rows count downwards, so the bottom corners take
    // atlasMax.y.
    const Vec2 uvs[4] = {{g.atlasMin.x, g.atlasMax.y},
                         {g.atlasMax.x, g.atlasMax.y},
                         {g.atlasMax.x, g.atlasMin.y},
                         {g.atlasMin.x, g.atlasMin.y}};
    list.Add(nullptr, font, corners, uvs, g.color, g.thicken ? QuadTextThick : QuadText);
  }
  return bounds.rect();
}

}  // namespace

std::size_t Renderer::BatchKeyHash::operator()(const BatchKey& k) const {
  // The texture counts by its address, not its pixels. A field added to the key's comparison
  // should be mixed in here as well, or keys that differ only in it will collide.
  std::size_t h = std::hash<std::uint64_t>()(k.mesh);
  h = h * 31 + k.submesh;
  h = h * 31 + static_cast<std::size_t>(k.shader);
  h = h * 31 + std::hash<const void*>()(k.texture);
  return h;
}

// A null backend becomes the headless one, so the calls on backend_ need no null check.
Renderer::Renderer(Engine& engine, std::unique_ptr<RenderBackend> backend)
    : engine_(engine), backend_(backend ? std::move(backend) : std::make_unique<HeadlessBackend>()) {}

Renderer::~Renderer() = default;

Renderer* Renderer::Find(Engine& engine) {
  return engine.FindModule<Renderer>();
}

void Renderer::Report(const std::string& message) {
  engine_.errors().Report("Renderer", message);
}

// Loads the default font on first use and again only when the fontFile setting changes. A failure
// is remembered along with the setting, so a missing font is reported once instead of every frame,
// and is not tried again until the setting changes. Callers must expect null.
FontAtlas* Renderer::font() {
  const RenderSettings& settings = RenderSettings::Of(engine_);
  const std::filesystem::path wanted = settings.fontFile;
  if (font_ && wanted == fontFile_) return font_.get();
  if (fontFailed_ && wanted == fontFile_) return nullptr;
  fontFile_ = wanted;
  // The atlas knows fonts by raw pointer, so it must give up this one before the reset destroys
  // it.
  if (font_) atlas_.Forget(*font_);
  font_.reset();
  fontFailed_ = false;
  const std::filesystem::path file = settings.ResolvedFontFile();
  if (file.empty()) {
    fontFailed_ = true;
    Report(wanted.empty()
               ? std::string("no font: ") + RenderSettings::DefaultFontFile + " is missing; text is not drawn"
               : "no font: " + wanted.string() + " is missing; text is not drawn");
    return nullptr;
  }
  // If the constructor throws, font_ is still null from the reset above, and that null is
  // returned.
  try {
    font_ = std::make_unique<FontAtlas>(file);
  } catch (const std::exception& e) {
    fontFailed_ = true;
    Report(std::string("no font: ") + e.what() + "; text is not drawn");
  }
  return font_.get();
}

// Looks for a named font beside the resolved default one: "Title" means Title.ttf in the same
// folder. Failures are cached too, as a null entry that stands for the default font, so each bad
// name is reported once. The default is fetched anew on each call and may itself be null.
FontAtlas* Renderer::FontFor(const std::string& name) {
  if (name.empty() || name == DefaultFont) return font();
  if (auto it = namedFonts_.find(name); it != namedFonts_.end())
    return it->second ? it->second.get() : font();
  std::unique_ptr<FontAtlas> atlas;
  const std::filesystem::path base = RenderSettings::Of(engine_).ResolvedFontFile();
  // A name with a separator, or "..", could lead out of the font folder, so it gets an empty path
  // and is reported as not found.
  const bool plainName =
      name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "..";
  const std::filesystem::path file =
      base.empty() || !plainName ? std::filesystem::path() : base.parent_path() / (name + ".ttf");
  std::error_code ec;
  if (!file.empty() && std::filesystem::is_regular_file(file, ec)) {
    try {
      atlas = std::make_unique<FontAtlas>(file);
    } catch (const std::exception& e) {
      Report(std::string("font \"") + name + "\": " + e.what() + "; drawn with the default font");
    }
  } else {
    Report("font \"" + name + "\" not found; drawn with the default font");
  }
  // Taken before the move below, which leaves atlas null.
  FontAtlas* found = atlas.get();
  namedFonts_.emplace(name, std::move(atlas));
  return found ? found : font();
}

void Renderer::SetUpCamera() {
  // The main camera's lens; an object tagged "MainCamera" without a Camera gets the default one.
  Object* cameraObject = engine_.scene().FindWithTag("MainCamera");
  // hasCamera stays false, and with it meshes, labels and particles stay out of the frame.
  if (cameraObject == nullptr) return;
  const Camera* lens = cameraObject->GetComponent<Camera>();
  const Camera fallback;
  // A disabled Camera turns the world off, unlike a missing one, which gets the default lens.
  if (lens != nullptr && !lens->enabled()) return;
  const float fieldOfView = lens ? lens->fieldOfView : fallback.fieldOfView;
  const float nearPlane = lens ? lens->nearClipPlane : fallback.nearClipPlane;
  const float farPlane = lens ? lens->farClipPlane : fallback.farClipPlane;
  const Transform& t = cameraObject->transform();
  const Vec3 eye = t.position();
  const float aspect = static_cast<float>(frame_.width) / static_cast<float>(std::max(1, frame_.height));
  frame_.hasCamera = true;
  frame_.cameraPosition = eye;
  // View and projection are both left-handed and must stay so together. The NO form maps depth to
  // -1..1, the clip range OpenGL uses by default.
  frame_.view = glm::lookAtLH(eye, eye + t.forward(), t.up());
  frame_.projection = glm::perspectiveLH_NO(fieldOfView * DegToRad, aspect, nearPlane, farPlane);
  // With no Camera component the black set by Render remains.
  if (lens != nullptr) frame_.clearColor = lens->clearColor;
}

bool Renderer::Checked(const Mesh& mesh, const Object& object) {
  // A mesh written by hand may point past its vertices; the GPU must never read there.
  auto it = checkedMeshes_.find(mesh.id());
  // The verdict holds for one version of the mesh, so validation runs again after a change, and a
  // bad mesh is not reported every frame. An edit that leaves version() as it was goes unnoticed
  // here.
  if (it != checkedMeshes_.end() && it->second.version == mesh.version()) return it->second.ok;
  // Dropping everything is cheap: meshes still in use are validated once more, and bad ones
  // reported once more.
  if (checkedMeshes_.size() > 4096) checkedMeshes_.clear();  // forget meshes long gone
  bool ok = true;
  try {
    mesh.Validate();
  } catch (const ArgumentOutOfRange& e) {
    ok = false;
    Report("mesh \"" + mesh.name() + "\" of " + object.name() + " is not drawn: " + e.what());
  }
  checkedMeshes_[mesh.id()] = {mesh.version(), ok};
  return ok;
}

void Renderer::AddMeshes(Object& object, const MeshRenderer& renderer, const MeshFilter* filter) {
  if (filter == nullptr) return;
  std::shared_ptr<const Mesh> mesh = filter->drawnMesh();
  if (!mesh || mesh->triangles.empty() || !Checked(*mesh, object)) return;
  const Mat4& model = object.transform().localToWorld();
  // A flattened object (scale 0 on some axis) shows nothing, and its normals cannot be derived.
  if (std::fabs(glm::determinant(glm::mat3(model))) < 1e-12f) return;
  // The shorter side decides: three materials on a mesh of two submeshes draw two slots, and
  // submeshes without a material are not drawn.
  const std::size_t slots = std::min(renderer.materialCount(), mesh->submeshCount());
  for (std::size_t i = 0; i < slots; ++i) {
    const Material* m = renderer.drawnMaterial(i);
    if (m == nullptr) continue;
    const ShaderKind shader = ShaderKindOf(m->shader());
    const Sprite* texture = m->texture().get();
    const BatchKey key{mesh->id(), static_cast<std::uint32_t>(i), shader, texture};
    // The stored value is the index the new batch is about to get, so the push_back below must
    // follow before anything else is added. An index stays valid when the vector grows, where a
    // pointer would not.
    auto [it, added] = batchIndex_.try_emplace(key, frame_.meshes.size());
    if (added) {
      MeshBatch b;
      b.mesh = mesh;
      b.submesh = static_cast<std::uint32_t>(i);
      b.shader = shader;
      // The batch shares ownership of the sprite, so the address used in the key cannot pass to
      // another sprite while the frame is being gathered.
      b.texture = m->texture();
      frame_.meshes.push_back(std::move(b));
    }
    MeshBatch& batch = frame_.meshes[it->second];
    MeshInstance inst;
    inst.model = model;
    inst.color = m->HasColor(Material::ColorId()) ? m->color() : Color::White();
    if (m->HasColor(ColorDimId())) {
      inst.dimColor = m->GetColor(ColorDimId());
    } else {
      // Without a dim colour of its own the material gets half its colour at the same alpha: (0.8,
      // 0.4, 0.2, 1) gives (0.4, 0.2, 0.1, 1).
      inst.dimColor = Color(inst.color.r * 0.5f, inst.color.g * 0.5f, inst.color.b * 0.5f, inst.color.a);
    }
    if (shader == ShaderKind::Toon && m->HasColor(OutlineColorId())) {
      inst.outlineColor = m->GetColor(OutlineColorId());
      inst.outlineWidth = m->HasFloat(OutlineWidthId()) ? m->GetFloat(OutlineWidthId()) : DefaultOutlineWidth;
      // One outlined instance is enough to give the whole batch its second draw. A width of 0 does
      // not count, and Render later moves such instances to the front.
      if (inst.outlineWidth > 0.0f) batch.outlined = true;
    }
    inst.object = Handle<Object>(&object);
    batch.instances.push_back(inst);
  }
}

// Walks depth first, an object before its children, which gives labels and canvases their scene
// order. An inactive or destroyed object ends the walk for its whole subtree.
void Renderer::GatherScene(Object& object) {
  if (!object.activeInHierarchy() || object.isDestroyed()) return;
  const ComponentType& rendererType = ComponentType::Of<MeshRenderer>();
  const ComponentType& filterType = ComponentType::Of<MeshFilter>();
  const ComponentType& lightType = ComponentType::Of<Light>();
  const ComponentType& labelType = ComponentType::Of<TextMesh>();
  const ComponentType& canvasType = ComponentType::Of<Canvas>();
  const MeshRenderer* renderer = nullptr;
  const MeshFilter* filter = nullptr;
  for (const auto& c : object.components()) {
    if (c->isDestroyed()) continue;
    // Types are compared by the address of their type object, an exact match that makes the
    // static_casts below valid.
    const ComponentType* type = &c->type();
    if (type == &rendererType) {
      // The first enabled renderer wins, while the first filter is taken without asking whether it
      // is enabled.
      if (c->enabled() && renderer == nullptr) renderer = static_cast<const MeshRenderer*>(c.get());
    } else if (type == &filterType) {
      if (filter == nullptr) filter = static_cast<const MeshFilter*>(c.get());
    } else if (type == &lightType) {
      // The first enabled light in scene order lights the whole frame; later ones are ignored.
      if (c->enabled() && light_ == nullptr) light_ = static_cast<const Light*>(c.get());
    } else if (type == &labelType) {
      if (c->enabled()) labels_.push_back(static_cast<const TextMesh*>(c.get()));
    } else if (type == &canvasType) {
      if (c->enabled()) canvases_.push_back(static_cast<const Canvas*>(c.get()));
    }
  }
  // Done after the loop because the filter may come after the renderer among the components.
  if (renderer != nullptr && frame_.hasCamera) AddMeshes(object, *renderer, filter);
  for (std::size_t i = 0; i < object.childCount(); ++i)
    GatherScene(object.child(i));
}

void Renderer::GatherParticles() {
  auto* list = engine_.FindModule<ParticleDrawList>();
  if (list == nullptr || !frame_.hasCamera) return;
  list->Gather(frame_.cameraPosition);
  // Squares facing the camera: spanned by the view's right and up axes.
  const Mat4 inverseView = glm::inverse(frame_.view);
  // The inverse view is the camera's own matrix, whose first two columns are those axes in world
  // space.
  const Vec3 right = Vec3(inverseView[0]), up = Vec3(inverseView[1]);
  for (const ParticleDrawList::Group& g : list->groups()) {
    for (const Particle& p : g.particles) {
      const float half = p.size * 0.5f;
      const float c = std::cos(p.rotation * DegToRad), s = std::sin(p.rotation * DegToRad);
      // Both axes are turned by the particle's rotation and cut to half its size. At 90 degrees rx
      // points along up and ry against right, a counter-clockwise turn on screen; with size 2 each
      // has length 1.
      const Vec3 rx = (right * c + up * s) * half, ry = (up * c - right * s) * half;
      const Vec3 corners[4] = {p.position - rx - ry, p.position + rx - ry, p.position + rx + ry,
                               p.position - rx + ry};
      // The bottom corners come first and take v = 1, because sprite rows count from the top.
      static const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
      frame_.world.Add(g.texture, nullptr, corners, uvs, p.color, QuadTextured);
    }
  }
}

void Renderer::AddLabel(const TextMesh& label) {
  FontAtlas* atlas = FontFor(label.font());
  if (atlas == nullptr) return;
  const Mat4& toWorld = label.transform().localToWorld();
  TextBlock block;
  block.runs = Styled(label.Runs(), 1.0f);
  block.horizontal = label.alignment() == TextAlignment::Center  ? HorizontalAlign::Center
                     : label.alignment() == TextAlignment::Right ? HorizontalAlign::Right
                                                                 : HorizontalAlign::Left;
  block.lineSpacing = label.lineSpacing();
  const TextLayoutResult layout = LayoutText(*atlas, block);
  // Laid out from the origin: lines hang below y = 0, and run right of, around or left of x = 0.
  const Vec2 size = layout.size;
  // The x of the block's left edge as laid out: 0, -5 or -10 for a width of 10. Taking it away in
  // the offset moves that edge to x = 0, so the anchor works alike for every alignment.
  const float left = block.horizontal == HorizontalAlign::Left     ? 0.0f
                     : block.horizontal == HorizontalAlign::Center ? -size.x * 0.5f
                                                                   : -size.x;
  Vec2 offset(-left, 0.0f);
  // Puts the anchor's column on the transform's origin. A centred block of width 10 spans -5..5;
  // anchored right its offset is 5 - 10 = -5, and it ends up at -10..0.
  switch (HorizontalOf(label.anchor())) {
    case HorizontalAlign::Left:
      break;
    case HorizontalAlign::Center:
      offset.x -= size.x * 0.5f;
      break;
    case HorizontalAlign::Right:
      offset.x -= size.x;
      break;
  }
  // Lines hang from y = 0, so a block of height 4 spans -4..0. Middle lifts it to -2..2 and Lower
  // to 0..4.
  switch (VerticalOf(label.anchor())) {
    case VerticalAlign::Upper:
      break;
    case VerticalAlign::Middle:
      offset.y += size.y * 0.5f;
      break;
    case VerticalAlign::Lower:
      offset.y += size.y;
      break;
  }
  AddGlyphs(frame_.world, atlas, layout, toWorld, offset, label.characterSize());
  // Reached even when the layout has no glyphs, but not when no font could be loaded.
  frame_.labels.push_back({Handle<Component>(const_cast<TextMesh*>(&label)), label.PlainText(),
                           label.transform().position(), label.color()});
}

void Renderer::AddImage(const CanvasElement& e, const Image& image) {
  const ImageQuad q = image.Quad();
  // An image without area leaves no entry in the canvas list either, whereas AddText records its
  // element first.
  if (q.rect.width == 0.0f || q.rect.height == 0.0f) return;
  const Mat4& toWorld = e.object->transform().localToWorld();
  const Vec2 local[4] = {{q.rect.x, q.rect.y},
                         {q.rect.x + q.rect.width, q.rect.y},
                         {q.rect.x + q.rect.width, q.rect.y + q.rect.height},
                         {q.rect.x, q.rect.y + q.rect.height}};
  Vec3 corners[4];
  for (int k = 0; k < 4; ++k)
    corners[k] = Vec3(toWorld * Vec4(local[k], 0.0f, 1.0f));
  // The quad's uvs are y up; sprites are stored from the top row.
  const float u0 = q.uv.x, u1 = q.uv.x + q.uv.width, v0 = 1.0f - q.uv.y, v1 = 1.0f - (q.uv.y + q.uv.height);
  const Vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  Color c = image.color();
  // This replaces the image's alpha instead of multiplying it, so e.alpha must already contain
  // both the image's own and the groups'.
  c.a = e.alpha;
  frame_.screen.Add(image.sprite(), nullptr, corners, uvs, c, QuadTextured);
  QuadBounds drawn;
  // Bounds come from the transformed corners, so they enclose a rotated image too.
  drawn.Add(corners);
  frame_.canvas.push_back(
      {Handle<Component>(const_cast<Image*>(&image)), "Image", e.screenRect, c, {}, drawn.rect()});
}

void Renderer::AddText(const CanvasElement& e, const Text& text) {
  Color c = text.color();
  c.a = e.alpha;
  // Recorded before the font is looked up, so that a text that cannot be drawn is still listed,
  // with empty drawn bounds.
  frame_.canvas.push_back(
      {Handle<Component>(const_cast<Text*>(&text)), "Text", e.screenRect, c, text.PlainText(), {}});
  FontAtlas* atlas = FontFor(text.font());
  if (atlas == nullptr || e.rect == nullptr) return;
  TextBlock block;
  // Each run has an alpha of its own, so only the group's factor is applied here, not e.alpha as
  // for the entry's colour.
  block.runs = Styled(text.Runs(), e.groupAlpha);
  // The box is in the element's own space. Layout places the glyphs within it, which is why
  // AddGlyphs gets no offset and a scale of 1.
  block.box = e.rect->rect();
  block.horizontal = HorizontalOf(text.alignment());
  block.vertical = VerticalOf(text.alignment());
  block.wrap = text.horizontalOverflow() == HorizontalWrapMode::Wrap;
  block.truncate = text.verticalOverflow() == VerticalWrapMode::Truncate;
  block.lineSpacing = text.lineSpacing();
  block.shrinkToFit = text.bestFit();
  const TextLayoutResult layout = LayoutText(*atlas, block);
  // The last entry is still this text's, since nothing between the push and here adds to the
  // canvas list.
  frame_.canvas.back().drawn =
      AddGlyphs(frame_.screen, atlas, layout, e.object->transform().localToWorld(), Vec2(0.0f), 1.0f);
  frame_.canvas.back().textScale = layout.scale;
}

void Renderer::AddCanvas(const Canvas& canvas) {
  const ComponentType& imageType = ComponentType::Of<Image>();
  const ComponentType& textType = ComponentType::Of<Text>();
  for (const CanvasElement& e : canvas.DrawList()) {
    // Elements without a graphic or object are passed over, as are graphics of types other than
    // Image and Text below.
    if (e.graphic == nullptr || e.object == nullptr) continue;
    const ComponentType* type = &e.graphic->type();
    if (type == &imageType) {
      AddImage(e, static_cast<const Image&>(*e.graphic));
    } else if (type == &textType) {
      AddText(e, static_cast<const Text&>(*e.graphic));
    }
  }
}

void Renderer::Render(int viewportWidth, int viewportHeight) {
  frame_.Clear();
  // Clear leaves this colour alone and SetUpCamera sets it only from a Camera component, so
  // without this line a camera now gone would still colour the frame.
  frame_.clearColor = Color(0, 0, 0, 1);
  batchIndex_.clear();
  const Screen& screen = engine_.screen();
  // At least one pixel each way, so that the target has a size and the aspect ratio is never zero.
  frame_.width = std::max(1, screen.width);
  frame_.height = std::max(1, screen.height);

  const RenderSettings& settings = RenderSettings::Of(engine_);
  if (settings.skyMaterial) {
    frame_.hasSky = true;
    frame_.skyBottom = settings.skyMaterial->GetColor("_Color1");
    frame_.skyTop = settings.skyMaterial->GetColor("_Color2");
  }
  frame_.fog = settings.fog;
  frame_.fogColor = settings.fogColor;
  frame_.fogStart = settings.fogStartDistance;
  frame_.fogEnd = settings.fogEndDistance;
  frame_.ambient = settings.ambientLight;

  // Needs the frame's size for the aspect ratio, and must run before the walk, which asks
  // hasCamera whether to add meshes.
  SetUpCamera();
  // Last frame's pointers may belong to components destroyed since, so they are dropped before the
  // walk fills them again.
  light_ = nullptr;
  labels_.clear();
  canvases_.clear();
  for (Object* root : engine_.scene().roots())
    GatherScene(*root);
  if (frame_.hasCamera) {
    Vec3 lightDirection = settings.lightDirection;
    Color lightColor = settings.lightColor;
    if (light_ != nullptr) {
      lightDirection = light_->transform().forward();
      // Intensity is folded into the colour and can take it past 1: 0.8 at intensity 2 gives 1.6.
      lightColor = Color(light_->color.r * light_->intensity, light_->color.g * light_->intensity,
                         light_->color.b * light_->intensity, 1.0f);
    }
    // A zero direction cannot be normalised, so it becomes straight down.
    const float len = glm::length(lightDirection);
    frame_.lightDirection = len > 0.0f ? lightDirection / len : Vec3(0, -1, 0);
    frame_.lightColor = lightColor;
    // Outlined instances go last in their batch, so that the outline pass draws a tail of it.
    for (MeshBatch& b : frame_.meshes) {
      if (b.outlined) {
        std::stable_partition(b.instances.begin(), b.instances.end(),
                              [](const MeshInstance& i) { return i.outlineWidth <= 0.0f; });
      }
    }
    // Labels go into the world list before particles, and the quads are drawn in that order.
    for (const TextMesh* label : labels_)
      AddLabel(*label);
    GatherParticles();
  }
  // Higher sorting orders draw over lower ones; equal ones keep scene order.
  std::stable_sort(canvases_.begin(), canvases_.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
  // Runs without a camera too, so that a scene of canvases alone still shows.
  for (const Canvas* canvas : canvases_)
    AddCanvas(*canvas);
  // Must follow the last added quad, since it rewrites the uvs and makes the batches from the
  // runs. Both lists go in one call so that all their sources are placed before any uv is
  // converted; packing again for one list would otherwise spoil the other's.
  atlas_.Resolve({&frame_.world, &frame_.screen});
  frame_.atlas = &atlas_;

  backend_->Draw(frame_, viewportWidth, viewportHeight);
  // Counted only after Draw returns, so a draw that throws does not make CapturePixels believe
  // there is a frame.
  ++frames_;
}

Sprite Renderer::CapturePixels() {
  if (frames_ == 0) throw Error("screenshot: nothing has been rendered yet");
  // Empty for the headless backend, which therefore ends in the error below.
  std::optional<Sprite> pixels = backend_->ReadPixels();
  if (!pixels) throw Error(std::string("screenshot: the ") + backend_->name() + " renderer keeps no pixels");
  return std::move(*pixels);
}

void Renderer::Screenshot(const std::filesystem::path& file) {
  // Captured first, so that a failure throws before the file is touched.
  const Sprite pixels = CapturePixels();
  WritePng(std::filesystem::absolute(file), pixels);
}

}  // namespace engine

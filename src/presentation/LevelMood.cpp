/*
 * Works out a level's palette once, then hands it out. ReadFields loads the authored colours,
 * OnCreate replaces six of them with shades of moodMain when autoColorize is on and writes fog and
 * sky into the engine's render settings, and the setters paint objects from the result. A setter
 * called before OnCreate would therefore paint the authored colours. The setters are const but
 * share two mutable caches, the painter's materials and the dim colours.
 */
#include "presentation/LevelMood.h"

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/resources/FieldReader.h"

namespace Entities {

namespace {

const int ColorId = engine::Material::PropertyToID("_Color");
const int DimId = engine::Material::PropertyToID("_ColorDimCurve");
const int OutlineId = engine::Material::PropertyToID("_OutlineColor");

// Throws with the object's name instead of returning null, so the setters can use the result
// unchecked.
engine::MeshRenderer& RendererOf(engine::Object& object) {
  auto* renderer = object.GetComponent<engine::MeshRenderer>();
  if (renderer == nullptr) throw engine::Error(object.name() + " has no renderer to colour");
  return *renderer;
}

// Looks at child 0 only, so the mesh to colour must come first in the template.
engine::Object& FirstChild(engine::Object& object) {
  if (object.childCount() == 0) throw engine::Error(object.name() + " has no child to colour");
  return object.child(0);
}

}  // namespace

int LevelMood::Color1() {
  static const int id = engine::Material::PropertyToID("_Color1");
  return id;
}

int LevelMood::Color2() {
  static const int id = engine::Material::PropertyToID("_Color2");
  return id;
}

// The current value goes in as the fallback, so a field that content leaves out keeps its default
// from the header.
void LevelMood::ReadFields(engine::FieldReader& r) {
  moodMain = r.GetColor("moodMain", moodMain);
  autoColorize = r.GetBool("autoColorize", autoColorize);
  fogActive = r.GetBool("fogActive", fogActive);
  fogDistanceEnd = r.GetFloat("fogDistanceEnd", fogDistanceEnd);
  fogDistanceStart = r.GetFloat("fogDistanceStart", fogDistanceStart);
  fogColor = r.GetColor("fogColor", fogColor);
  skyTopColor = r.GetColor("skyTopColor", skyTopColor);
  skyBottomColor = r.GetColor("skyBottomColor", skyBottomColor);
  platformBottom = r.GetColor("platformBottom", platformBottom);
  platformLine = r.GetColor("platformLine", platformLine);
  platformMiddle = r.GetColor("platformMiddle", platformMiddle);
  platformTop = r.GetColor("platformTop", platformTop);
  ground = r.GetColor("ground", ground);
}

// Divides brightness only: a value of 0.8 with sPower 2 becomes 0.4, hue and saturation stay. The
// alpha of colorH is not passed on, and sPower must not be zero.
engine::Color LevelMood::ShadeIt(const engine::Color& colorH, float sPower) {
  const engine::Hsv hsv = engine::RgbToHsv(colorH);
  return engine::HsvToRgb(hsv.h, hsv.s, hsv.v / sPower);
}

engine::Color LevelMood::AutoColorize(ColorizeType cType, float cPower) const {
  if (!autoColorize) return engine::Color::Black();
  const engine::Hsv hsv = engine::RgbToHsv(moodMain);
  switch (cType) {
    case ColorizeType::Shade:
      return engine::HsvToRgb(hsv.h, hsv.s, hsv.v / cPower);
    case ColorizeType::Complementary:
      return moodMain;
    case ColorizeType::Saturation:
      return engine::HsvToRgb(hsv.h, hsv.s / cPower, hsv.v);
    case ColorizeType::FogConvert:
      return engine::HsvToRgb(hsv.h, hsv.s * 0.5f, hsv.v * 1.25f);
  }
  // Reached only by a number cast to ColorizeType that matches no enumerator.
  throw engine::ArgumentOutOfRange("cType", static_cast<int>(cType));
}

void LevelMood::OnCreate() {
  platformMiddleSet = moodMain;
  // platformMiddle and ground are not derived: they keep what content gave them in either mode.
  if (autoColorize) {
    skyTopColor = moodMain;
    skyBottomColor = AutoColorize(ColorizeType::Saturation, 3.5f);
    fogColor = AutoColorize(ColorizeType::FogConvert, 1);
    platformBottom = AutoColorize(ColorizeType::Shade, 4);
    platformLine = AutoColorize(ColorizeType::Shade, 7);
    platformTop = AutoColorize(ColorizeType::Saturation, 3.5f);
  }
  engine::RenderSettings& settings = engine::RenderSettings::Of(engine());
  settings.fog = fogActive;
  settings.fogColor = fogColor;
  settings.fogEndDistance = fogDistanceEnd;
  settings.fogStartDistance = fogDistanceStart;
  // A sky material the scene already has is recoloured, not replaced.
  if (!settings.skyMaterial) settings.skyMaterial = std::make_shared<engine::Material>("Sky", "Sky");
  settings.skyMaterial->SetColor(Color2(), skyTopColor);
  settings.skyMaterial->SetColor(Color1(), skyBottomColor);
}

// The reference points into dims_ and holds only until a later call adds or clears entries, so
// callers copy the colour.
const engine::Color& LevelMood::DimOf(const engine::Color& main) const {
  for (const auto& [m, dim] : dims_) {
    if (m == main) return dim;
  }
  // At 16 entries the whole cache is dropped; colours still in use are simply worked out again.
  if (dims_.size() >= 16) dims_.clear();  // a palette edited while the game runs
  return dims_.emplace_back(main, ShadeIt(main, 2)).second;
}

void LevelMood::Paint(engine::Object& object, std::size_t slots, const engine::Color& main) const {
  engine::MeshRenderer& renderer = RendererOf(object);
  const engine::Color dim = DimOf(main);
  for (std::size_t i = 0; i < slots; ++i)
    painter_.PaintSlot(renderer, i, {{ColorId, main}, {DimId, dim}});
}

// Not done through Paint because the roll also takes an outline, in the same dim colour.
void LevelMood::SetRoll(engine::Object& roll) const {
  const engine::Color dim = DimOf(platformLine);
  painter_.PaintSlot(RendererOf(roll), 0, {{ColorId, platformLine}, {DimId, dim}, {OutlineId, dim}});
}

void LevelMood::SetStaticWall(engine::Object& wall, int /*sectorNo: every sector looks alike*/) const {
  Paint(FirstChild(wall), 3, platformMiddle);
}

// The renderer sits on the wall itself here, whereas static and consumable walls carry it on their
// first child.
void LevelMood::SetCollectibleWall(engine::Object& wall) const {
  Paint(wall, 1, platformLine);
}

// Shares platformBottom with the consumable wall, and so its cached dim colour too.
void LevelMood::SetGround(engine::Object& groundTile) const {
  Paint(groundTile, 1, platformBottom);
}

void LevelMood::SetConsumableWall(engine::Object& wall) const {
  Paint(FirstChild(wall), 1, platformBottom);
}

}  // namespace Entities

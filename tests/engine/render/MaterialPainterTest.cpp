/*
 * Checks what painting a material slot does to the material a renderer draws. PaintSlot takes a
 * renderer, a slot index and a list of colour overrides; the tests then compare the pointers from
 * drawnMaterial, the colours behind them and the painter's variantCount. A renderer that draws a
 * shared material is pointed at a painted variant, one that already has its own copy gets that
 * copy written in place, and a slot out of range throws.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Errors.h"
#include "engine/render/MaterialPainter.h"

namespace {

using namespace render_test;
using engine::MaterialPainter;
using engine::MeshRenderer;

const int ColorId = Material::PropertyToID("_Color");
const int DimId = Material::PropertyToID("_ColorDimCurve");

class MaterialPainterTest : public RenderTest {
 protected:
  MeshRenderer& Cell(const std::string& name, std::shared_ptr<const Material> m) {
    return *AddMesh(name, {0, 0, 0}, std::move(m)).GetComponent<MeshRenderer>();
  }
  MaterialPainter painter_;
};

TEST_F(MaterialPainterTest, RenderersPaintedAlikeShareOnePaintedMaterial) {
  auto wall = MakeMaterial("Toon", Color::White());
  auto floor = MakeMaterial("Toon", Color::White());
  MeshRenderer& a = Cell("A", wall);
  MeshRenderer& b = Cell("B", wall);
  MeshRenderer& c = Cell("C", wall);
  MeshRenderer& d = Cell("D", floor);
  const Color red(1, 0, 0, 1), dim(0.5f, 0, 0, 1), blue(0, 0, 1, 1);
  // A and B agree in source material and in both colours, C differs in one colour, and D differs
  // only in its source, which has the same shader and the same white as wall.
  painter_.PaintSlot(a, 0, {{ColorId, red}, {DimId, dim}});
  painter_.PaintSlot(b, 0, {{ColorId, red}, {DimId, dim}});
  painter_.PaintSlot(c, 0, {{ColorId, blue}, {DimId, dim}});
  painter_.PaintSlot(d, 0, {{ColorId, red}, {DimId, dim}});

  EXPECT_EQ(a.drawnMaterial(0), b.drawnMaterial(0));
  EXPECT_NE(a.drawnMaterial(0), c.drawnMaterial(0));
  EXPECT_NE(a.drawnMaterial(0), d.drawnMaterial(0));
  // Four paints give three variants: wall in red for A and B, wall in blue for C, floor in red for
  // D.
  EXPECT_EQ(painter_.variantCount(), 3u);
  for (MeshRenderer* r : {&a, &b, &d}) {
    EXPECT_EQ(r->drawnMaterial(0)->GetColor(ColorId), red);
    EXPECT_EQ(r->drawnMaterial(0)->GetColor(DimId), dim);
    EXPECT_EQ(r->drawnMaterial(0)->shader(), "Toon");
    // Being painted does not count as having an own copy, so the material() call further down
    // still has one to make.
    EXPECT_FALSE(r->hasOwnCopy(0));
  }
  EXPECT_EQ(c.drawnMaterial(0)->GetColor(ColorId), blue);
  // The materials they were painted from are left as they were.
  EXPECT_EQ(wall->color(), Color::White());
  EXPECT_FALSE(wall->HasColor(DimId));

  // Asking one of them for its material still gives it a copy of its own, painted, that its
  // neighbours do not see.
  Material& own = a.material();
  EXPECT_EQ(own.GetColor(DimId), dim);
  own.SetColor(ColorId, blue);
  EXPECT_EQ(a.drawnMaterial(0)->GetColor(ColorId), blue);
  EXPECT_EQ(b.drawnMaterial(0)->GetColor(ColorId), red);
}

TEST_F(MaterialPainterTest, ARendererWithItsOwnCopyHasThatCopyPainted) {
  auto wall = MakeMaterial("Toon", Color::White());
  MeshRenderer& r = Cell("Tinted", wall);
  const int outline = Material::PropertyToID("_OutlineColor");
  // material() has to come before the paint: it gives the renderer the own copy that PaintSlot
  // must then write to.
  Material& own = r.material();
  own.SetColor(outline, Color(0, 1, 0, 1));

  painter_.PaintSlot(r, 0, {{ColorId, Color(1, 0, 0, 1)}});
  EXPECT_EQ(r.drawnMaterial(0), &own);
  EXPECT_EQ(own.GetColor(ColorId), Color(1, 0, 0, 1));
  // The outline colour was not in the painted list, so it has to survive.
  EXPECT_EQ(own.GetColor(outline), Color(0, 1, 0, 1));
  EXPECT_EQ(painter_.variantCount(), 0u);
  EXPECT_EQ(wall->color(), Color::White());
}

TEST_F(MaterialPainterTest, ASlotPastTheMaterialsIsRefusedAsTheRendererRefusesIt) {
  MeshRenderer& r = Cell("One", MakeMaterial("Toon", Color::White()));
  try {
    painter_.PaintSlot(r, 1, {{ColorId, Color(1, 0, 0, 1)}});
    // ADD_FAILURE does not return, so the checks after the catch still run.
    ADD_FAILURE() << "slot 1 of one material was painted";
  } catch (const engine::ArgumentOutOfRange& e) {
    EXPECT_EQ(e.parameter(), "index");
    EXPECT_EQ(e.value(), 1);
  }
  EXPECT_THROW(r.SetSharedMaterial(1, MakeMaterial("Toon", Color::White())), engine::ArgumentOutOfRange);
  EXPECT_EQ(r.materialCount(), 1u);
  EXPECT_EQ(r.drawnMaterial(0)->color(), Color::White());
}

}  // namespace

/*
 * Checks how a MeshRenderer keeps shared materials apart from the copies it makes for itself, and
 * how both are filled from JSON content. Asking for material() or materials() gives the renderer
 * its own copies, which drawnMaterial then returns, while sharedMaterial goes on naming the
 * source. The content tests write material files into the fixture's temporary directory first and
 * then build an object through Load, because the scene entry refers to those files by path. Errors
 * are checked for the object, file or JSON path that they name.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "RenderFixture.h"
#include "engine/core/Errors.h"

namespace {

using namespace render_test;
using engine::MeshRenderer;

class MeshRendererTest : public RenderTest {
 protected:
  // Writes one content file below the fixture's directory, making its folders first because an
  // ofstream does not create them. The stream is a temporary, so it is flushed and closed at the
  // end of the statement and the text is on disk before a later Load reads it. The directory is
  // removed in the fixture's destructor, so each test writes the files it needs.
  void Write(const std::string& rel, const std::string& text) {
    const auto p = ContentDir() / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
};

TEST_F(MeshRendererTest, ColouringOneObjectLeavesTheOthersThatShareItsMaterialAlone) {
  auto wall = MakeMaterial("Toon", Color(0.5f, 0.5f, 0.5f, 1));
  Object& a = AddMesh("A", {0, 0, 0}, wall);
  Object& b = AddMesh("B", {0, 0, 2}, wall);
  auto& ra = *a.GetComponent<MeshRenderer>();
  auto& rb = *b.GetComponent<MeshRenderer>();

  ra.material().SetColor("_Color", Color(1, 0, 0, 1));
  // This second material() call has to reach the copy made by the first; a fresh copy would lose
  // the red, which is checked next.
  ra.material().SetColor("_ColorDimCurve", Color(0.5f, 0, 0, 1));

  EXPECT_EQ(ra.drawnMaterial(0)->color(), Color(1, 0, 0, 1));
  EXPECT_EQ(rb.drawnMaterial(0)->color(), Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(wall->color(), Color(0.5f, 0.5f, 0.5f, 1));
  // The renderer still reports the wall as its shared material although it now draws a copy of it.
  EXPECT_EQ(ra.sharedMaterial(), wall);
  // The copy is made once: later calls hand out the same one.
  EXPECT_EQ(&ra.material(), &ra.material());
  EXPECT_EQ(ra.materials()[0].get(), &ra.material());
}

TEST_F(MeshRendererTest, EveryMaterialOfARendererHasItsOwnCopy) {
  Object& wall = AddMesh("Wall", {0, 0, 0}, MakeMaterial("Toon", Color::White()));
  auto& r = *wall.GetComponent<MeshRenderer>();
  // Replaces the single material given by AddMesh with three. The first two look the same but are
  // separate objects, and the third has another shader, which its copy must keep.
  r.SetSharedMaterials({MakeMaterial("Toon", Color::White()), MakeMaterial("Toon", Color::White()),
                        MakeMaterial("Unlit", Color::White())});
  const auto& own = r.materials();
  ASSERT_EQ(own.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // Red is 0, 0.1 and 0.2 for slots 0, 1 and 2, so each copy gets another colour while its
    // shared material must stay white.
    own[i]->SetColor("_Color", Color(0.1f * static_cast<float>(i), 0, 0, 1));
    EXPECT_EQ(r.drawnMaterial(i), own[i].get());
    EXPECT_EQ(r.sharedMaterials()[i]->color(), Color::White());
  }
  EXPECT_EQ(own[2]->shader(), "Unlit");
  // With three materials the last index is 2, so 3 is the first one refused.
  EXPECT_THROW(r.material(3), engine::ArgumentOutOfRange);

  // Swapping in another material (the finish line) drops that slot's copy only.
  auto finish = MakeMaterial("Toon", Color(1, 1, 0, 1));
  r.SetSharedMaterial(finish);
  // Without an index SetSharedMaterial acts on slot 0, so that slot draws the new material itself
  // and slot 1 keeps its copy.
  EXPECT_EQ(r.drawnMaterial(0), finish.get());
  EXPECT_EQ(r.drawnMaterial(1), own[1].get());
}

TEST_F(MeshRendererTest, APlacedCopyStartsFromWhatTheOriginalDrawsAndThenGoesItsOwnWay) {
  Object& original = AddMesh("Cell", {0, 0, 0}, MakeMaterial("Toon", Color::White()));
  auto& r = *original.GetComponent<MeshRenderer>();
  r.material().SetColor("_Color", Color(0, 1, 0, 1));

  Object& copy = scene().Instantiate(original, nullptr);
  auto& rc = *copy.GetComponent<MeshRenderer>();
  // The copy starts green, the colour of the original's own material, and not white like the
  // shared one.
  EXPECT_EQ(rc.drawnMaterial(0)->color(), Color(0, 1, 0, 1));

  // The two are changed in turn, the original first and then the copy, to show that neither writes
  // through to the other.
  r.material().SetColor("_Color", Color(0, 0, 1, 1));
  EXPECT_EQ(rc.drawnMaterial(0)->color(), Color(0, 1, 0, 1));
  rc.material().SetColor("_Color", Color(1, 1, 1, 1));
  EXPECT_EQ(r.drawnMaterial(0)->color(), Color(0, 0, 1, 1));
}

TEST_F(MeshRendererTest, ARendererWithoutMaterialsSaysSoWhenAskedForOne) {
  Object& o = scene().CreateObject("Bare");
  auto& r = o.AddComponent<MeshRenderer>();
  try {
    r.material();
    FAIL() << "no error";
  } catch (const engine::Error& e) {
    // The message has to contain the object's name, so that a bare renderer can be found in a
    // scene.
    EXPECT_NE(std::string(e.what()).find("Bare"), std::string::npos) << e.what();
  }
}

TEST_F(MeshRendererTest, ContentNamesMeshesAndMaterials) {
  // The colour is given with three numbers; the last check of this test expects alpha 1 to be
  // filled in.
  Write("Materials/Wall.json", R"({"kind": "material", "shader": "Toon", "colors": {"_Color": [1, 0, 0]}})");
  Object& o = Load({{"name", "Wall"},
                    {"components", json::array({{{"type", "MeshFilter"}, {"mesh", "Cylinder"}},
                                                {{"type", "MeshRenderer"},
                                                 {"materials", {"Materials/Wall", "Materials/Wall"}}}})}});
  EXPECT_EQ(o.GetComponent<engine::MeshFilter>()->sharedMesh(), engine::Mesh::Primitive("Cylinder"));
  auto& r = *o.GetComponent<MeshRenderer>();
  // The same file is listed twice and still gives two slots.
  ASSERT_EQ(r.materialCount(), 2u);
  EXPECT_EQ(r.sharedMaterial()->shader(), "Toon");
  EXPECT_EQ(r.sharedMaterial()->color(), Color(1, 0, 0, 1));
}

TEST_F(MeshRendererTest, BadContentIsRefusedWithTheFileAndThePath) {
  // This file is valid JSON but names a shader that is refused. The error is still expected to
  // name the scene file and the entry in its materials list, not this file.
  Write("Materials/Odd.json", R"({"kind": "material", "shader": "Glass"})");
  // One component that must be refused, the JSON path the error must carry and a piece of text its
  // message must contain.
  struct Case {
    json component;
    const char* path;
    const char* says;
  };
  // Load builds its entry under the path /objects/0, so the mesh field of the first component is
  // at /objects/0/components/0/mesh. A bad list element adds its index, as in materials/0. The
  // fourth case spells the field "material" instead of "materials", which must be reported as
  // unknown and not passed over.
  const std::vector<Case> cases = {
      {.component = {{"type", "MeshFilter"}, {"mesh", "Teapot"}},
       .path = "/objects/0/components/0/mesh",
       .says = "\"Teapot\""},
      {.component = {{"type", "MeshFilter"}, {"mesh", 3}},
       .path = "/objects/0/components/0/mesh",
       .says = "expected a string"},
      {.component = {{"type", "MeshRenderer"}, {"materials", {"Materials/Odd"}}},
       .path = "/objects/0/components/0/materials/0",
       .says = "\"Glass\""},
      {.component = {{"type", "MeshRenderer"}, {"material", "Materials/Odd"}},
       .path = "/objects/0/components/0/material",
       .says = "unknown field"},
      {.component = {{"type", "Light"}, {"intensity", "bright"}},
       .path = "/objects/0/components/0/intensity",
       .says = "expected a number"},
  };
  for (const Case& c : cases) {
    try {
      Load({{"name", "Bad"}, {"components", json::array({c.component})}});
      // Does not end the loop, so one accepted case does not hide the results of the others.
      ADD_FAILURE() << c.component.dump() << " was accepted";
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(e.file(), "Scenes/Test.json") << c.component.dump();
      EXPECT_EQ(e.jsonPath(), c.path) << c.component.dump();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

// A renderer from content that holds fewer materials than the game asks for names its file and
// the list, so that the file can be mended; one made in code says which index.
TEST_F(MeshRendererTest, AskingForAMaterialContentDidNotGiveNamesTheFile) {
  Write("Materials/Wall.json", R"({"kind": "material", "shader": "Toon", "colors": {"_Color": [1, 0, 0]}})");
  struct Case {
    json materials;
    std::size_t asked;  // the index; npos for the first by material()
    const char* says;
  };
  // Index 2 is the first one past a list of two. The empty list is asked through material()
  // without an index and has a message of its own.
  const Case cases[] = {
      {json::array({"Materials/Wall", "Materials/Wall"}), 2,
       "Scenes/Test.json: /objects/0/components/0/materials: holds 2 material(s); material 2 (counting from "
       "0) is asked "
       "for"},
      {json::array(), std::string::npos,
       "Scenes/Test.json: /objects/0/components/0/materials: holds no material"},
  };
  for (const Case& c : cases) {
    // Adds the expected message to any failure in this pass, which tells the two cases apart.
    SCOPED_TRACE(c.says);
    Object& o = Load({{"name", "Wall"},
                      {"components", json::array({{{"type", "MeshRenderer"}, {"materials", c.materials}}})}});
    auto& r = *o.GetComponent<MeshRenderer>();
    try {
      if (c.asked == std::string::npos) {
        (void)r.material();
      } else {
        (void)r.material(c.asked);
      }
      ADD_FAILURE() << "a material that is not there";
    } catch (const engine::ContentError& e) {
      // Compares the whole message, so any change to its wording has to be made here too.
      EXPECT_STREQ(e.what(), c.says);
    }
  }
}

}  // namespace

/*
 * Writes small content files into a temporary folder and loads them through Content, checking both
 * what is built and the exact errors raised. Templates and scenes name their components by type,
 * so the sample component must be registered before any of them is read. Loaded templates are
 * cached per Content object, which is why tests that rewrite a file or depend on load order make a
 * new one. Images and sounds are checked at load but yield their data only on first use, so some
 * tests change the file between those two steps.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/resources/Content.h"
#include "engine/resources/FieldReader.h"
#include "support/Harness.h"

namespace {

namespace fs = std::filesystem;
using engine::Content;

// A component with one field of each kind content can set.
struct Sample : engine::Component {
  float speed = 1;
  int count = 0;
  std::string label;
  engine::Vec3 offset{0};
  engine::Color tint;
  // Reading this field loads the named template, so templates can reach one another through
  // components as well as through children. The tests on limits use that.
  std::shared_ptr<const engine::Template> spawn;
  // Each getter below that takes a second argument gets the field's present value as its fallback,
  // so a key left out of the JSON keeps the default. A key that is not read here, such as "sped",
  // is expected to be refused as an unknown field.
  void ReadFields(engine::FieldReader& r) override {
    spawn = r.GetTemplate("spawn");
    speed = r.GetFloat("speed", speed);
    count = r.GetInt("count", count);
    // Throwing here leaves the later fields unread. The loader is expected to turn the exception
    // into a ContentError that carries the component's JSON path and this message.
    if (count < 0) throw engine::ArgumentOutOfRange("count", count);  // a setter's own check
    label = r.GetString("label", label);
    offset = r.GetVec3("offset", offset);
    tint = r.GetColor("tint", tint);
  }
};

class ContentTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The name given here is what the "type" key in
  // the JSON below must match.
  static void SetUpTestSuite() { engine::ComponentRegistry::Get().Register<Sample>("Sample"); }

  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time in separate folders.
    // Content gets a subfolder, so a path climbing out of it with ".." still lands inside this
    // root and is removed with it.
    root = fs::temp_directory_path() / ("rollbridge-content-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same process id may have left, so that no stale file
    // can satisfy a load.
    fs::remove_all(root);
    fs::create_directories(root / "content");
    content = std::make_unique<Content>(root / "content");
  }
  // Removes a symbolic link itself and not what it points to, which matters for the test that
  // links to a device.
  void TearDown() override { fs::remove_all(root); }

  // Takes a path with its extension, while the Load calls leave the extension out. An existing
  // file is overwritten, and the temporary stream is closed at the end of its statement, so a load
  // that follows sees the whole text.
  void Write(const std::string& rel, const std::string& text) {
    const fs::path p = root / "content" / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }

  fs::path root;
  // Held by pointer so that a test can replace it with a new one whose cache is empty.
  std::unique_ptr<Content> content;
};

TEST_F(ContentTest, MissingResourcesNameThePathAndTheExpectedText) {
  try {
    content->LoadTemplate("Prefabs/Level/Level9");
    FAIL();
  } catch (const engine::FileNotFound& e) {
    // The message repeats the path as it was asked for, without the content folder or an
    // extension.
    EXPECT_STREQ(e.what(), "Prefabs/Level/Level9...no file found - please check the configuration");
  }
  try {
    content->LoadSound("Sound/SFX/Nothing");
    FAIL();
  } catch (const engine::FileNotFound& e) {
    EXPECT_STREQ(e.what(), "Sound/SFX/Nothing...no file found - please check the configuration");
  }
  // Paths that would leave the content folder are never looked up.
  Write("../outside.json", R"({"kind": "template", "root": {}})");
  // The file for "../outside" was really written, so FileNotFound here comes from refusing the
  // path and not from the file's absence. The other entries cover an absolute path and segments
  // that are empty or a single dot.
  for (const char* bad : {"../outside", "/etc/passwd", "a//b", "a/./b", ""}) {
    EXPECT_THROW(content->LoadTemplate(bad), engine::FileNotFound) << bad;
  }
}

TEST_F(ContentTest, AResourceOfAnotherKindIsAnInvalidCast) {
  Write("Mat.json", R"({"kind": "material", "colors": {"_Color": [1, 0, 0]}})");
  Write("Notes.txt", "hello");
  // The file exists under the name asked for but holds something else, so the error must differ
  // from the one for a name that is not found.
  EXPECT_THROW(content->LoadTemplate("Mat"), engine::InvalidCast);
  EXPECT_THROW(content->LoadSound("Notes"), engine::InvalidCast);
  EXPECT_EQ(content->LoadText("Notes"), "hello");
}

TEST_F(ContentTest, TemplatesBuildObjectsWithComponentsAndChildren) {
  Write("Prefabs/Thing.json", R"({
    "kind": "template",
    "root": {
      "name": "Thing", "tag": "Coin", "position": [1, 2, 3], "rotation": [0, 90, 0],
      "components": [{"type": "Sample", "speed": 12, "count": 3, "label": "hi", "offset": [0, 1, 0], "tint": [1, 0, 0]}],
      "children": [{"name": "Inner", "active": false, "scale": [2, 2, 2]}]
    }
  })");
  auto t = content->LoadTemplate("Prefabs/Thing");
  EXPECT_EQ(content->LoadTemplate("Prefabs/Thing"), t);  // cached
  const engine::Object& root = t->root();
  EXPECT_EQ(root.name(), "Thing");
  EXPECT_EQ(root.tag(), "Coin");
  EXPECT_EQ(root.transform().localPosition(), engine::Vec3(1, 2, 3));
  // Turning degrees into a rotation and back rounds, hence the tolerance; the position is stored
  // as given and compares exactly.
  EXPECT_NEAR(root.transform().localEulerAngles().y, 90, 1e-3);
  const Sample* s = root.GetComponent<Sample>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->speed, 12);
  EXPECT_EQ(s->count, 3);
  EXPECT_EQ(s->label, "hi");
  EXPECT_EQ(s->offset, engine::Vec3(0, 1, 0));
  // The JSON gives three numbers for the tint, and the alpha left out becomes 1.
  EXPECT_EQ(s->tint, engine::Color(1, 0, 0, 1));
  const engine::Object* inner = root.FindChild("Inner");
  ASSERT_NE(inner, nullptr);
  // Being inactive does not hide a child from FindChild; the lookup above found it.
  EXPECT_FALSE(inner->activeSelf());

  testing_support::Harness h;
  // The position passed here replaces the template's own [1, 2, 3], while the component's field
  // values come along with the copy.
  engine::Object& copy = h.scene().Instantiate(root, nullptr, engine::Vec3(5, 0, 5), engine::IdentityQuat());
  EXPECT_EQ(copy.GetComponent<Sample>()->speed, 12);
  EXPECT_EQ(copy.transform().position(), engine::Vec3(5, 0, 5));
}

TEST_F(ContentTest, TemplatesNestAndOverride) {
  Write("Base.json", R"({"kind": "template", "root": {"name": "Base", "tag": "Ground",
    "components": [{"type": "Sample", "count": 1}]}})");
  // The child takes everything from Base and then overrides its name and position, so the tag
  // "Ground" and the component with count 1 must still be there.
  Write("Outer.json", R"({"kind": "template", "root": {"name": "Outer",
    "children": [{"template": "Base", "name": "Renamed", "position": [0, -0.5, 0]}]}})");
  // A template that places itself can never be finished, so loading it must end in an error
  // instead of recursing without end.
  Write("Loop.json", R"({"kind": "template", "root": {"children": [{"template": "Loop"}]}})");
  auto t = content->LoadTemplate("Outer");
  const engine::Object* child = t->root().FindChild("Renamed");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->tag(), "Ground");
  EXPECT_EQ(child->GetComponent<Sample>()->count, 1);
  EXPECT_EQ(child->transform().localPosition().y, -0.5f);
  EXPECT_THROW(content->LoadTemplate("Loop"), engine::ContentError);
}

TEST_F(ContentTest, MalformedFilesAreRefusedWithFileAndJsonPath) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Each message holds the file, the JSON path of the exact value and the problem. The numbers lie
  // just or well past a limit: 3.5e38 exceeds the largest float, about 3.4e38, and 1e6 degrees
  // exceeds 36000. In the last case the bad byte is the 40th character of the text, which is the
  // column the parser reports.
  const Case cases[] = {
      {.json = R"({"kind": "template", "root": {"components": [{"type": "Sample", "sped": 1}]}})",
       .message = "content/Bad.json: /root/components/0/sped: unknown field"},
      {.json = R"({"kind": "template", "root": {"components": [{"type": "Sample", "speed": "fast"}]}})",
       .message = "content/Bad.json: /root/components/0/speed: expected a number, found a string"},
      {.json = R"({"kind": "template", "root": {"components": [{"type": "Nope"}]}})",
       .message = "content/Bad.json: /root/components/0/type: unknown component type \"Nope\""},
      {.json = R"({"kind": "template", "root": {"children": [{"position": [1, 2]}]}})",
       .message = "content/Bad.json: /root/children/0/position: expected [x, y, z]"},
      {.json = R"({"kind": "template"})",
       .message = "content/Bad.json: /root: missing: a template holds one root object"},
      {.json = R"({"kind": "thing"})",
       .message = "content/Bad.json: /kind: expected \"template\", \"material\" or \"scene\""},
      {.json = R"({"kind": "template", "root": {"components": [{"type": "Sample", "count": 1.5}]}})",
       .message = "content/Bad.json: /root/components/0/count: expected a whole number, found a number"},
      {.json =
           R"({"kind": "template", "root": {"children": [{}, {"components": [{"type": "Sample", "count": -1}]}]}})",
       .message = "content/Bad.json: /root/children/1/components/0: Sample refused its fields: argument out "
                  "of range: "
                  "count = -1"},
      // A transform the physics and the renderer can work with: finite, within the ranges.
      {.json = R"({"kind": "template", "root": {"position": [3.5e38, 0, 0]}})",
       .message = "content/Bad.json: /root/position: the number 3.5e+38 is out of range (a float holds at "
                  "most 3.4e38 "
                  "either way)"},
      {.json = R"({"kind": "template", "root": {"children": [{"rotation": [0, 1e6, 0]}]}})",
       .message =
           "content/Bad.json: /root/children/0/rotation: expected an angle in degrees from -36000 to 36000, "
           "found "
           "1000000"},
      {.json = R"({"kind": "template", "root": {"scale": [1, 1e5, 1]}})",
       .message = "content/Bad.json: /root/scale: expected a scale from -10000 to 10000, found 100000"},
      // The parser quotes the byte it stopped at: escaped, so the message is valid UTF-8.
      {.json = "{\"kind\": \"template\", \"root\": {\"name\": \"\xff\"}}",
       .message =
           "content/Bad.json: /: invalid JSON: [json.exception.parse_error.101] parse error at line 1, "
           "column "
           "40: "
           "syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"\\xff'"},
  };
  for (const auto& c : cases) {
    Write("Bad.json", c.json);
    // Every case reuses the name "Bad", so a new Content makes sure that the file just written is
    // read and nothing from an earlier case is reused.
    content = std::make_unique<Content>(root / "content");
    try {
      content->LoadTemplate("Bad");
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  Write("Broken.json", "{ not json");
  try {
    content->LoadTemplate("Broken");
    FAIL();
  } catch (const engine::ContentError& e) {
    // rfind with position 0 tests only whether the message starts with this text; the rest is the
    // JSON library's own wording.
    EXPECT_EQ(std::string(e.what()).rfind("content/Broken.json: /: invalid JSON", 0), 0u) << e.what();
  }
}

TEST_F(ContentTest, MaterialsSpritesAndSounds) {
  Write("Mats/Wall.json", R"({"kind": "material", "shader": "Toon",
    "colors": {"_Color": [1, 0.5, 0], "_ColorDimCurve": [0.5, 0.25, 0, 0.5]}, "floats": {"_Outline": 0.1}})");
  auto m = content->LoadMaterial("Mats/Wall");
  EXPECT_EQ(m->shader(), "Toon");
  EXPECT_EQ(m->color(), engine::Color(1, 0.5f, 0, 1));
  // Four numbers set the alpha too, here 0.5, unlike the three-number colour above, whose alpha
  // becomes 1. The property is looked up by its id here and by name further down.
  EXPECT_EQ(m->GetColor(engine::Material::PropertyToID("_ColorDimCurve")),
            engine::Color(0.5f, 0.25f, 0, 0.5f));
  EXPECT_FLOAT_EQ(m->GetFloat("_Outline"), 0.1f);
  // A colour the material does not set reads as zero in all four channels, alpha included, and
  // raises no error.
  EXPECT_EQ(m->GetColor("_Unset"), engine::Color(0, 0, 0, 0));

  engine::Sprite sprite;
  sprite.width = 2;
  sprite.height = 1;
  // Two pixels of four bytes each, one opaque and one half transparent. PNG is lossless, so the
  // bytes must come back unchanged, with the colour not multiplied by the alpha.
  sprite.rgba = {255, 0, 0, 255, 0, 0, 255, 128};
  engine::WritePng(root / "content/Canvas/dot.png", sprite);
  auto loaded = content->LoadSprite("Canvas/dot");
  EXPECT_EQ(loaded->width, 2);
  EXPECT_EQ(loaded->pixels(), sprite.rgba);

  engine::SoundClip clip;
  clip.sampleRate = 22050;
  // Includes both ends of the 16-bit range, so a conversion that scaled or clipped the samples
  // would show.
  clip.samples = {0, 1000, -1000, 32767, -32768};
  engine::WriteWav(root / "content/Sound/blip.wav", clip);
  auto sound = content->LoadSound("Sound/blip");
  EXPECT_EQ(sound->pcm(), clip.samples);
  EXPECT_EQ(sound->sampleRate, 22050);
  EXPECT_NEAR(sound->length(), 5.0f / 22050.0f, 1e-9);

  Write("Sound/bad.wav", "RIFF....WAVEjunk");
  EXPECT_THROW(content->LoadSound("Sound/bad"), engine::ContentError);
}

// A sprite is decoded when it is first drawn; what cannot be an image is refused at load, and an
// image whose data is broken behind a good header is refused, naming the file, when it is decoded.
TEST_F(ContentTest, BrokenImagesNameTheirFile) {
  Write("Canvas/text.png", "this is no image");
  try {
    content->LoadSprite("Canvas/text");
    FAIL() << "a file that is no PNG loads";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("content/Canvas/text.png"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("not a readable image"), std::string::npos) << e.what();
  }

  engine::Sprite sprite;
  sprite.width = 16;
  sprite.height = 16;
  sprite.rgba.assign(16 * 16 * 4, 200);
  const fs::path file = root / "content/Canvas/cut.png";
  engine::WritePng(file, sprite);
  // A PNG starts with an 8-byte signature and a 25-byte header chunk, 33 bytes together. Cutting
  // at 40 keeps both, so the width and height are still known at load and the failure must wait
  // for pixels().
  fs::resize_file(file, 40);  // the header and size stay, the image data is cut off
  auto cut = content->LoadSprite("Canvas/cut");
  EXPECT_EQ(cut->width, 16);
  EXPECT_EQ(cut->height, 16);
  try {
    cut->pixels();
    FAIL() << "a cut-off image decodes";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("content/Canvas/cut.png"), std::string::npos) << e.what();
  }
}

// A clip's header and chunks are checked when it loads, so a broken content folder is found at the
// start; its samples are read from the file when they are first asked for (a headless run never
// asks), and a file changed in between is refused then, naming it.
TEST_F(ContentTest, ClipsAreCheckedAtLoadAndReadOnFirstUse) {
  // Builds a 44-byte mono-rate header followed by the data. The declared data size is passed
  // separately from the data, so a chunk can claim more than the file holds: the "cut" case
  // declares 4000 bytes and has two. The size field after RIFF is just the text 0000, so clips
  // that load show that it is not relied on.
  const auto wav = [](int format, int channels, int bits, const std::string& data, int dataSize) {
    std::string w = "RIFF0000WAVEfmt ";
    // WAV numbers are little-endian, lowest byte first: 8000 is 0x1F40 and is written as 40 1F 00
    // 00.
    const auto u32 = [&](std::uint32_t v) {
      for (int i = 0; i < 4; ++i)
        w += static_cast<char>(v >> (8 * i));
    };
    const auto u16 = [&](std::uint16_t v) {
      w += static_cast<char>(v);
      w += static_cast<char>(v >> 8);
    };
    u32(16);
    u16(static_cast<std::uint16_t>(format));
    u16(static_cast<std::uint16_t>(channels));
    u32(8000);
    u32(8000);
    u16(1);
    u16(static_cast<std::uint16_t>(bits));
    w += "data";
    u32(static_cast<std::uint32_t>(dataSize));
    return w + data;
  };
  const struct {
    const char* name;
    std::string bytes;
    const char* problem;
  } refused[] = {
      {.name = "header", .bytes = "RIFF....WAVEjunk", .problem = "no fmt chunk"},
      {.name = "short", .bytes = "RIFF", .problem = "no RIFF/WAVE header"},
      {.name = "cut", .bytes = wav(1, 1, 8, "ab", 4000), .problem = "a chunk runs past the end of the file"},
      {.name = "float", .bytes = wav(3, 1, 32, "abcd", 4), .problem = "only 8- and 16-bit PCM are supported"},
      {.name = "surround", .bytes = wav(1, 6, 16, "ab", 2), .problem = "only mono and stereo are supported"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    Write(std::string("Sound/") + c.name + ".wav", c.bytes);
    try {
      content->LoadSound(std::string("Sound/") + c.name);
      FAIL() << "a broken clip loads";
    } catch (const engine::ContentError& e) {
      // The colon after the file name shows that the name leads into the description of the
      // problem, which is checked separately below.
      EXPECT_NE(std::string(e.what()).find(std::string("content/Sound/") + c.name + ".wav: "),
                std::string::npos)
          << e.what();
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }

  // 8-bit samples, read when first asked for; the length is known from the header before that.
  Write("Sound/eight.wav", wav(1, 1, 8, std::string("\x80\xff\x00\xc0", 4), 4));
  const auto eight = content->LoadSound("Sound/eight");
  EXPECT_NEAR(eight->length(), 4.0f / 8000.0f, 1e-9);
  // 8-bit WAV samples are unsigned around 128, so each becomes (byte - 128) * 256: 0x80 gives 0,
  // 0xFF gives 127 << 8, 0x00 gives -32768 and 0xC0 gives 64 << 8. The data string was built with
  // an explicit length because a zero byte inside it would end it early.
  EXPECT_EQ(eight->pcm(), (std::vector<std::int16_t>{0, 127 << 8, -32768, 64 << 8}));

  Write("Sound/later.wav", wav(1, 1, 16, "abcd", 4));
  const auto later = content->LoadSound("Sound/later");
  // Replaces the file after its header was accepted but before any sample was asked for, so the
  // deferred read meets other bytes than the load did.
  Write("Sound/later.wav", "RIFF");
  try {
    later->pcm();
    FAIL() << "a clip whose file changed after it was loaded plays";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("content/Sound/later.wav: /: the file changed after it was loaded"),
              std::string::npos)
        << e.what();
  }
}

// A larger image has only its first bytes read at load; the rest is read when it is first drawn,
// and a file changed in between is refused then, naming it.
TEST_F(ContentTest, LargerImagesAreReadWhenFirstDrawn) {
  engine::Sprite sprite;
  sprite.width = 64;
  sprite.height = 32;
  // A fixed start value makes the noise the same in every run. Only the top byte of each step is
  // used, as the low bits of such a generator repeat in short cycles.
  std::uint32_t seed = 1;
  for (int i = 0; i < 64 * 32 * 4; ++i) {
    seed = seed * 1664525u + 1013904223u;  // noise, which no PNG packs into a few hundred bytes
    sprite.rgba.push_back(static_cast<std::uint8_t>(seed >> 24));
  }
  engine::WritePng(root / "content/Canvas/noise.png", sprite);
  engine::WritePng(root / "content/Canvas/later.png", sprite);
  // Guards the test's premise: if the 64 * 32 * 4 = 8192 bytes of pixels packed into a small file,
  // the load might read all of it and the deferred read would go untested.
  ASSERT_GT(fs::file_size(root / "content/Canvas/noise.png"), 1024u);

  const auto noise = content->LoadSprite("Canvas/noise");
  EXPECT_EQ(noise->width, 64);
  EXPECT_EQ(noise->height, 32);
  EXPECT_EQ(noise->pixels(), sprite.rgba);

  const auto later = content->LoadSprite("Canvas/later");
  engine::Sprite other = sprite;
  // The replacement keeps the width and height and changes only the pixels, so comparing
  // dimensions alone would not reveal the change.
  other.rgba.assign(other.rgba.size(), 9);
  engine::WritePng(root / "content/Canvas/later.png", other);
  try {
    later->pixels();
    FAIL() << "an image whose file changed after it was loaded is drawn";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("content/Canvas/later.png: /: the file changed after it was loaded"),
              std::string::npos)
        << e.what();
  }
}

TEST_F(ContentTest, ScenesLoadIntoTheEngine) {
  // A scene holds a list of objects where a template holds a single root; the objects themselves
  // are written the same way, with components and children.
  Write("Scenes/Main.json", R"({"kind": "scene", "objects": [
    {"name": "Manager", "tag": "SceneManager", "components": [{"type": "Sample", "count": 2}]},
    {"name": "Camera", "tag": "MainCamera", "children": [{"name": "Lens"}]}]})");
  testing_support::Harness h;
  h.scene().Load(content->LoadScene("Scenes/Main"));
  ASSERT_NE(h.scene().FindWithTag("SceneManager"), nullptr);
  EXPECT_EQ(h.scene().FindComponent<Sample>()->count, 2);
  EXPECT_NE(h.scene().FindWithTag("MainCamera")->FindChild("Lens"), nullptr);
}

// Nesting and expansion are bounded before anything is built: a file nesting thousands deep, or
// templates that place the next one twice (doubling with each file), are refused with the file
// and the JSON path, quickly and without filling the memory.
TEST_F(ContentTest, NestingAndExpansionPastTheLimitsAreRefused) {
  // Wraps the innermost empty object in levels - 1 parents, so nested(1) is a lone root and
  // nested(3) has a root, a child and a grandchild.
  const auto nested = [](int levels) {
    std::string text = R"({"kind": "template", "root": )";
    for (int i = 1; i < levels; ++i)
      text += R"({"children": [)";
    text += "{}";
    for (int i = 1; i < levels; ++i)
      text += "]}";
    return text + "}";
  };
  // Counts the root as level 1, so pathAt(3) is /root/children/0/children/0, and pathAt(33) names
  // the first object past a limit of 32.
  const auto pathAt = [](int level) {
    std::string path = "/root";
    for (int i = 1; i < level; ++i)
      path += "/children/0";
    return path;
  };
  const std::string tooDeep =
      "objects nest more than 32 levels deep (the most a template or scene may, counting the templates that "
      "place it)";

  // Exactly at the limit must still load, which pins the boundary between this file and the
  // 33-level one. It also serves the Holder cases below.
  Write("Deep32.json", nested(Content::MaxDepth));
  EXPECT_EQ(content->LoadTemplate("Deep32")->height(), 32);
  struct Case {
    const char* what;
    const char* load;
    const char* loadedBefore;  // a template already in the cache, or nullptr
    std::string file;
    std::string path;
    std::string problem;  // the start of it
  };
  // A template not loaded yet is built where it is placed, so the level past the limit is named in
  // its own file; one loaded before is refused where it is placed.
  std::vector<Case> cases = {
      {.what = "33 levels",
       .load = "Deep33",
       .loadedBefore = nullptr,
       .file = "content/Deep33.json",
       .path = pathAt(33),
       .problem = tooDeep},
      {.what = "20,000 levels",
       .load = "Deep20000",
       .loadedBefore = nullptr,
       .file = "content/Deep20000.json",
       .path = pathAt(33),
       .problem = tooDeep},
      {.what = "a 32-level template placed one level down",
       .load = "Holder",
       .loadedBefore = nullptr,
       .file = "content/Deep32.json",
       .path = pathAt(32),
       .problem = tooDeep},
      {.what = "the same, the template loaded before",
       .load = "Holder",
       .loadedBefore = "Deep32",
       .file = "content/Holder.json",
       .path = "/root/children/0/template",
       .problem = "the template \"Deep32\" is 32 levels deep, which takes the objects here past 32 levels"},
      {.what = "40 templates each placing the next",
       .load = "Chain0",
       .loadedBefore = nullptr,
       .file = "content/Chain31.json",
       .path = "/root/children/0",
       .problem = tooDeep},
      {.what = "40 templates each naming the next in a component",
       .load = "Spawn0",
       .loadedBefore = nullptr,
       .file = "content/Spawn31.json",
       .path = "/root/components/0/spawn",
       .problem = "templates load one another more than 32 deep here"},
      {.what = "21 templates each placing the next twice",
       .load = "Double0",
       .loadedBefore = nullptr,
       .file = "content/Double7.json",
       .path = "/root/children/1/template",
       .problem =
           "the template \"Double8\" expands to 8191 objects, which takes this file past 10000 objects"},
      {.what = "a scene of 10,001 objects",
       .load = "Crowd",
       .loadedBefore = nullptr,
       .file = "content/Crowd.json",
       .path = "/objects/10000",
       .problem = "this file expands to more than 10000 objects"},
  };
  Write("Deep33.json", nested(33));
  Write("Deep20000.json", nested(20000));
  // Holder's root is level 1 and the root of Deep32 becomes level 2, so the innermost object of
  // Deep32 lands on level 33.
  Write("Holder.json", R"({"kind": "template", "root": {"children": [{"template": "Deep32"}]}})");
  // The root of Chain0 is level 1 and that of Chain31 is level 32, so the child placed in Chain31
  // is the first one too deep, well before the chain ends.
  for (int i = 0; i < 40; ++i) {
    Write("Chain" + std::to_string(i) + ".json",
          R"({"kind": "template", "root": {"children": [{"template": "Chain)" + std::to_string(i + 1) +
              R"("}]}})");
  }
  Write("Chain40.json", R"({"kind": "template", "root": {}})");
  // Each of these templates has only one object, so object nesting never grows. What is bounded
  // here is how many loads are under way at once: Spawn0 to Spawn31 make 32, and the next one is
  // refused.
  for (int i = 0; i < 40; ++i) {
    Write("Spawn" + std::to_string(i) + ".json",
          R"({"kind": "template", "root": {"components": [{"type": "Sample", "spawn": "Spawn)" +
              std::to_string(i + 1) + R"("}]}})");
  }
  Write("Spawn40.json", R"({"kind": "template", "root": {}})");
  // Each file holds one object plus two copies of the next, so with Double20 at 1 object, Double19
  // has 3 and Double8 has 8191. In Double7 the first copy brings the count to 8192 and the second
  // would bring it to 16383, past 10000. The nesting is only 21 levels, so the depth limit does
  // not step in first.
  for (int i = 0; i < 20; ++i) {
    const std::string next = "Double" + std::to_string(i + 1);
    Write("Double" + std::to_string(i) + ".json",
          R"({"kind": "template", "root": {"children": [{"template": ")" + next + R"("}, {"template": ")" +
              next + R"("}]}})");
  }
  Write("Double20.json", R"({"kind": "template", "root": {}})");
  // One object here and 10,000 from the loop make 10,001, so the one refused is the last, at index
  // 10000.
  std::string crowd = R"({"kind": "scene", "objects": [{})";
  for (int i = 0; i < 10000; ++i)
    crowd += ", {}";
  Write("Crowd.json", crowd + "]}");

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a new cache, templates loaded by earlier cases would change which file is blamed:
    // Holder is refused in Deep32.json when Deep32 is new and in its own file when Deep32 was
    // loaded before.
    content = std::make_unique<Content>(root / "content");
    if (c.loadedBefore != nullptr) (void)content->LoadTemplate(c.loadedBefore);
    try {
      if (std::string(c.load) == "Crowd") {
        (void)content->LoadScene(c.load);
      } else {
        (void)content->LoadTemplate(c.load);
      }
      ADD_FAILURE() << "accepted";
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(e.file(), c.file);
      EXPECT_EQ(e.jsonPath(), c.path);
      // Only the start is compared, because the table gives just the beginning of each problem
      // text.
      EXPECT_EQ(std::string(e.what()).rfind(c.file + ": " + c.path + ": " + c.problem, 0), 0u) << e.what();
    }
  }
}

// Content files are read only when they are regular files of at most 32 MiB.
TEST_F(ContentTest, OnlyRegularFilesOfAtMostTheLimitAreRead) {
  Write("Notes.txt", "hello");
  // One byte past the limit, the smallest size that must be refused.
  fs::resize_file(root / "content" / "Notes.txt", Content::MaxFileBytes + 1);  // sparse: nothing written
  try {
    (void)content->LoadText("Notes");
    ADD_FAILURE() << "accepted";
  } catch (const engine::ContentError& e) {
    EXPECT_STREQ(e.what(), "content/Notes.txt: /: is larger than 32 MiB");
  }
  // A named pipe or a link to a device is no content file: nothing waits on it or reads it.
  ASSERT_EQ(::mkfifo((root / "content" / "Pipe.json").c_str(), 0644), 0);
  // Opening a pipe for reading normally blocks until something opens it for writing, so a loader
  // that opened it before checking its type would hang here.
  EXPECT_THROW((void)content->LoadTemplate("Pipe"), engine::FileNotFound);
  if (fs::exists("/dev/zero")) {
    // Reading this device never reaches an end, so the loader has to judge what the link leads to
    // and not the link's harmless name.
    fs::create_symlink("/dev/zero", root / "content" / "Zero.txt");
    EXPECT_THROW((void)content->LoadText("Zero"), engine::FileNotFound);
  }
}

}  // namespace

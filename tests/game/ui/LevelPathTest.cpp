// The main menu's level path: the five boxes of the current chunk of levels, their markers and the
// chunk's progress, as shown for the stored level, and hidden again by a run.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/Slider.h"
#include "game/ui/UiFixture.h"

namespace {

using UI::UIState;
using ui_test::Frame;
using ui_test::MainMenuScene;

// Opens the menu scene at a chosen stored level and reads the level path back from its elements:
// label texts, box sprites, key alphas, the bar's value and running tweens. Read gathers these
// into a PathView for the tests to compare with expected values, and ExpectBoxScales then checks
// scale and pulse against the box states. Both look at the scene as it stands and advance no time,
// so the fades that matter have to be over when they are called. The second test also follows the
// path out as a run starts and back in one level later.
const std::string Path = "SafeArea/LevelsSection/";

enum class Box { Completed, Current, Next };

// labels and boxes hold five entries in box order, so index 0 belongs to LevelBox1.
struct PathView {
  std::vector<std::string> labels;
  std::vector<Box> boxes;
  // A key shows until the level of its box is completed. At level 8, box 2 (level 7) is done and
  // its key gone, while box 4 (level 9) still has one.
  bool key2, key4;
  // Each completed box is worth 20: level 8 is third in the chunk 6 to 10, two boxes are done and
  // the bar reads 40. The current level adds nothing, so a chunk on its last level stands at 80.
  float progress;
  bool skullPulses;
};

PathView Read(ui_test::UiScene& game) {
  // A box's state is told by which of these three sprites its image holds, so loading a path here
  // has to give a handle equal to the one in the box.
  const auto completed = game.content().LoadSprite("Canvas/levelCompleted");
  const auto current = game.content().LoadSprite("Canvas/levelCurrent");
  const auto next = game.content().LoadSprite("Canvas/levelNext");
  PathView v;
  for (int b = 1; b <= 5; ++b) {
    const std::string box = Path + "LevelBox" + std::to_string(b);
    v.labels.push_back(game.Label(box + "/LevelText"));
    const auto& sprite = game.ImageAt(box).sprite();
    // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal
    // form. A box with a fourth sprite is reported here and then recorded as Next.
    EXPECT_TRUE(sprite == completed || sprite == current || sprite == next) << box;
    v.boxes.push_back(sprite == completed ? Box::Completed : sprite == current ? Box::Current : Box::Next);
  }
  // Compared exactly: a key still part-way through a fade counts as not shown.
  v.key2 = game.Alpha(Path + "Level2KeyIcon") == 1.0f;
  v.key4 = game.Alpha(Path + "Level4KeyIcon") == 1.0f;
  v.progress = game.Find(Path + "LevelProgress").GetComponent<engine::Slider>()->value();
  v.skullPulses = game.tweens().IsTweening(game.Find(Path + "Level5SkullIcon").transform());
  return v;
}

// Completed boxes are shrunk and still; the current one pulses between 1 and 1.15; later ones rest.
void ExpectBoxScales(ui_test::UiScene& game, const std::vector<Box>& boxes) {
  for (int b = 1; b <= 5; ++b) {
    const std::string box = Path + "LevelBox" + std::to_string(b);
    engine::Transform& t = game.Find(box).transform();
    const bool pulsing = game.tweens().IsTweening(t);
    // Boxes are numbered from 1 in the element names but from 0 in the vector.
    switch (boxes[b - 1]) {
      case Box::Completed:
        EXPECT_FLOAT_EQ(t.localScale().x, 0.85f) << box;
        EXPECT_FALSE(pulsing) << box;
        break;
      case Box::Current:
        // The pulse may be at any point of its swing when it is read, so its scale is held to a
        // range instead of one value.
        EXPECT_GE(t.localScale().x, 1.0f) << box;
        EXPECT_LE(t.localScale().x, 1.15f) << box;
        EXPECT_TRUE(pulsing) << box;
        break;
      case Box::Next:
        EXPECT_FLOAT_EQ(t.localScale().x, 1.0f) << box;
        EXPECT_FALSE(pulsing) << box;
        break;
    }
  }
}

// The chunk's first level is level - (level - 1) % 5: level 8 gives 8 - 2 = 6, and level 10 gives
// 10 - 4 = 6, so a multiple of five ends its chunk instead of opening the next.
TEST(LevelPath, ShowsTheChunkOfFiveLevelsThatHoldsTheStoredLevel) {
  using B = Box;
  const struct {
    int level;
    // Kept as text because the highest chunk ends at 2147483650, three more than an int can hold.
    std::vector<std::string> labels;
    std::vector<Box> boxes;
    bool key2, key4;
    float progress;
    bool skullPulses;
  } cases[] = {
      {1, {"1", "2", "3", "4", "5"}, {B::Current, B::Next, B::Next, B::Next, B::Next}, true, true, 0, false},
      {5,
       {"1", "2", "3", "4", "5"},
       {B::Completed, B::Completed, B::Completed, B::Completed, B::Current},
       false,
       false,
       80,
       true},
      {6, {"6", "7", "8", "9", "10"}, {B::Current, B::Next, B::Next, B::Next, B::Next}, true, true, 0, false},
      {8,
       {"6", "7", "8", "9", "10"},
       {B::Completed, B::Completed, B::Current, B::Next, B::Next},
       false,
       true,
       40,
       false},
      {10,
       {"6", "7", "8", "9", "10"},
       {B::Completed, B::Completed, B::Completed, B::Completed, B::Current},
       false,
       false,
       80,
       true},
      // Where single precision stops holding every whole number, and the last storable levels,
      // whose chunk runs past what an int holds.
      {16777215,
       {"16777211", "16777212", "16777213", "16777214", "16777215"},
       {B::Completed, B::Completed, B::Completed, B::Completed, B::Current},
       false,
       false,
       80,
       true},
      {16777216,
       {"16777216", "16777217", "16777218", "16777219", "16777220"},
       {B::Current, B::Next, B::Next, B::Next, B::Next},
       true,
       true,
       0,
       false},
      {2147483646,
       {"2147483646", "2147483647", "2147483648", "2147483649", "2147483650"},
       {B::Current, B::Next, B::Next, B::Next, B::Next},
       true,
       true,
       0,
       false},
      {2147483647,
       {"2147483646", "2147483647", "2147483648", "2147483649", "2147483650"},
       {B::Completed, B::Current, B::Next, B::Next, B::Next},
       true,
       true,
       20,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // A new scene for each case, so that no pulse or fade of the previous level is left to be
    // read.
    MainMenuScene game({{"level", c.level}});
    const PathView v = Read(game);
    EXPECT_EQ(v.labels, c.labels);
    EXPECT_EQ(v.boxes, c.boxes);
    EXPECT_EQ(v.key2, c.key2);
    EXPECT_EQ(v.key4, c.key4);
    EXPECT_FLOAT_EQ(v.progress, c.progress);
    EXPECT_EQ(v.skullPulses, c.skullPulses);
    ExpectBoxScales(game, c.boxes);
    // Boxes 1 and 3 never show a key; the skull, chest, shine and bar are always in.
    EXPECT_FLOAT_EQ(game.Alpha(Path + "Level1KeyIcon"), 0.0f);
    EXPECT_FLOAT_EQ(game.Alpha(Path + "Level3KeyIcon"), 0.0f);
    for (const char* e : {"Level5SkullIcon", "ShineEffect", "ChestIcon", "LevelBox1", "LevelBox1/LevelText"})
      EXPECT_FLOAT_EQ(game.Alpha(Path + e), 1.0f) << e;
    EXPECT_FLOAT_EQ(game.Scale(Path + "LevelProgress"), 1.0f);
    EXPECT_TRUE(game.tweens().IsTweening(game.Find(Path + "ShineEffect").transform()));
  }
}

TEST(LevelPath, ARunHidesThePathAndTheNextShowingPulsesOnlyTheNewCurrentLevel) {
  MainMenuScene game({{"level", 4}});
  const double t0 = game.Now();
  game.ui().SetUIState(UIState::InGame, true, 0, 1);
  // The bar has shrunk away a sixteenth of a second after the request, while the section is still
  // active; the section itself goes at an eighth. The extra frame and a half allows for changes
  // that land on whole frames.
  game.RunUntil(t0 + 0.0625 + 1.5 * Frame);
  EXPECT_FLOAT_EQ(game.Scale(Path + "LevelProgress"), 0.0f);
  EXPECT_TRUE(game.Active("SafeArea/LevelsSection"));
  game.RunUntil(t0 + 0.125 + 1.5 * Frame);
  EXPECT_FALSE(game.Active("SafeArea/LevelsSection"));
  EXPECT_FALSE(game.Active("SafeArea/ControllerSection"));
  // The section is inactive by now, yet its elements can still be found and read. They have to end
  // up transparent, or the next showing would have nothing to fade in.
  for (const char* e : {"Level2KeyIcon", "Level4KeyIcon", "Level5SkullIcon", "ShineEffect", "ChestIcon",
                        "LevelBox3", "LevelBox3/LevelText"})
    EXPECT_FLOAT_EQ(game.Alpha(Path + e), 0.0f) << e;
  EXPECT_FALSE(game.tweens().IsTweening(game.Find(Path + "ShineEffect").transform()));

  // The level is won: the path comes back one level on.
  game.RunUntilSettled(UIState::InGame);
  game.ui().SetUIState(UIState::SucessLevel, true, 0, 1);
  game.RunUntilSettled(UIState::SucessLevel);
  // No button is pressed in this test, so the won level is stored by hand. It has to be in place
  // before the menu is requested, as the path is built from the stored level.
  game.prefs().SetInt("level", 5);
  game.ui().SetUIState(UIState::MainMenu, true, 0, 1);
  game.RunUntilSettled(UIState::MainMenu);
  game.RunFor(0.5);
  const PathView v = Read(game);
  EXPECT_EQ(v.boxes,
            (std::vector<Box>{Box::Completed, Box::Completed, Box::Completed, Box::Completed, Box::Current}));
  // Box 4 was the pulsing one at level 4. It now has to be still at 0.85, which fails if its old
  // pulse outlived the hiding.
  ExpectBoxScales(game, v.boxes);
  EXPECT_TRUE(v.skullPulses);
  EXPECT_FALSE(v.key4);  // faded out by the hiding and passed since
}

}  // namespace

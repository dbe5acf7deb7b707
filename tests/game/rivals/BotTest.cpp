// The racing bot on hand-made courses: which stop it picks, the slack in its heading, marking what
// it touched, and wings that draw it away from the course.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "character/CharMovement.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "rivals/Bot.h"
#include "rivals/Heading.h"
#include "rivals/Weapon.h"
#include "rivals/WingStation.h"
#include "support/GameScene.h"
#include "support/Harness.h"
#include "support/Process.h"
#include "support/RivalsScene.h"

namespace rivals_test {
namespace {

// A bot at (0, 50, 0) and a finish far along +x, on an otherwise empty scene.
class Course {
  testing_support::TempDir data_{"course"};

 public:
  Course() {
    testing_support::InstallGameModules(h.engine(), data_.path());
    finish = &Stop("Finish", "FinishLine", engine::Vec3(100.0f, 0.0f, 0.0f));
  }

  testing_support::Harness h;
  engine::Object* finish = nullptr;

  engine::Object& Stop(const std::string& name, const char* tag, engine::Vec3 at) {
    engine::Object& o = h.scene().CreateObject(name);
    o.SetTag(tag);
    o.transform().SetPosition(at);
    return o;
  }
  engine::Object& Wing(const std::string& name, engine::Vec3 at) {
    engine::Object& o = h.scene().CreateObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<Weapon>();
    return o;
  }
  // The bot and its (switched off) movement; its second phase takes the course as it stands.
  Bot& MakeBot(engine::Vec3 at = engine::Vec3(0.0f, 50.0f, 0.0f)) {
    engine::Object& o = h.scene().CreateObject("Bot");
    o.SetActive(false);
    o.transform().SetPosition(at);
    o.AddComponent<CharMovement>().SetEnabled(false);
    Bot& bot = o.AddComponent<Bot>();
    o.SetActive(true);
    h.Frame(1.0 / 60.0);  // the second creation phase
    return bot;
  }
  static void Touch(Bot& bot, engine::Object& o) {
    engine::Contact c;
    c.other = &o;
    bot.OnTriggerBegin(c);
  }
  static void Leave(Bot& bot, engine::Object& o) {
    engine::Contact c;
    c.other = &o;
    bot.OnTriggerEnd(c);
  }
};

float HeadingTo(const Bot& bot, const engine::Object& o) {
  return HeadingTowards(bot.transform().position(), o.transform().position());
}

struct PickCase {
  friend void PrintTo(const PickCase& c, std::ostream* os) { *os << c.why; }
  const char* why;
  const char* name;
  engine::Vec3 at;
  bool picked;  // else the bot heads for the finish
};

class APlatform : public ::testing::TestWithParam<PickCase> {};

TEST_P(APlatform, IsPickedOnlyWellBelowNotBehindAndNotAtTheStart) {
  const PickCase& c = GetParam();
  Course course;
  engine::Object& stop = course.Stop(c.name, "Platform", c.at);
  Bot& bot = course.MakeBot();
  EXPECT_EQ(bot.rotation(), -1000.0f);
  bot.OnPhysicsStep();
  engine::Object& expected = c.picked ? stop : *course.finish;
  EXPECT_EQ(bot.nextPlatform(), &expected);
  // The first heading is always taken.
  EXPECT_FLOAT_EQ(bot.rotation(), HeadingTo(bot, expected));
}

INSTANTIATE_TEST_SUITE_P(
    Bot, APlatform,
    ::testing::Values(PickCase{"19 below", "P", {0.0f, 31.0f, 10.0f}, false},
                      PickCase{"20 below", "P", {0.0f, 30.0f, 10.0f}, true},
                      PickCase{"near but farther from the finish", "P", {-20.0f, 20.0f, 0.0f}, false},
                      PickCase{"on the way to the finish", "P", {40.0f, 20.0f, 0.0f}, true},
                      PickCase{"the start", "StartPlatform", {10.0f, 20.0f, 0.0f}, false}));

// The nearest eligible platform wins; a touched one is marked and the next step picks again among
// the rest.
TEST(Bot, TouchingItsTargetMarksItAndTheNextStepPicksAnother) {
  Course course;
  engine::Object& near = course.Stop("Near", "Platform", engine::Vec3(10.0f, 25.0f, 0.0f));
  engine::Object& far = course.Stop("Far", "Platform", engine::Vec3(30.0f, 20.0f, 5.0f));
  Bot& bot = course.MakeBot();
  bot.OnPhysicsStep();
  ASSERT_EQ(bot.nextPlatform(), &near);
  Course::Touch(bot, near);
  EXPECT_EQ(bot.nextPlatform(), nullptr);
  EXPECT_EQ(bot.markedRoadCount(), 1u);
  bot.OnPhysicsStep();
  EXPECT_EQ(bot.nextPlatform(), &far);
  Course::Touch(bot, near);  // marked once only
  EXPECT_EQ(bot.markedRoadCount(), 1u);
  EXPECT_EQ(bot.nextPlatform(), &far);
}

// Changes of heading of up to 2 degrees are ignored; the heading to the finish is not updated at
// all once the finish is the target.
TEST(Bot, SmallTurnsAreIgnoredAndTheFinishHeadingStays) {
  const struct {
    float degrees;
    bool turns;
  } cases[] = {{1.5f, false}, {2.5f, true}, {-1.9f, false}, {-3.0f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    Course course;
    engine::Object& stop = course.Stop("P", "Platform", engine::Vec3(20.0f, 20.0f, 0.0f));
    Bot& bot = course.MakeBot();
    bot.OnPhysicsStep();
    ASSERT_EQ(bot.nextPlatform(), &stop);
    const float first = bot.rotation();
    EXPECT_NEAR(first, 90.0f, 1e-4f);
    // Move the target round the bot by the given angle.
    const float r = (90.0f + c.degrees) * engine::DegToRad;
    stop.transform().SetPosition(engine::Vec3(20.0f * std::sin(r), 20.0f, 20.0f * std::cos(r)));
    bot.OnPhysicsStep();
    if (c.turns) {
      EXPECT_FLOAT_EQ(bot.rotation(), HeadingTo(bot, stop));
    } else {
      EXPECT_EQ(bot.rotation(), first);
    }
  }
  Course course;
  Bot& bot = course.MakeBot();
  bot.OnPhysicsStep();
  ASSERT_EQ(bot.nextPlatform(), course.finish);
  const float toFinish = bot.rotation();
  bot.transform().SetPosition(engine::Vec3(0.0f, 50.0f, 30.0f));
  bot.OnPhysicsStep();
  EXPECT_EQ(bot.rotation(), toFinish);
}

// While wings are inside its trigger volume the bot heads for the first that entered and leaves
// its target alone; when they have left it goes back to the course.
TEST(Bot, WingsInReachComeFirstInTheOrderTheyEntered) {
  Course course;
  engine::Object& stop = course.Stop("P", "Platform", engine::Vec3(30.0f, 20.0f, 0.0f));
  engine::Object& first = course.Wing("First", engine::Vec3(0.0f, 50.0f, 5.0f));
  engine::Object& second = course.Wing("Second", engine::Vec3(-5.0f, 50.0f, 0.0f));
  engine::Object& plain = course.Stop("NoWing", "Untagged", engine::Vec3(5.0f, 50.0f, 0.0f));
  Bot& bot = course.MakeBot();
  bot.OnPhysicsStep();
  ASSERT_EQ(bot.nextPlatform(), &stop);

  Course::Touch(bot, plain);  // not a wing
  Course::Touch(bot, first);
  Course::Touch(bot, second);
  EXPECT_EQ(bot.targetWingCount(), 2u);
  bot.OnPhysicsStep();
  EXPECT_FLOAT_EQ(bot.rotation(), HeadingTo(bot, first));
  EXPECT_EQ(bot.nextPlatform(), &stop);
  Course::Leave(bot, first);
  bot.OnPhysicsStep();
  EXPECT_FLOAT_EQ(bot.rotation(), HeadingTo(bot, second));
  Course::Leave(bot, second);
  bot.OnPhysicsStep();
  EXPECT_EQ(bot.targetWingCount(), 0u);
  EXPECT_FLOAT_EQ(bot.rotation(), HeadingTo(bot, stop));
}

}  // namespace
}  // namespace rivals_test

namespace rivals_test {
namespace {

// Down the race course: a wing lands over each platform a second and a quarter into the run, before
// any bot gets there. A bot that lands on the first platform is drawn to its wing and drops it; one
// that makes for the tower first (the towers are searched first 6 times in 10) flies over that
// platform and past its wing, so in a run where both do, the first wing stays where it landed.
// Every bot comes down by the second platform, whose wing drops in every run.
TEST(Bot, AWingDropsWhenABotLandsOnItsPlatform) {
  int bothSkipped = 0, taken = 0;
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    RivalsScene game;
    game.Settle();
    game.engine().random() = engine::Random(seed);
    game.Swipe(Direction::Down);
    const double start = game.engine().time().time;
    auto* first = game.Named("WingOne").GetComponent<WingStation>();
    auto* second = game.Named("WingTwo").GetComponent<WingStation>();
    bool madeForTheFirst = false;  // a bot landed on the first platform (7 x 7, its top at 18)
    double landed = -1.0;
    while (game.engine().time().time < start + 7.0) {
      game.Frame();
      for (const char* name : {"BotOne", "BotTwo"}) {
        const engine::Vec3 p = game.Named(name).transform().position();
        madeForTheFirst = madeForTheFirst || (std::fabs(p.x - 14.0f) < 3.5f &&
                                              std::fabs(p.z + 14.0f) < 3.5f && p.y > 18.0f && p.y < 19.5f);
      }
      const Weapon* wing = first->wing();
      if (landed < 0.0 && wing != nullptr && first->wing()->GetState() == WeaponState::LANDED &&
          game.engine().time().time > start + 0.1)
        landed = game.engine().time().time - start;
    }
    EXPECT_GT(landed, 0.0);
    EXPECT_LT(landed, 1.5) << "before the bots come";
    const Weapon* wing = first->wing();
    EXPECT_EQ(wing == nullptr || wing->GetState() == WeaponState::DROPPED, madeForTheFirst);
    EXPECT_TRUE(second->wing() == nullptr || second->wing()->GetState() == WeaponState::DROPPED);
    (madeForTheFirst ? taken : bothSkipped) += 1;
  }
  EXPECT_GT(taken, 0);
  EXPECT_GT(bothSkipped, 0);
}

}  // namespace
}  // namespace rivals_test

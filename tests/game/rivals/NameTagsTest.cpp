// Names for the rivals: distinct draws from the list, the four letter cases (of any UTF-8 name: a
// character of several bytes takes one position), asking for more names than the list holds, and
// labels that face the camera.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "engine/canvas/TextMesh.h"
#include "engine/core/Errors.h"
#include "engine/core/Random.h"
#include "rivals/EnemyNames.h"
#include "rivals/NameGenerator.h"
#include "support/RivalsScene.h"

namespace rivals_test {
namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

TEST(NameGenerator, EachDrawOfTheCaseGivesItsForm) {
  const struct {
    int draw;
    const char* name;
    const char* formatted;
  } cases[] = {{0, "big bob", "BiG BoB"},
               {0, "Ana", "AnA"},
               {1, "big bob", "BIG BOB"},
               {2, "Big bob", "Big bob"},
               {5, "Big bob", "Big bob"},
               {6, "Big Bob", "big bob"},
               {9, "BIG BOB", "big bob"},
               // Any UTF-8 name: a letter of several bytes takes one position and changes case
               // where it has one; one without (ß has no single upper case) stays as it is.
               {0, "zoë x", "ZoË X"},
               {1, "zoë", "ZOË"},
               {6, "ZOË", "zoë"},
               {1, "straße", "STRAßE"},
               {6, "ẞ", "ß"},
               {1, "ıi", "II"},
               {6, "İ", "i"},
               {1, "σας", "ΣΑΣ"},
               {6, "ДИМА", "дима"},
               {0, "ünal ébé", "ÜnAl éBé"},
               {1, "a😀b", "A😀B"},
               // Bytes that are no UTF-8 stay as they are, each a position of its own.
               {1,
                "a\xff"
                "b\xc3",
                "A\xff"
                "B\xc3"},
               {0,
                "a\xe9"
                "bc",
                "A\xe9"
                "Bc"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameGenerator::FormatEnemyName(c.name, c.draw), c.formatted) << "draw " << c.draw;
  }
}

// Every name of a three-name list comes out once, in one of the four cases, with its spaces gone.
TEST(NameGenerator, AllThreeNamesOfAThreeNameListComeOutOnceEach) {
  NameGenerator names("big bob\nAnna\nrusty");
  std::set<std::string> orders;
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    engine::Random random(seed);
    const auto drawn = names.GetRandomEnemyNames(3, random);
    ASSERT_EQ(drawn.size(), 3u);
    std::set<std::string> seen;
    std::string order;
    for (const auto& n : drawn) {
      EXPECT_EQ(n.find(' '), std::string::npos) << n;
      const std::string plain = Lower(n);
      seen.insert(plain);
      order += plain + ",";
      const std::string source = plain == "bigbob" ? "big bob" : plain == "anna" ? "Anna" : "rusty";
      std::set<std::string> forms;
      for (int d : {0, 1, 2, 6}) {
        std::string f = NameGenerator::FormatEnemyName(source, d);
        f.erase(std::remove(f.begin(), f.end(), ' '), f.end());
        forms.insert(f);
      }
      EXPECT_EQ(forms.count(n), 1u) << n;
    }
    EXPECT_EQ(seen, (std::set<std::string>{"bigbob", "anna", "rusty"}));
    orders.insert(order);
  }
  EXPECT_GT(orders.size(), 1u);  // the order is drawn, not fixed
}

// The list counts distinct, non-empty entries: a final line feed or an empty line gives no name,
// and asking for more than the list holds is refused instead of drawing for ever.
TEST(NameGenerator, AskingForMoreNamesThanTheListHoldsIsRefused) {
  const struct {
    const char* text;
    int count;
    bool refused;
  } cases[] = {{"a\nb\nc", 0, false},  {"a\nb\nc", 3, false},  {"a\nb\nc", 4, true}, {"a\na\nb\n", 2, false},
               {"a\na\nb\n", 3, true}, {"a\n\nb\n", 2, false}, {"", 1, true},        {"a\nb", -1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" count " << c.count);
    NameGenerator names(c.text);
    engine::Random random(7);
    if (c.refused) {
      try {
        names.GetRandomEnemyNames(c.count, random);
        ADD_FAILURE() << "not refused";
      } catch (const engine::ArgumentOutOfRange& e) {
        EXPECT_EQ(e.parameter(), "count");
        EXPECT_EQ(e.value(), c.count);
      }
      continue;
    }
    const auto drawn = names.GetRandomEnemyNames(c.count, random);
    EXPECT_EQ(drawn.size(), static_cast<std::size_t>(c.count));
    std::set<std::string> distinct;
    for (const auto& n : drawn) {
      EXPECT_FALSE(n.empty());
      distinct.insert(Lower(n));
    }
    EXPECT_EQ(distinct.size(), drawn.size());
  }
}

// In the rivals scene every enemy and bot wears a different name from the shipped list, and each
// label turns its face to the camera wherever it stands.
TEST(EnemyNames, EveryRivalWearsADistinctNameFacingTheCamera) {
  RivalsScene game;
  game.Settle();
  game.Swipe(Direction::Up);
  game.RunFor(1.0);
  const auto& shipped = NameGenerator::Instance().names();
  std::set<std::string> list;
  for (const auto& n : shipped)
    list.insert(Lower(n.substr(0, n.find('\r'))));
  std::set<std::string> worn;
  const engine::Vec3 camera = game.scene().FindWithTag("MainCamera")->transform().position();
  const auto labels = game.Named("Rivals").GetComponentsInChildren<EnemyNames>();
  ASSERT_EQ(labels.size(), 5u);  // three enemies, two bots
  for (const EnemyNames* tag : labels) {
    const std::string name = tag->object().GetComponent<engine::TextMesh>()->text();
    SCOPED_TRACE(name);
    EXPECT_FALSE(name.empty());
    worn.insert(Lower(name));
    bool fromList = false;
    for (const auto& n : list) {
      std::string squeezed = n;
      squeezed.erase(std::remove(squeezed.begin(), squeezed.end(), ' '), squeezed.end());
      fromList = fromList || squeezed == Lower(name);
    }
    EXPECT_TRUE(fromList);
    // A label reads along its forward axis: that axis points from the camera through the label.
    const engine::Transform& t = tag->transform();
    const engine::Vec3 away = glm::normalize(t.position() - camera);
    EXPECT_GT(glm::dot(t.forward(), away), 0.999f);
  }
  EXPECT_EQ(worn.size(), labels.size());
}

}  // namespace
}  // namespace rivals_test

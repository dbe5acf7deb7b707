// A component class that names what it requires gets it added beside it, before itself.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "support/Harness.h"

namespace {

// Type names in the order their OnCreate ran. It is global because the components write to it
// themselves, and the fixture empties it before each test.
std::vector<std::string> g_created;

struct Logged : engine::Component {
  // typeName() yields the name of the actual class, so this one override serves every type derived
  // from Logged.
  void OnCreate() override { g_created.push_back(typeName()); }
};
struct Base : Logged {};
struct Derived : Base {};
struct Other : Logged {};
// Top needs Middle and Middle needs Base, so adding a Top has to follow requirements through more
// than one level.
struct Middle : Logged {
  using RequiredComponents = engine::Requires<Base>;
};
struct Top : Logged {
  using RequiredComponents = engine::Requires<Middle, Other>;
};
struct TopVariant : Top {};  // inherits Top's requirements

// Leaves out components marked as destroyed, so a removed one counts as gone even if the object
// still lists it.
std::vector<std::string> TypeNames(const engine::Object& o) {
  std::vector<std::string> names;
  for (const auto& c : o.components()) {
    if (!c->isDestroyed()) names.push_back(c->typeName());
  }
  return names;
}

struct RequirementCase {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  bool inScene;
  // May be empty, in which case the object starts without components.
  std::function<void(engine::Object&)> before;  // what the object holds already
  std::function<void(engine::Object&)> add;
  std::vector<std::string> components;  // in order, afterwards
  std::vector<std::string> created;     // first creation phases, in order
};

class Requirements : public ::testing::TestWithParam<RequirementCase> {
 protected:
  void SetUp() override { g_created.clear(); }
  testing_support::Harness h;
};

TEST_P(Requirements, AddingAComponentFirstAddsWhatItRequiresAndLacks) {
  const RequirementCase& c = GetParam();
  engine::Object prototype("Prototype");
  // Belongs to no scene. It is used as the target only when the case is not meant for a live
  // object.
  engine::Object& o = c.inScene ? h.scene().CreateObject("Live") : prototype;
  if (c.before) c.before(o);
  c.add(o);
  EXPECT_EQ(TypeNames(o), c.components);
  // Compared apart from the component list, because a component can be created and then removed,
  // or be added without being created.
  EXPECT_EQ(g_created, c.created);
}

// Shared by the cases that differ only in what the object holds beforehand.
const auto AddTop = [](engine::Object& o) { o.AddComponent<Top>(); };

// With nothing there, Top asks for Middle, which asks for Base, and then for Other, giving Base,
// Middle, Other, Top. A component already present keeps its place and is not added twice, and a
// Derived satisfies the need for a Base. In the removal case Other is created twice but listed
// once. On a prototype the components are added in the same order, yet no OnCreate runs, so the
// creation log stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, Requirements,
    ::testing::Values(RequirementCase{"NothingThere",
                                      true,
                                      nullptr,
                                      AddTop,
                                      {"Base", "Middle", "Other", "Top"},
                                      {"Base", "Middle", "Other", "Top"}},
                      RequirementCase{"TheRequiredOneIsThere",
                                      true,
                                      [](engine::Object& o) { o.AddComponent<Other>(); },
                                      AddTop,
                                      {"Other", "Base", "Middle", "Top"},
                                      {"Other", "Base", "Middle", "Top"}},
                      RequirementCase{"ADerivedClassCountsForItsBase",
                                      true,
                                      [](engine::Object& o) { o.AddComponent<Derived>(); },
                                      AddTop,
                                      {"Derived", "Middle", "Other", "Top"},
                                      {"Derived", "Middle", "Other", "Top"}},
                      RequirementCase{"ADerivedRequirerInheritsThem",
                                      true,
                                      nullptr,
                                      [](engine::Object& o) { o.AddComponent<TopVariant>(); },
                                      {"Base", "Middle", "Other", "TopVariant"},
                                      {"Base", "Middle", "Other", "TopVariant"}},
                      RequirementCase{"ARemovedOneIsAddedAgain",
                                      true,
                                      [](engine::Object& o) { o.RemoveComponent(o.AddComponent<Other>()); },
                                      AddTop,
                                      {"Base", "Middle", "Other", "Top"},
                                      {"Other", "Base", "Middle", "Other", "Top"}},
                      RequirementCase{
                          "OnAPrototype", false, nullptr, AddTop, {"Base", "Middle", "Other", "Top"}, {}}),
    [](const ::testing::TestParamInfo<RequirementCase>& info) { return std::string(info.param.name); });

}  // namespace

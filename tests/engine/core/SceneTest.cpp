/*
 * Drives a scene through loading, ticking, activation, destruction and lookup, and checks which
 * hooks its components receive and in what order. Many tests place objects that carry a recording
 * component, run frames through the harness and compare the log with the expected sequence; others
 * ask the scene and its objects directly for handles, search results, counts or paths. An active
 * object gets its create and enable hooks as soon as it is placed, but its start hook comes later,
 * before its first tick. The log is global, so the fixture empties it before each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "support/Harness.h"

namespace {

using engine::Object;
using engine::Vec3;

// Shared by all recorders, copies included, so that one list shows the order of hooks across
// objects. Tests clear it again midway when the hooks of their set-up are of no interest.
std::vector<std::string> g_log;

// Writes every hook it receives into the log as "<object>.<hook>".
struct Recorder : engine::Component {
  void Log(const char* hook) { g_log.push_back(object().name() + "." + hook); }
  void OnCreate() override { Log("create"); }
  void OnEnable() override { Log("enable"); }
  void OnStart() override { Log("start"); }
  void OnTick() override { Log("tick"); }
  void OnDisable() override { Log("disable"); }
  void OnDestroyed() override { Log("destroyed"); }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  testing_support::Harness h;
  // Taken from the harness, so it must stay declared after it: members are initialised in the
  // order of their declaration.
  engine::Scene& scene = h.scene();

  // The object belongs to no scene yet, so its recorder logs nothing until the object is loaded or
  // a copy of it is placed. The caller owns it and must keep it alive for as long as copies are
  // made from it.
  std::unique_ptr<Object> Prototype(const std::string& name) {
    auto o = std::make_unique<Object>(name);
    o->AddComponent<Recorder>();
    return o;
  }
};

TEST_F(SceneTest, LoadRunsFirstPhaseOfAllThenSecondPhaseOfAll) {
  std::vector<std::unique_ptr<Object>> roots;
  roots.push_back(Prototype("A"));
  roots.push_back(Prototype("B"));
  scene.Load(std::move(roots));
  // B is created and enabled before A starts, so a start hook can count on the other loaded
  // objects having been through their first phase.
  EXPECT_EQ(g_log,
            (std::vector<std::string>{"A.create", "A.enable", "B.create", "B.enable", "A.start", "B.start"}));
}

// Places a copy of a prototype in its second phase, as a level builder does.
struct Spawner : engine::Component {
  // Not owned: the test that sets it keeps the prototype alive until the start hook has run.
  const Object* prototype = nullptr;
  void OnStart() override { scene().Instantiate(*prototype, nullptr, Vec3(1, 2, 3), engine::IdentityQuat()); }
};

// Runs another component's second phase before its own, as a builder that reads a catalogue.
struct StartsOtherFirst : engine::Component {
  engine::Component* other = nullptr;
  void OnStart() override {
    scene().EnsureStarted(*other);
    g_log.push_back(object().name() + ".start");
  }
};

TEST_F(SceneTest, ASecondPhaseCanHaveAnotherRunFirstAndItRunsOnce) {
  std::vector<std::unique_ptr<Object>> roots;
  roots.push_back(std::make_unique<Object>("Builder"));
  roots.push_back(Prototype("Catalogue"));
  roots.push_back(Prototype("Asleep"));
  auto& builder = roots[0]->AddComponent<StartsOtherFirst>();
  // The pointer stays good when the vector is moved into the scene, because only the owning
  // pointers move and not the objects behind them.
  builder.other = roots[1]->GetComponent<Recorder>();
  scene.Load(std::move(roots));
  // Builder is first in load order, yet Catalogue starts before it because Builder asks for that.
  // When Catalogue's own turn comes it is not started again, and Asleep keeps its place at the
  // end. Builder has no recorder, so it shows no create or enable.
  EXPECT_EQ(g_log,
            (std::vector<std::string>{"Catalogue.create", "Catalogue.enable", "Asleep.create",
                                      "Asleep.enable", "Catalogue.start", "Builder.start", "Asleep.start"}));

  // One that has started, or that is disabled, is left alone; the disabled one starts once enabled.
  g_log.clear();
  auto& asleep = *scene.FindByName("Asleep")->GetComponent<Recorder>();
  Object& late = scene.CreateObject("Late");
  auto& lateRecorder = late.AddComponent<Recorder>();
  lateRecorder.SetEnabled(false);
  scene.EnsureStarted(asleep);
  scene.EnsureStarted(lateRecorder);
  // Late was enabled when its recorder was added and disabled by the call after it. Neither
  // request to start has added anything: Asleep had already started and Late is disabled.
  EXPECT_EQ(g_log, (std::vector<std::string>{"Late.create", "Late.enable", "Late.disable"}));
  lateRecorder.SetEnabled(true);
  h.Frames(1);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "Late.start"), 1);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "Catalogue.start"), 0);
}

TEST_F(SceneTest, ObjectsPlacedDuringLoadStartBeforeTheFirstTick) {
  auto proto = Prototype("Child");
  std::vector<std::unique_ptr<Object>> roots;
  roots.push_back(std::make_unique<Object>("Spawner"));
  roots.back()->AddComponent<Spawner>().prototype = proto.get();
  scene.Load(std::move(roots));
  // The copy is placed while the second phase is running, and its own start still comes before the
  // load returns, without a frame being run.
  EXPECT_EQ(g_log, (std::vector<std::string>{"Child.create", "Child.enable", "Child.start"}));
  h.Frames(1);
  EXPECT_EQ(g_log.back(), "Child.tick");
  // A copy keeps its prototype's name, so it can be looked up by it.
  Object* child = scene.FindByName("Child");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->transform().position(), Vec3(1, 2, 3));
}

TEST_F(SceneTest, ObjectsPlacedDuringATickStartBeforeTheNextTick) {
  auto proto = Prototype("Late");
  struct TickSpawner : engine::Component {
    const Object* prototype = nullptr;
    // Without this flag the second frame would place another copy, whose hooks would then show up
    // in the log.
    bool done = false;
    void OnTick() override {
      if (!done) scene().Instantiate(*prototype);
      done = true;
    }
  };
  scene.CreateObject("S").AddComponent<TickSpawner>().prototype = proto.get();
  h.Frames(1);
  // The copy is made in the middle of the first frame's tick, so that frame gives it neither start
  // nor tick. Both follow in the second frame, start first.
  EXPECT_EQ(g_log, (std::vector<std::string>{"Late.create", "Late.enable"}));
  h.Frames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"Late.create", "Late.enable", "Late.start", "Late.tick"}));
}

TEST_F(SceneTest, InactiveObjectsWaitForActivation) {
  auto proto = Prototype("Sleeper");
  // The copy takes over the inactive state, which holds back even its create hook until it is
  // first activated. From then on one frame is enough for all four hooks.
  proto->SetActive(false);
  Object& o = scene.Instantiate(*proto);
  h.Frames(2);
  EXPECT_TRUE(g_log.empty());
  o.SetActive(true);
  h.Frames(1);
  EXPECT_EQ(g_log,
            (std::vector<std::string>{"Sleeper.create", "Sleeper.enable", "Sleeper.start", "Sleeper.tick"}));
  g_log.clear();
  o.SetActive(false);
  h.Frames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"Sleeper.disable"}));
}

TEST_F(SceneTest, DeactivatingAParentDisablesItsChildren) {
  Object& parent = scene.CreateObject("Parent");
  Object& child = scene.CreateObject("Child", &parent);
  child.AddComponent<Recorder>();
  g_log.clear();
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  // The child's own flag is left as it was; it is inactive only because an object above it is.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_EQ(g_log, (std::vector<std::string>{"Child.disable"}));
  EXPECT_EQ(scene.FindByName("Child"), nullptr);  // searches see active objects only
  EXPECT_EQ(parent.FindChild("Child"), &child);   // a child lookup sees inactive ones too
}

TEST_F(SceneTest, DisabledComponentsDoNotTick) {
  Object& o = scene.CreateObject("O");
  auto& r = o.AddComponent<Recorder>();
  // Lets the recorder start and tick once, so that the clear below leaves only what follows from
  // disabling it.
  h.Frames(1);
  g_log.clear();
  r.SetEnabled(false);
  h.Frames(3);
  EXPECT_EQ(g_log, (std::vector<std::string>{"O.disable"}));
}

TEST_F(SceneTest, DestroyIsImmediateForHandlesAndHooks) {
  Object& parent = scene.CreateObject("P");
  parent.AddComponent<Recorder>();
  Object& child = scene.CreateObject("C", &parent);
  child.AddComponent<Recorder>();
  engine::Handle<Object> hp = &parent, hc = &child;
  h.Frames(1);
  g_log.clear();
  scene.Destroy(parent);
  // No frame has run since the call, so the handles must already know. Get answers a dead handle
  // with nullptr, while dereferencing one throws.
  EXPECT_FALSE(hp.isAlive());
  EXPECT_FALSE(hc.isAlive());
  EXPECT_EQ(hc.Get(), nullptr);
  EXPECT_THROW(*hc, engine::Error);
  // The hooks come in two passes over the subtree, parent before child: everything is disabled
  // before anything is told that it is destroyed. The frames run below must not repeat any of
  // them.
  EXPECT_EQ(g_log, (std::vector<std::string>{"P.disable", "C.disable", "P.destroyed", "C.destroyed"}));
  EXPECT_EQ(scene.FindByName("P"), nullptr);
  EXPECT_EQ(scene.objectCount(), 0u);
  h.Frames(2);
  EXPECT_EQ(g_log.size(), 4u);
}

TEST_F(SceneTest, AComponentMayDestroyItsOwnObjectAndOthersDuringATick) {
  struct Killer : engine::Component {
    engine::Handle<Object> victim;
    void OnTick() override {
      if (Object* v = victim.Get()) scene().Destroy(*v);
      // The object goes while its own hook is still running, so nothing of it may be touched after
      // this call.
      scene().Destroy(object());
    }
  };
  Object& a = scene.CreateObject("A");
  Object& b = scene.CreateObject("B");
  a.AddComponent<Killer>().victim = &b;  // ticks first: components tick in the order they started
  b.AddComponent<Recorder>();
  h.Frames(2);
  EXPECT_EQ(scene.objectCount(), 0u);
  // B was due to tick later in the same frame. Being destroyed by A's tick must cancel that, not
  // just the ticks of later frames.
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "B.tick"), 0);
}

TEST_F(SceneTest, DelayedDestroyCountsGameTime) {
  Object& o = scene.CreateObject("O");
  engine::Handle<Object> handle = &o;
  scene.Destroy(o, 0.5f);
  // At half speed the delay of 0.5 s lasts 1 s of real time. The second run brings the total to
  // 1.1 s, which is 0.55 s of game time and past the delay.
  h.engine().time().timeScale = 0.5f;
  h.RunFor(0.9);
  EXPECT_TRUE(handle.isAlive());  // 0.45 s of game time
  h.RunFor(0.2);
  EXPECT_FALSE(handle.isAlive());
}

TEST_F(SceneTest, FindsByTagNameAndComponents) {
  Object& a = scene.CreateObject("A");
  a.SetTag("Wall");
  Object& b = scene.CreateObject("B", &a);
  b.SetTag("Wall");
  b.AddComponent<Recorder>();
  Object& c = scene.CreateObject("C");
  c.SetTag("Wall");
  c.SetActive(false);
  // C carries the tag as well but is inactive, so neither search by tag returns it.
  EXPECT_EQ(scene.FindWithTag("Wall"), &a);
  EXPECT_EQ(scene.FindAllWithTag("Wall"), (std::vector<Object*>{&a, &b}));
  EXPECT_EQ(scene.FindWithTag("Nothing"), nullptr);
  // The plain lookup sees only the object's own components; the variants below also go down to B.
  EXPECT_EQ(a.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(a.GetComponentInChildren<Recorder>(), b.GetComponent<Recorder>());
  EXPECT_EQ(a.GetComponentsInChildren<Recorder>().size(), 1u);
  EXPECT_EQ(scene.FindComponent<Recorder>(), b.GetComponent<Recorder>());
}

// Below its root (not the root itself), depth first, each object before those below it; inactive
// objects are searched, a destroyed one is passed over with everything below it.
TEST_F(SceneTest, ASubtreeIsSearchedBelowItsRootDepthFirst) {
  Object& root = scene.CreateObject("Root");
  Object& a = scene.CreateObject("A", &root);
  Object& a1 = scene.CreateObject("A1", &a);
  Object& b = scene.CreateObject("B", &root);
  Object& gone = scene.CreateObject("Gone", &root);
  scene.CreateObject("GoneChild", &gone);
  Object& b1 = scene.CreateObject("B1", &b);
  for (Object* o : {&root, &a, &a1, &b, &b1, &gone})
    o->SetTag("Coin");
  gone.child(0).SetTag("Coin");
  a1.SetActive(false);
  // No frame runs between this and the searches, so they must skip the branch at once and not only
  // after the frame's end.
  scene.Destroy(gone);
  const auto coin = [](const Object& o) { return o.CompareTag("Coin"); };
  // B1 was made last but comes right after B: the order follows the tree and not the time of
  // creation.
  EXPECT_EQ(root.FindAllBelow(coin), (std::vector<Object*>{&a, &a1, &b, &b1}));
  EXPECT_EQ(root.FindBelow(coin), &a);
  // The inner lambda copies the name, since the parameter is gone once the outer call returns.
  const auto named = [](std::string name) { return [name](const Object& o) { return o.name() == name; }; };
  EXPECT_EQ(root.FindBelow(named("B1")), &b1);
  EXPECT_EQ(root.FindBelow(named("A1")), &a1);
  EXPECT_EQ(root.FindBelow(named("Root")), nullptr);
  EXPECT_EQ(root.FindBelow(named("GoneChild")), nullptr);
  EXPECT_TRUE(b1.FindAllBelow(coin).empty());
}

TEST_F(SceneTest, ACollaboratorIsFoundByItsTagOrTheErrorNamesTheTagAndTheType) {
  Object& manager = scene.CreateObject("Manager");
  manager.SetTag("SceneManager");
  Object& bare = scene.CreateObject("Bare");
  bare.SetTag("AudioManager");
  auto& recorder = manager.AddComponent<Recorder>();
  EXPECT_EQ(&scene.RequireWithTag<Recorder>("SceneManager"), &recorder);
  // A collaborator the caller can do without: nullptr where the required one raises.
  EXPECT_EQ(scene.FindWithTag<Recorder>("SceneManager"), &recorder);
  EXPECT_EQ(scene.FindWithTag<Recorder>("AudioManager"), nullptr);
  EXPECT_EQ(scene.FindWithTag<Recorder>("GUIManager"), nullptr);

  // Turns either outcome into text, so that both failures can be compared word for word: a tagged
  // object without the component, and no tagged object at all. A call that does not throw gives
  // "no error" and fails the comparison.
  const auto messageOf = [&](const char* tag) {
    try {
      scene.RequireWithTag<Recorder>(tag);
    } catch (const engine::Error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // Asked of the engine and not spelt out, so the expected messages follow whatever name it gives
  // the type.
  const std::string type = engine::ComponentType::Of<Recorder>().name;
  EXPECT_EQ(messageOf("AudioManager"), "the object tagged \"AudioManager\" has no " + type);
  EXPECT_EQ(messageOf("GUIManager"),
            "no active object tagged \"GUIManager\" in the scene (looked for its " + type + ")");

  // Made while the recorder is alive, so what is tested is a handle that has died and not one that
  // was never set.
  engine::Handle<Recorder> handle(&recorder);
  scene.Destroy(manager);
  try {
    handle.Require("recorder of the run");
    // Reached only if the line above returns, which would otherwise let the test pass without
    // checking anything.
    ADD_FAILURE() << "a dead handle was dereferenced";
  } catch (const engine::Error& e) {
    EXPECT_NE(std::string(e.what()).find("no recorder of the run"), std::string::npos) << e.what();
  }
}

TEST_F(SceneTest, CopiesOfAPrototypeAreIndependent) {
  struct Counter : engine::Component {
    int value = 0;
  };
  Object proto("Proto");
  proto.AddComponent<Counter>().value = 7;
  Object& one = scene.Instantiate(proto);
  Object& two = scene.Instantiate(proto);
  // Changed after both copies are placed, so state shared with the other copy or with the
  // prototype would show up as a 1 there.
  one.GetComponent<Counter>()->value = 1;
  EXPECT_EQ(two.GetComponent<Counter>()->value, 7);
  EXPECT_EQ(proto.GetComponent<Counter>()->value, 7);
  EXPECT_EQ(proto.scene(), nullptr);
  EXPECT_EQ(one.scene(), &scene);
}

TEST_F(SceneTest, ExceptionsFromHooksAreContainedAndCountedOnce) {
  struct Thrower : engine::Component {
    void OnTick() override { throw engine::KeyNotFound("Missing"); }
  };
  std::ostringstream out;
  h.engine().errors().SetOutput(&out);
  Object& o = scene.CreateObject("Bad");
  o.AddComponent<Thrower>();
  // Added after the thrower on the same object, so it would be the one to miss its tick if an
  // exception cut the round short.
  o.AddComponent<Recorder>();
  h.Frames(3);
  ASSERT_EQ(h.engine().errors().entries().size(), 1u);
  // Three frames throw three times but make one entry: repeats only raise its count, and the line
  // is printed once.
  EXPECT_EQ(h.engine().errors().entries()[0].count, 3u);
  EXPECT_EQ(h.engine().errors().entries()[0].where, "Bad/Thrower.OnTick");
  EXPECT_EQ(out.str(), "error in Bad/Thrower.OnTick: key not found: Missing\n");
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "Bad.tick"), 3);  // the frame goes on
}

TEST_F(SceneTest, MovedObjectsAreReportedOnce) {
  Object& a = scene.CreateObject("A");
  std::vector<engine::Handle<Object>> moved;
  // Takes whatever creating the object may have put on the list, so that only the two writes below
  // are counted.
  scene.TakeMoved(moved);
  moved.clear();
  a.transform().SetLocalPosition(Vec3(1, 0, 0));
  a.transform().SetLocalPosition(Vec3(2, 0, 0));
  scene.TakeMoved(moved);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].Get(), &a);
  moved.clear();
  // Taking the list empties it, so a second call without a move in between brings nothing.
  scene.TakeMoved(moved);
  EXPECT_TRUE(moved.empty());
}

// A component whose class asks that moves of its object be followed, as colliders do.
struct Watcher : engine::Component {
  static constexpr bool WatchesMoves = true;
};

// Readers of the moved list pass over branches that hold no watcher, so every change of the tree
// must keep the counts true: a count too low would hide a collider's move.
TEST_F(SceneTest, WatcherCountsFollowTheTreeThroughEveryChange) {
  Object& a = scene.CreateObject("A");
  Object& b = scene.CreateObject("B");
  Object& c = scene.CreateObject("C", &a);
  Object* placed = nullptr;
  auto prototype = std::make_unique<Object>("Proto");
  prototype->AddComponent<Watcher>();
  prototype->AddDetachedChild(std::make_unique<Object>("Inner")).AddComponent<Watcher>();
  prototype->AddComponent<Recorder>();
  // One watcher sits on the prototype itself and one on Inner, so the count includes the object's
  // own components. The recorder adds nothing.
  ASSERT_EQ(prototype->watchersBelow(), 2u);

  // One step and the counts expected of A, B and C after it. The steps build on one another, so
  // their order is part of the test.
  struct Change {
    const char* what;
    std::function<void()> apply;
    std::size_t a, b, c;
  };
  // With the copy under C, C counts its own watcher and the copy's two, 3 in all, and B adds its
  // own for 4. A removed component still counts until the destroyed ones are flushed, which takes
  // B to 3 and C to 2. Moving or destroying the copy changes the counts at once. The lambdas
  // capture by reference, so later steps see the object that an earlier one stored in placed.
  const std::vector<Change> changes = {
      {"a watcher on C", [&] { c.AddComponent<Watcher>(); }, 1, 0, 1},
      {"another component", [&] { c.AddComponent<Recorder>(); }, 1, 0, 1},
      {"C moved under B", [&] { c.SetParent(&b); }, 0, 1, 1},
      {"a watcher on B", [&] { b.AddComponent<Watcher>(); }, 0, 2, 1},
      {"a copy placed under C", [&] { placed = &scene.Instantiate(*prototype, &c); }, 0, 4, 3},
      {"C's watcher removed", [&] { c.RemoveComponent(*c.GetComponent<Watcher>()); }, 0, 4, 3},
      {"the frame's end", [&] { scene.FlushDestroyed(); }, 0, 3, 2},
      {"the copy moved to the top", [&] { placed->SetParent(nullptr); }, 0, 1, 0},
      {"C moved back under A", [&] { c.SetParent(&a); }, 0, 1, 0},
      {"the copy moved under A", [&] { placed->SetParent(&a); }, 2, 1, 0},
      {"the copy destroyed", [&] { scene.Destroy(*placed); }, 0, 1, 0},
  };
  for (const Change& change : changes) {
    change.apply();
    EXPECT_EQ(a.watchersBelow(), change.a) << "A after " << change.what;
    EXPECT_EQ(b.watchersBelow(), change.b) << "B after " << change.what;
    EXPECT_EQ(c.watchersBelow(), change.c) << "C after " << change.what;
  }
  EXPECT_EQ(prototype->watchersBelow(), 2u);  // copies leave their prototype as it was
}

}  // namespace

namespace {

// An object's path is what FindPath takes back, below any ancestor or from the top.
TEST_F(SceneTest, PathsBelowAnAncestorAreWhatFindPathTakes) {
  Object& top = scene.CreateObject("GUIManager");
  Object& section = scene.CreateObject("SafeArea", &top);
  Object& label = scene.CreateObject("CoinText", &section);
  Object& elsewhere = scene.CreateObject("Other");
  // With no ancestor given the path starts at the topmost object and names it. Below an ancestor,
  // that ancestor's own name is left out.
  EXPECT_EQ(label.PathBelow(nullptr), "GUIManager/SafeArea/CoinText");
  EXPECT_EQ(label.PathBelow(&top), "SafeArea/CoinText");
  // PathBelow returns an optional that holds nothing when the given object is not above this one.
  // Dereferencing it is fine here because top is known to be an ancestor.
  EXPECT_EQ(top.FindPath(*label.PathBelow(&top)), &label);
  EXPECT_EQ(label.PathBelow(&label), "");
  EXPECT_EQ(label.PathBelow(&elsewhere), std::nullopt);
}

}  // namespace

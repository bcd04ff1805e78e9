/*
 * Drives worlds by hand with Step and checks what a frame does to components, routines, activity
 * and destruction, then checks the log's guard lines and the seeded random numbers. Most frame
 * tests attach small components that write to a vector owned by the test, so an order of calls
 * becomes a comparison of lists. Step lengths are chosen against the 0.02 second physics step to
 * decide whether fixed updates appear. Such a vector has to be declared before its world, because
 * components may still write to it while the world is torn down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Writes its tag and the hook's name for each call, so several recorders can share one list and
// their order relative to each other shows. It does not own the list.
struct Recorder : Component {
  std::vector<std::string>* events;
  std::string tag;
  Recorder(std::vector<std::string>* e, std::string t) : events(e), tag(std::move(t)) {}
  void OnCreate() override { events->push_back(tag + ":create"); }
  void OnStart() override { events->push_back(tag + ":start"); }
  void OnUpdate() override { events->push_back(tag + ":update"); }
  void OnLateUpdate() override { events->push_back(tag + ":late"); }
  void OnFixedUpdate() override { events->push_back(tag + ":fixed"); }
  void OnDestroy() override { events->push_back(tag + ":destroy"); }
};

// Notes the frame number at which its wait ended. The list has one entry for each finished run, so
// a routine resumed twice would show as a second entry.
struct Waiter : Component {
  std::vector<std::uint64_t> resumedAt;
  float wait;
  explicit Waiter(float w) : wait(w) {}
  Routine Run() {
    co_await WaitSeconds{wait};
    resumedAt.push_back(world().time().frameCount);
  }
};

}  // namespace

TEST(Frame, HookOrderWithinAFrame) {
  std::vector<std::string> ev;  // outlives the world, whose objects write to it
  World w;
  GameObject& o = w.CreateObject("o");
  o.AddComponent<Recorder>(&ev, "a");
  // Exactly one physics step long, so the first frame holds a single fixed update, which comes
  // after the start and before the update.
  w.Step(0.02f);
  EXPECT_EQ(ev, (std::vector<std::string>{"a:create", "a:start", "a:fixed", "a:update", "a:late"}));
  ev.clear();
  w.Step(0.01f);  // shorter than a physics step: no fixed update
  EXPECT_EQ(ev, (std::vector<std::string>{"a:update", "a:late"}));
  ev.clear();
  w.Step(0.05f);  // 0.06 accumulated: three steps
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "a:fixed"), 3);
}

TEST(Frame, WaitSecondsResumesOnTheFrameThatReachesTheTime) {
  struct Case {
    float wait, dt;
    std::uint64_t framesAfter;
  } cases[] = {{0.5f, 0.2f, 3}, {0.0f, 0.2f, 1}, {0.4f, 0.2f, 2}, {1.0f, 0.1f, 10}};
  // The routine starts after frame 1, so the count runs from there. With a wait of 0.5 and steps
  // of 0.2 the elapsed time is 0.2, 0.4, 0.6, and it resumes on the third frame, which is frame 4.
  // A wait of zero still gives up one frame. Ten steps of 0.1 must reach 1.0 without rounding
  // costing an eleventh.
  for (const Case& c : cases) {
    World w;
    GameObject& o = w.CreateObject("o");
    auto& waiter = o.AddComponent<Waiter>(c.wait);
    w.Step(c.dt);  // frame 1
    waiter.StartRoutine(waiter.Run());
    // Twice as many frames as the longest wait needs, so a second resumption would have time to
    // appear.
    for (int i = 0; i < 20; ++i) w.Step(c.dt);
    ASSERT_EQ(waiter.resumedAt.size(), 1u);
    EXPECT_EQ(waiter.resumedAt[0], 1 + c.framesAfter) << "wait " << c.wait << " dt " << c.dt;
  }
}

TEST(Frame, NestedRoutinesStopAndInvoke) {
  World w;
  GameObject& o = w.CreateObject("o");
  struct C : Component {
    int steps = 0;
    bool flag = false;
    Routine Inner() {
      co_await NextFrame{};
      ++steps;
    }
    Routine Outer() {
      co_await Inner();
      ++steps;  // same frame as the inner one ended
      co_await WaitUntil{[this] { return flag; }};
      ++steps;
    }
  };
  auto& c = o.AddComponent<C>();
  RoutineId id = c.StartRoutine(c.Outer());
  // One step ends the inner wait, and the outer routine goes on in the same frame, which makes two
  // increments. It then stops at the condition, which is still false.
  w.Step(0.1f);
  EXPECT_EQ(c.steps, 2);
  w.Step(0.1f);
  EXPECT_EQ(c.steps, 2);
  // The condition is read again on the next step, after which the routine finishes and its id no
  // longer counts as running.
  c.flag = true;
  w.Step(0.1f);
  EXPECT_EQ(c.steps, 3);
  EXPECT_FALSE(w.routines().IsRunning(id));

  int calls = 0;
  // With steps of 0.1 the call falls due on the third of the five frames below; the other two show
  // that it does not repeat.
  c.Invoke([&] { ++calls; }, 0.25f);
  RoutineId stopped = c.StartRoutine(c.Outer());
  // Stopped while its inner routine is still waiting. The final count of zero shows that neither
  // the outer nor the inner one is left in the scheduler.
  c.StopRoutine(stopped);
  for (int i = 0; i < 5; ++i) w.Step(0.1f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(w.routines().Count(), 0);
}

// Routines started while another runs move the scheduler's storage; the
// running one, its child and a routine stopped by it must still be right.
TEST(Frame, RoutinesStartedAndStoppedDuringATickKeepTheirOrderAndTiming) {
  World w;
  GameObject& o = w.CreateObject("o");
  struct C : Component {
    std::vector<std::string> log;
    RoutineId victim;
    Routine Tagged(std::string tag, float wait) {
      co_await WaitSeconds{wait};
      log.push_back(tag + "@" + std::to_string(world().time().frameCount));
    }
    Routine Child() {
      co_await NextFrame{};
      log.push_back("child@" + std::to_string(world().time().frameCount));
    }
    Routine Spawner() {
      co_await NextFrame{};
      // The spawner was started before the victim, so it resumes first in frame 2 and can stop the
      // victim although that one is due in the same frame.
      world().routines().Stop(victim);
      // Started in frame 2 with a wait of 0.2 and steps of 0.1, these are due in frame 4.
      for (int i = 0; i < 100; ++i) StartRoutine(Tagged("t" + std::to_string(i), 0.2f));
      // The child waits from frame 2 to frame 3, and the spawner carries on in the frame where the
      // child ends, so both log frame 3.
      co_await Child();
      log.push_back("spawner@" + std::to_string(world().time().frameCount));
    }
  };
  auto& c = o.AddComponent<C>();
  w.Step(0.1f);  // frame 1
  c.StartRoutine(c.Spawner());
  c.victim = c.StartRoutine(c.Tagged("victim", 0.1f));  // due in frame 2, stopped first
  c.StartRoutine(c.Tagged("early", 0.1f));
  for (int i = 0; i < 5; ++i) w.Step(0.1f);
  std::vector<std::string> want = {"early@2", "child@3", "spawner@3"};
  for (int i = 0; i < 100; ++i) want.push_back("t" + std::to_string(i) + "@4");  // equal wake times: start order
  EXPECT_EQ(c.log, want);
  EXPECT_EQ(w.routines().Count(), 0);
}

// A component switched off or on by another during a hook walk is judged by
// its state when the walk reaches it.
TEST(Frame, ActivityChangedDuringAWalkCountsWhenTheWalkReachesIt) {
  // Changes another component or its object from inside its own update, in the middle of the walk.
  // A mode of -1 does nothing, which lets the first frame start both components undisturbed.
  struct Toggler : Component {
    Component* target = nullptr;
    GameObject* object = nullptr;
    int mode = -1;  // 0 disable, 1 enable, 2 deactivate the object, 3 reactivate it
    void OnUpdate() override {
      if (mode == 0) target->SetEnabled(false);
      if (mode == 1) target->SetEnabled(true);
      if (mode == 2) object->SetActive(false);
      if (mode == 3) object->SetActive(true);
    }
  };
  // Each row sets the target's state before the frame and lists what it must still receive. A
  // target switched off gets neither its update nor its late update, and one switched on gets both
  // in that same frame.
  struct Case {
    int mode;
    bool targetEnabled, objectActive;
    std::vector<std::string> want;
  } cases[] = {
      {0, true, true, {}},
      {1, false, true, {"t:update", "t:late"}},
      {2, true, true, {}},
      {3, true, false, {"t:update", "t:late"}},
  };
  for (const Case& k : cases) {
    std::vector<std::string> ev;
    World w;
    // Creation order is walk order, so the toggler has to be created before the target for its
    // change to come ahead of the target's turn.
    Toggler& t = w.CreateObject("toggler").AddComponent<Toggler>();  // walked first
    GameObject& target = w.CreateObject("target");
    t.target = &target.AddComponent<Recorder>(&ev, "t");
    t.object = &target;
    // Two steps of 0.005 stay below one physics step, so no fixed update turns up in the lists.
    w.Step(0.005f);  // both started
    t.target->SetEnabled(k.targetEnabled);
    target.SetActive(k.objectActive);
    t.mode = k.mode;
    // Drops the create and start events, leaving only the frame under test.
    ev.clear();
    w.Step(0.005f);
    EXPECT_EQ(ev, k.want) << "mode " << k.mode;
  }
}

// The frame visits only the components whose class has the hook; dropping
// the others must keep the order, and a component destroyed during a walk
// is not called again.
TEST(Frame, HooksKeepCreationOrderWhenComponentsWithoutThemAreSkipped) {
  std::vector<std::string> ev;  // outlives the world, whose objects write to it
  struct LateOnly : Component {
    std::vector<std::string>* events = nullptr;
    void OnLateUpdate() override { events->push_back("b:late"); }
  };
  // Destroys its target at once and then clears the raw pointer, which no longer points to a live
  // object; without that the next frame would use it again.
  struct Killer : Component {
    GameObject* target = nullptr;
    void OnUpdate() override {
      if (target) world().DestroyImmediate(*target);
      target = nullptr;
    }
  };
  World w;
  w.CreateObject("a").AddComponent<Recorder>(&ev, "a");
  w.CreateObject("b").AddComponent<LateOnly>().events = &ev;
  // A frame runs before the remaining objects exist, so the later components join lists that the
  // world has already walked.
  w.Step(0.02f);
  Killer& killer = w.CreateObject("k").AddComponent<Killer>();
  GameObject& d = w.CreateObject("d");
  d.AddComponent<Recorder>(&ev, "d");
  w.CreateObject("c").AddComponent<Recorder>(&ev, "c");
  w.Step(0.02f);
  ev.clear();
  killer.target = &d;
  w.Step(0.02f);
  // The killer stands between a and d. In the update pass d:destroy appears where d:update would
  // have been, c keeps its turn, and d is missing from the late pass. The fixed pass came earlier,
  // so d is still in it.
  EXPECT_EQ(ev, (std::vector<std::string>{"a:fixed", "d:fixed", "c:fixed", "a:update", "d:destroy", "c:update",
                                          "a:late", "b:late", "c:late"}));
  ev.clear();
  w.Step(0.02f);
  EXPECT_EQ(ev, (std::vector<std::string>{"a:fixed", "c:fixed", "a:update", "c:update", "a:late", "b:late",
                                          "c:late"}));
}

TEST(Frame, DestroyAtEndOfFrameAndWeakHandles) {
  std::vector<std::string> ev;  // outlives the world, whose objects write to it
  World w;
  GameObject& parent = w.CreateObject("parent");
  GameObject& child = w.CreateObject("child", &parent);
  child.AddComponent<Recorder>(&ev, "c");
  Handle<GameObject> hp = &parent;
  Handle<Recorder> hc = child.GetComponent<Recorder>();

  // Holds a handle instead of a pointer: once the target is gone the handle tests false, so the
  // second step does not ask for the destruction again.
  struct Killer : Component {
    Handle<GameObject> target;
    void OnUpdate() override {
      if (target) world().Destroy(*target);
    }
  };
  GameObject& k = w.CreateObject("killer");
  // Only the parent is named. The child's destroy event and its expired handle show that children
  // go with their parent.
  k.AddComponent<Killer>().target = &parent;

  w.Step(0.02f);
  // Destroyed at the end of the frame: the child still ran its late pass.
  EXPECT_NE(std::find(ev.begin(), ev.end(), "c:late"), ev.end());
  EXPECT_EQ(ev.back(), "c:destroy");
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc);
  EXPECT_TRUE(hc.expired());
  EXPECT_EQ(w.Find("child"), nullptr);
  w.Step(0.02f);  // the killer's handle now reads as gone
}

// Destroyed objects and components are freed at the frame's end while the
// world's lists close their holes only now and then: across hundreds of
// frames of churn, lookups, counts and update order stay exact.
TEST(Frame, ChurnFreesAtTheFrameEndAndKeepsLookupsAndOrder) {
  // Counts constructions against destructions, so the total tells whether components were really
  // freed and not merely taken out of the world's lists.
  struct Counted : Component {
    int* alive;
    std::vector<int>* updates;
    int id;
    Counted(int* a, std::vector<int>* u, int i) : alive(a), updates(u), id(i) { ++*alive; }
    ~Counted() override { --*alive; }
    void OnUpdate() override { updates->push_back(id); }
  };
  int alive = 0;
  std::vector<int> updates;
  World w;
  std::vector<std::pair<int, GameObject*>> live;  // id, object; creation order
  int next = 0;
  // A fixed seed keeps the sequence of picks the same on every run.
  Random pick(7);
  for (int frame = 0; frame < 300; ++frame) {
    // Each frame adds six objects, removes at most one single component and destroys four objects,
    // some of them before their first step. The list thus grows by two a frame, to 600 after 300
    // frames.
    for (int i = 0; i < 6; ++i) {
      GameObject& o = w.CreateObject("o" + std::to_string(next));
      o.SetTag(next % 2 ? "odd" : "even");
      o.AddComponent<Counted>(&alive, &updates, next);
      // The second component's id is negative, -1 for object 0 and -2 for object 1, so it cannot
      // be mistaken for a first component's id.
      o.AddComponent<Counted>(&alive, &updates, -next - 1);  // removed alone below
      live.emplace_back(next++, &o);
    }
    for (int i = 0; i < 5 && !live.empty(); ++i) {
      const auto at = live.begin() + pick.Index(static_cast<int>(live.size()));
      if (i == 0) {
        // Only an object that still has both components loses one, so each live object keeps its
        // first. The same object may be picked again below and destroyed whole.
        if (auto mine = at->second->GetComponents<Counted>(); mine.size() > 1) w.Destroy(*mine.back());
      } else {
        w.Destroy(*at->second);
        // Erasing from the middle keeps the rest in creation order, which the expected update
        // order relies on.
        live.erase(at);
      }
    }
    updates.clear();
    w.Step(0.02f);
    ASSERT_EQ(w.objectCount(), static_cast<int>(live.size()));
  }
  int components = 0;
  for (const auto& [id, o] : live) components += static_cast<int>(o->GetComponents<Counted>().size());
  EXPECT_EQ(alive, components) << "destroyed components are freed at the frame's end";
  // The next frame updates exactly the live components, in creation order.
  updates.clear();
  w.Step(0.02f);
  std::vector<int> expected;
  for (const auto& [id, o] : live)
    for (Counted* c : o->GetComponents<Counted>()) expected.push_back(c->id);
  EXPECT_EQ(updates, expected);
  EXPECT_EQ(w.FindComponents<Counted>().size(), expected.size());
  EXPECT_EQ(w.RootObjects().size(), live.size());
  std::size_t odd = 0;
  // Tags were given by parity and ids are not negative, so the remainder adds 1 for each object
  // tagged odd.
  for (const auto& [id, o] : live) odd += id % 2;
  EXPECT_EQ(w.FindWithTag("odd").size(), odd);
  EXPECT_EQ(w.Find("o" + std::to_string(live.back().first)), live.back().second);
}

TEST(Frame, DelayedDestroyAndRoutinesStopWithTheirComponent) {
  World w;
  GameObject& o = w.CreateObject("o");
  auto& waiter = o.AddComponent<Waiter>(10.0f);
  waiter.StartRoutine(waiter.Run());
  // After 0.2 seconds the delay of 0.3 is not over; after 0.4 it is. The routine would wait for 10
  // seconds, so the empty scheduler at the end means it was stopped with its component and did not
  // finish.
  w.Destroy(o, 0.3f);
  w.Step(0.2f);
  EXPECT_NE(w.Find("o"), nullptr);
  w.Step(0.2f);
  EXPECT_EQ(w.Find("o"), nullptr);
  EXPECT_EQ(w.routines().Count(), 0);
}

TEST(Frame, InactiveObjectsSkipUpdatesAndStartLater) {
  std::vector<std::string> ev;  // outlives the world, whose objects write to it
  World w;
  GameObject& parent = w.CreateObject("p");
  GameObject& child = w.CreateObject("c", &parent);
  // The child stays active itself and is held back only by its parent. It is still created at
  // once, but its start waits and Find does not return it until the parent is active.
  parent.SetActive(false);
  child.AddComponent<Recorder>(&ev, "c");
  w.Step(0.005f);
  EXPECT_EQ(ev, (std::vector<std::string>{"c:create"}));
  EXPECT_EQ(w.Find("c"), nullptr);
  parent.SetActive(true);
  w.Step(0.005f);
  EXPECT_EQ(ev, (std::vector<std::string>{"c:create", "c:start", "c:update", "c:late"}));
}

TEST(Frame, CreationScopeDefersCreateAndInstancesArePerWorld) {
  std::vector<std::string> ev;
  World a, b;
  {
    // While the scope is open, OnCreate is held back. It runs when the scope closes, before the
    // check after the block.
    World::CreationScope scope(a);
    a.CreateObject("x").AddComponent<Recorder>(&ev, "x");
    EXPECT_TRUE(ev.empty());
  }
  EXPECT_EQ(ev, (std::vector<std::string>{"x:create"}));
  int value = 5;
  // The world hands back the same pointer it was given, and a value set in one world is not
  // visible in another.
  a.Set<int>(&value);
  EXPECT_EQ(a.Get<int>(), &value);
  EXPECT_EQ(b.Get<int>(), nullptr);
}

TEST(Log, GuardLinesWordForWord) {
  LogCapture cap;
  cap.Silence();
  Log::ServerNotActive("System.Void Foo::Bar()");
  Log::ClientNotActive("System.Void Foo::Baz()");
  EXPECT_TRUE(cap.Contains(LogLevel::Warning,
                           "[Server] function 'System.Void Foo::Bar()' called when server was not active"));
  EXPECT_TRUE(cap.Contains(LogLevel::Warning,
                           "[Client] function 'System.Void Foo::Baz()' called when client was not active"));
}

TEST(Random, SeededDrawsRepeatAndStayInBounds) {
  // Both generators must make the same calls in the same order. The draws from b whose results are
  // dropped keep it in step; leaving one out would break the comparison in the next round.
  Random a(42), b(42);
  bool sawLo = false, sawHi = false;
  for (int i = 0; i < 2000; ++i) {
    const int x = a.UniformInt(0, 11);
    EXPECT_EQ(x, b.UniformInt(0, 11));
    ASSERT_GE(x, 0);
    ASSERT_LE(x, 11);
    sawLo |= x == 0;
    sawHi |= x == 11;
    const float f = a.UniformFloat(-2.5f, 3.0f);
    b.UniformFloat(-2.5f, 3.0f);
    ASSERT_GE(f, -2.5f);
    ASSERT_LE(f, 3.0f);
    ASSERT_LT(a.Index(3), 3);
    b.Index(3);
  }
  // Both limits of UniformInt can be drawn: 2000 rounds over 12 values leave practically no chance
  // of missing either end.
  EXPECT_TRUE(sawLo && sawHi);
}

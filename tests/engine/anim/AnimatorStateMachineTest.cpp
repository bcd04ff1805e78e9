/*
 * Drives an AnimatorStateMachine directly with fixed time steps, without a world or objects, and
 * reads back state names, clip names and normalized times. The tests share one controller text:
 * each state machine test loads its own copy, points a machine at it, sets parameters and calls
 * Update, which is where transitions are taken, while Play switches state at once. Recording
 * behaviours show the order of callbacks. The last test makes one edit at a time to the same text
 * and compares the loader's whole message.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationLoader.h"
#include "engine/anim/AnimatorStateMachine.h"
#include "engine/core/Log.h"

namespace engine::anim {
namespace {

// Idle <-> Run on a bool, Shoot on a trigger back to Idle at its end, a
// looping Patrol state left at half of each loop, and Hit from any state.
const char* kController = R"({
  "name": "Test",
  "parameters": [{"name": "Running", "type": "bool"}, {"name": "Shoot", "type": "trigger"},
                 {"name": "Patrol", "type": "bool"}, {"name": "Hits", "type": "int"}],
  "layers": [{"name": "Actions", "defaultState": "Idle",
    "anyState": [{"to": "Hit", "duration": 0, "conditions": [{"parameter": "Hits", "mode": "greater", "threshold": 0}]}],
    "states": [
      {"name": "Idle", "clip": "Idle", "length": 2, "transitions": [
        {"to": "Run", "duration": 0.2, "conditions": [{"parameter": "Running", "mode": "if"}]},
        {"to": "Shoot", "duration": 0, "conditions": [{"parameter": "Shoot", "mode": "if"}]},
        {"to": "Patrol", "duration": 0, "conditions": [{"parameter": "Patrol", "mode": "if"}]}]},
      {"name": "Run", "clip": "Run", "length": 1, "transitions": [
        {"to": "Idle", "duration": 0.2, "conditions": [{"parameter": "Running", "mode": "ifNot"}]}]},
      {"name": "Shoot", "clip": "Shoot", "length": 0.5, "loop": false, "transitions": [
        {"to": "Idle", "duration": 0, "exitTime": 1}]},
      {"name": "Patrol", "clip": "Patrol", "length": 1, "transitions": [
        {"to": "Patrol", "duration": 0, "exitTime": 0.5, "offset": 0.5}]},
      {"name": "Hit", "clip": "Hit", "length": 1, "loop": false, "transitions": [
        {"to": "Idle", "duration": 0, "conditions": [{"parameter": "Hits", "mode": "equals", "threshold": 0}]}]}]}]
})";

// On a parse failure this records the error and returns an empty controller. Callers keep the
// result in a local declared before the machine, because the machine is handed its address.
AnimatorController Load() {
  content::ContentError error;
  auto c = AnimationLoader::ParseController(kController, "test.json", &error);
  EXPECT_TRUE(c) << error.ToString();
  return c ? *c : AnimatorController{};
}

TEST(AnimatorStateMachine, CrossFadesOnConditionsAndReportsTheTransition) {
  const AnimatorController c = Load();
  AnimatorStateMachine m;
  m.SetController(&c);
  const int layer = m.LayerIndex("Actions");
  EXPECT_EQ(m.CurrentClipName(layer), "Idle");
  m.Update(0.1f);
  EXPECT_FALSE(m.IsInTransition(layer));
  // 0.1 s of Idle's 2 s.
  EXPECT_FLOAT_EQ(m.CurrentStateNormalizedTime(layer), 0.05f);

  // Setting a parameter changes no state by itself; the next Update tests the conditions.
  m.SetBool("Running", true);
  m.Update(0.1f);  // the transition starts
  EXPECT_EQ(m.CurrentClipName(layer), "Idle");
  EXPECT_EQ(m.NextClipName(layer), "Run");
  // The update that starts a fade adds no time to it, so the 0.2 s fade takes two further updates
  // of 0.1 s.
  EXPECT_FLOAT_EQ(m.TransitionNormalizedTime(layer), 0);
  m.Update(0.1f);
  EXPECT_FLOAT_EQ(m.TransitionNormalizedTime(layer), 0.5f);
  m.SetBool("Running", false);  // a running transition is not interrupted
  m.Update(0.1f);
  EXPECT_EQ(m.CurrentStateName(layer), "Run");
  EXPECT_EQ(m.NextClipName(layer), "");
  EXPECT_FLOAT_EQ(m.TransitionNormalizedTime(layer), 0);
  EXPECT_NEAR(m.CurrentStateNormalizedTime(layer), 0.2f, 1e-5);  // Run played 0.2 s during the fade
  // Running has been false since the middle of the fade, but the update that ended the fade did
  // not start another. The way back to Idle begins one update later.
  m.Update(0.1f);
  EXPECT_EQ(m.NextClipName(layer), "Idle");
}

TEST(AnimatorStateMachine, TriggersAreConsumedOnceAndExitTimesWait) {
  const AnimatorController c = Load();
  AnimatorStateMachine m;
  m.SetController(&c);
  m.SetTrigger("Shoot");
  // A zero duration switches state within this update and leaves no fade. Shoot starts at 0, so
  // the next 0.3 s bring it to 0.3 / 0.5 = 0.6.
  m.Update(0.1f);
  EXPECT_EQ(m.CurrentStateName(0), "Shoot");
  m.Update(0.3f);  // 0.6 of the clip: not yet at its exit time
  EXPECT_EQ(m.CurrentStateName(0), "Shoot");
  // 0.55 s of a 0.5 s clip is 1.1, past the exit time of 1. That transition has no condition, so
  // the time alone lets it go.
  m.Update(0.25f);  // past 1
  EXPECT_EQ(m.CurrentStateName(0), "Idle");
  m.Update(0.1f);
  EXPECT_EQ(m.CurrentStateName(0), "Idle") << "the trigger fired a second time";
  // GetBool can read a trigger too, and it reads false once a transition has used it up.
  EXPECT_FALSE(m.GetBool("Shoot"));

  // A looping state with exit time 0.5 leaves once per loop, not every frame after.
  m.SetBool("Patrol", true);
  m.Update(0.1f);
  ASSERT_EQ(m.CurrentStateName(0), "Patrol");
  m.Update(0.3f);
  EXPECT_NEAR(m.CurrentStateNormalizedTime(0), 0.3f, 1e-5);
  m.Update(0.3f);  // crosses 0.5: re-enters at offset 0.5
  // The clip had reached 0.6, but the re-entry starts exactly at the offset; the 0.1 beyond the
  // exit time is not carried over.
  EXPECT_NEAR(m.CurrentStateNormalizedTime(0), 0.5f, 1e-5);
  m.Update(0.3f);
  // Having entered at 0.5, the state does not count that point as crossed again, so it plays on to
  // 0.5 + 0.3 = 0.8.
  EXPECT_NEAR(m.CurrentStateNormalizedTime(0), 0.8f, 1e-5);
}

TEST(AnimatorStateMachine, AnyStatePlayAndOverrideClips) {
  const AnimatorController c = Load();
  AnimatorStateMachine m;
  m.SetController(&c);
  m.SetInteger("Hits", 1);
  m.Update(0.1f);
  EXPECT_EQ(m.CurrentStateName(0), "Hit");
  // Hits is still above 0 here, so the any-state condition holds on this update as well. A restart
  // would put the time back to 0 instead of 0.1.
  m.Update(0.1f);  // any-state does not restart the state it leads to
  EXPECT_NEAR(m.CurrentStateNormalizedTime(0), 0.1f, 1e-5);

  EXPECT_TRUE(m.Play("Idle"));
  EXPECT_EQ(m.CurrentStateName(0), "Idle");
  EXPECT_FALSE(m.IsInTransition(0));
  // Must come before the next Update: with Hits still at 1 the any-state transition would take the
  // layer straight back to Hit.
  m.SetInteger("Hits", 0);

  AnimatorOverrideSet pistol;
  // The key is the clip to replace, the value the replacement's name and length. The new clip name
  // shows at once, without an Update.
  pistol.clips["Idle"] = {"Pistol_Idle", 0.5f};
  m.SetOverrideSet(&pistol);
  EXPECT_EQ(m.CurrentClipName(0), "Pistol_Idle");
  m.Update(0.25f);
  // 0.25 s of 0.5 s; measured against the controller's own length of 2 it would be 0.125.
  EXPECT_FLOAT_EQ(m.CurrentStateNormalizedTime(0), 0.5f);  // the replacement's length applies
  m.SetOverrideSet(nullptr);
  EXPECT_EQ(m.CurrentClipName(0), "Idle");

  // An unknown state makes Play return false. An unknown parameter is not created by setting it:
  // it still reads false, and a message is logged.
  LogCapture log;
  log.Silence();
  EXPECT_FALSE(m.Play("Dance"));
  m.SetBool("Flying", true);
  EXPECT_FALSE(m.GetBool("Flying"));
  EXPECT_TRUE(log.Contains("Animator: parameter 'Flying' does not exist"));
}

// Appends its callbacks to a list that the test owns. All recorders share that list, so it shows
// the order between states and not just within one.
struct Recorder : StateBehaviour {
  std::string name;
  std::vector<std::string>* log;
  Recorder(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
  void OnStateEnter(AnimatorStateMachine&, int) override { log->push_back("enter " + name); }
  void OnStateUpdate(AnimatorStateMachine&, int) override { log->push_back("update " + name); }
  void OnStateExit(AnimatorStateMachine&, int) override { log->push_back("exit " + name); }
};

TEST(AnimatorStateMachine, BehavioursHearEnterUpdateAndExitInOrder) {
  const AnimatorController c = Load();
  AnimatorStateMachine m;
  m.SetController(&c);
  std::vector<std::string> log;
  // Idle is already the current state when its recorder is attached, which is why the log below
  // has no "enter Idle".
  for (const char* s : {"Idle", "Run", "Patrol"}) ASSERT_TRUE(m.AddBehaviour("Actions", s, std::make_unique<Recorder>(s, &log)));

  m.Update(0.1f);
  m.SetBool("Running", true);
  m.Update(0.1f);  // fade starts: Run entered, both update
  m.Update(0.1f);
  m.Update(0.1f);  // fade ends: Idle left
  m.Update(0.1f);
  // The fade's first update enters Run and then updates both states, the one being left first. On
  // the update that ends the fade, Idle is exited before the updates run, so only Run gets one.
  EXPECT_EQ(log, (std::vector<std::string>{"update Idle", "enter Run", "update Idle", "update Run", "update Idle",
                                           "update Run", "exit Idle", "update Run", "update Run"}));
  log.clear();
  m.Play("Patrol");
  // 0.6 passes Patrol's exit time of 0.5. The state is left and entered again within this one
  // call, yet updated once.
  m.Update(0.6f);  // a zero-length transition into itself: exit, then enter
  EXPECT_EQ(log, (std::vector<std::string>{"exit Run", "enter Patrol", "exit Patrol", "enter Patrol", "update Patrol"}));
}

TEST(AnimationLoader, ErrorsNameFileStateAndField) {
  struct Case {
    const char* from;
    const char* to;
    const char* expected;
  };
  // Each pair is a piece of the controller text and its replacement. The piece must match exactly,
  // including the line break and indent in the Shoot case. The last case shows that a misspelt
  // optional key is refused, not ignored.
  const Case cases[] = {
      {R"("to": "Run")", R"("to": "Sprint")", "test.json: object 'Actions/Idle/transitions[0]': field 'to': no state named 'Sprint' in this layer"},
      {R"({"parameter": "Running", "mode": "if"})", R"({"parameter": "Running", "mode": "greater", "threshold": 1})",
       "test.json: object 'Actions/Idle/transitions[0]/conditions[0]': field 'mode': 'greater' does not apply to parameter 'Running'"},
      {R"("clip": "Run", "length": 1)", R"("clip": "Run")", "test.json: object 'Actions/Run': field 'length': missing"},
      {R"("loop": false, "transitions": [
        {"to": "Idle", "duration": 0, "exitTime": 1}]})", R"("loop": false, "transitions": [{"to": "Idle", "duration": 0}]})",
       "test.json: object 'Actions/Shoot/transitions[0]': field 'conditions': a transition without an exit time needs a condition"},
      {R"("type": "trigger")", R"("type": "event")", "test.json: object 'Shoot': field 'type': must be bool, int, float or trigger"},
      {R"("defaultState": "Idle")", R"("defaultStat": "Idle")", "test.json: object 'Actions': field 'defaultStat': unknown field"},
  };
  for (const Case& k : cases) {
    std::string text = kController;
    // Finds the first match, so a piece that occurs more than once changes the earliest. The
    // closing quote in "if" keeps it from matching "ifNot".
    const size_t at = text.find(k.from);
    // Without this, an edit to the controller text that removes a piece would make replace throw
    // instead of naming the piece.
    ASSERT_NE(at, std::string::npos) << k.from;
    text.replace(at, std::string(k.from).size(), k.to);
    content::ContentError error;
    EXPECT_FALSE(AnimationLoader::ParseController(text, "test.json", &error)) << k.expected;
    EXPECT_EQ(error.ToString(), k.expected);
  }
}

}  // namespace
}  // namespace engine::anim

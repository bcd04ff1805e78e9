/*
 * Checks the animation content on disk against what the code expects of it. One library, loaded
 * from the content folder on first use, serves the tests, which look up the "Soldier" controller
 * and its override sets by name. The first two walk the parameters, states and clips; the others
 * step a World to play a shotgun reload and to run an Animator built from a template. A renamed
 * state, clip or parameter in the content can therefore fail here with no change in code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "tests/support/TestPaths.h"

namespace engine::anim {
namespace {

// The static is built once, by whichever test calls first, and a load error is reported in that
// test. Later callers get the same object, so a change made to it would carry over to them.
AnimationLibrary& Library() {
  static AnimationLibrary lib = [] {
    AnimationLibrary l;
    content::ContentError error;
    EXPECT_TRUE(l.LoadFolder(testsupport::ContentDir() + "/anim", &error)) << error.ToString();
    return l;
  }();
  return lib;
}

// Takes the name by value because it lowercases its own copy. The words may stand anywhere in the
// name: "Pistol_Idle" holds none of them and gives false. The unsigned char matters, as tolower is
// undefined for negative values.
bool IsAimingClip(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name.find("aim") != std::string::npos || name.find("reddot") != std::string::npos ||
         name.find("acog") != std::string::npos;
}

TEST(SoldierController, DefinesWhatThePresentationDrives) {
  const AnimatorController* c = Library().Controller("Soldier");
  ASSERT_NE(c, nullptr);
  const std::pair<const char*, ParameterType> params[] = {
      {"Running", ParameterType::Bool},       {"Aiming", ParameterType::Bool},     {"Squatting", ParameterType::Bool},
      {"ChangingWeapon", ParameterType::Bool}, {"Reloading", ParameterType::Bool},  {"BoltReloading", ParameterType::Bool},
      {"isShotgun", ParameterType::Bool},     {"Meleeing", ParameterType::Bool},   {"Grenading", ParameterType::Bool},
      {"isRedDot", ParameterType::Bool},      {"isACOG", ParameterType::Bool},     {"WalkSpeed", ParameterType::Float},
      {"ShotgunReloadBullets", ParameterType::Int}, {"Shoot", ParameterType::Trigger}};
  for (const auto& [name, type] : params) {
    const int i = c->ParameterIndex(name);
    // A missing name gives a negative index, which the cast below would turn into a huge one, so
    // the test has to stop here.
    ASSERT_GE(i, 0) << name;
    EXPECT_EQ(c->parameters[static_cast<size_t>(i)].type, type) << name;
  }
  const int actions = c->LayerIndex("Actions");
  ASSERT_GE(actions, 0);
  EXPECT_GE(c->StateIndex(actions, "Idle"), 0);
  {
    // The presentation plays "Idle" without naming a layer: it must land on "Actions".
    AnimatorStateMachine m;
    m.SetController(c);
    // Moves the layer away from Idle first; otherwise the check could pass without the second Play
    // having reached this layer.
    m.Play("Melee", actions);
    m.Play("Idle");
    EXPECT_EQ(m.CurrentStateName(actions), "Idle");
  }

  // Under every gun's set the crosshair and aim rules must read the same way:
  // resting and running clips say "Idle" / "Run", aiming clips (and only those) say so.
  std::vector<const AnimatorOverrideSet*> sets{nullptr};
  for (const std::string& n : Library().OverrideSetNames()) sets.push_back(Library().OverrideSet(n));
  // The null entry stands for the controller's own clips, so this asks for at least three override
  // sets.
  ASSERT_GE(sets.size(), 4u);
  for (const AnimatorOverrideSet* set : sets) {
    AnimatorStateMachine m;
    m.SetController(c);
    m.SetOverrideSet(set);
    const std::string label = set ? set->name : "none";
    for (const StateDef& s : c->layers[static_cast<size_t>(actions)].states) {
      // Play puts the layer into each state directly, and with no Update in between no transition
      // can move it on before the clip name is read.
      ASSERT_TRUE(m.Play(s.name, actions));
      const std::string clip = m.CurrentClipName(actions);
      // rfind with position 0 matches only at the start of the name, so this is a prefix test.
      const bool aimState = s.name.rfind("Aim", 0) == 0;
      // Comparing the two flags catches both mismatches: an aiming state with a resting clip, and
      // any other state with an aiming clip.
      EXPECT_EQ(IsAimingClip(clip), aimState) << label << ": " << s.name << " plays " << clip;
      if (s.name == "Idle") {
        EXPECT_NE(clip.find("Idle"), std::string::npos) << label;
      }
      if (s.name == "Run") {
        EXPECT_NE(clip.find("Run"), std::string::npos) << label;
      }
    }
  }
}

TEST(SoldierController, EveryPlayedClipHasPosesOfTheSoldierModelsParts) {
  const AnimatorController* c = Library().Controller("Soldier");
  ASSERT_NE(c, nullptr);
  // The soldier model's part names (engine/render/SoldierModel).
  const std::set<std::string> parts{"Body", "Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg", "GunHold"};
  // An ASSERT inside the lambda leaves just the lambda, so one missing clip doesn't hide problems
  // in those after it.
  auto check = [&](const std::string& name, float length, const std::string& where) {
    const AnimationClip* clip = Library().Clip(name);
    ASSERT_NE(clip, nullptr) << where << " plays " << name << ", which has no poses";
    // The length is written twice, with the clip and with the state or override that plays it. The
    // state machine measures normalized time by the latter, so the two have to agree.
    EXPECT_FLOAT_EQ(clip->length, length) << name;
    for (const ClipTrack& t : clip->tracks) EXPECT_TRUE(parts.count(t.transform)) << name << " poses " << t.transform;
  };
  for (const LayerDef& l : c->layers)
    for (const StateDef& s : l.states) check(s.clip, s.length, s.name);
  // Replacement clips need poses and matching lengths just as the controller's own clips do.
  for (const std::string& n : Library().OverrideSetNames())
    for (const auto& [original, o] : Library().OverrideSet(n)->clips) check(o.clip, o.length, n);
}

// Loads one shell each time the loop state is left, as the game's shell-by-shell reload does.
struct ShellLoader : StateBehaviour {
  // True from entry until an update finds Reloading off, which marks the coming exit as a
  // cancelled one.
  bool started = false;
  int* shells;
  explicit ShellLoader(int* s) : shells(s) {}
  void OnStateEnter(AnimatorStateMachine&, int) override { started = true; }
  // Works if an update reaches this state between Reloading going off and the exit. A cross-fade
  // gives that, as the state being left is still updated; a zero-length transition exits first.
  void OnStateUpdate(AnimatorStateMachine& m, int) override {
    if (!m.GetBool("Reloading")) started = false;
  }
  // When the loop goes into itself, exit runs before enter, so each pass counts its shell and then
  // sets the flag again for the next.
  void OnStateExit(AnimatorStateMachine& m, int) override {
    if (!started) return;
    m.SetInteger("ShotgunReloadBullets", m.GetInteger("ShotgunReloadBullets") - 1);
    ++*shells;
  }
};

TEST(SoldierController, ShotgunReloadLoopsOncePerShell) {
  const AnimatorController* c = Library().Controller("Soldier");
  ASSERT_NE(c, nullptr);
  World world;
  Animator& animator = world.CreateObject("Soldier").AddComponent<Animator>();
  // The controller is handed over directly, so this world needs no AnimationLibrary.
  animator.SetController(c);
  int shells = 0;
  const int actions = animator.LayerIndex("Actions");
  ASSERT_TRUE(animator.AddBehaviour("Actions", "ShotgunReloadLoop", std::make_unique<ShellLoader>(&shells)));
  animator.SetOverrideSet(Library().OverrideSet("shotgun"));
  animator.SetBool("isShotgun", true);
  animator.SetInteger("ShotgunReloadBullets", 3);
  animator.SetBool("Reloading", true);
  for (int i = 0; i < 250; ++i) world.Step(0.02f);  // 5 s: longer than the whole animation
  EXPECT_EQ(shells, 3);
  EXPECT_EQ(animator.GetInteger("ShotgunReloadBullets"), 0);
  EXPECT_EQ(animator.CurrentStateName(actions), "ShotgunReloadEnd");  // holds until the reload routine ends
  animator.SetBool("Reloading", false);
  // 0.4 s, enough for the end state to give way to Idle.
  for (int i = 0; i < 20; ++i) world.Step(0.02f);
  EXPECT_EQ(animator.CurrentStateName(actions), "Idle");
  EXPECT_EQ(shells, 3);

  // Stopping the reload part-way loads no further shell.
  animator.SetInteger("ShotgunReloadBullets", 4);
  animator.SetBool("Reloading", true);
  for (int i = 0; i < 40; ++i) world.Step(0.02f);  // 0.8 s: inside the first shell
  ASSERT_EQ(animator.CurrentStateName(actions), "ShotgunReloadLoop");
  animator.SetBool("Reloading", false);
  // Cleared together with Reloading, so that no shells are left waiting when the layer returns to
  // Idle.
  animator.SetInteger("ShotgunReloadBullets", 0);
  for (int i = 0; i < 40; ++i) world.Step(0.02f);
  EXPECT_EQ(animator.CurrentStateName(actions), "Idle");
  // The counter was not reset, so it still holds the first reload's 3; a shell loaded by the
  // cancelled run would make it 4.
  EXPECT_EQ(shells, 3);
}

}  // namespace
}  // namespace engine::anim

#include "engine/content/TemplateLibrary.h"

namespace engine::anim {
namespace {

// Builds an object from a JSON template that gives its controller and override set by name. The
// component type is registered before the template is added, and the world gets its library before
// Instantiate, so that both names can be found there.
TEST(Animator, TemplateTakesItsControllerFromTheWorldsLibrary) {
  content::ComponentRegistry registry;
  Animator::Register(registry);
  content::TemplateLibrary templates(registry);
  content::ContentError error;
  ASSERT_TRUE(templates.Add(R"({"root": {"name": "Body", "components": [
      {"type": "Animator", "controller": "Soldier", "overrideSet": "pistol"}]}})", "Body.json", &error))
      << error.ToString();
  ASSERT_TRUE(templates.Check(&error)) << error.ToString();
  World world;
  world.Set<AnimationLibrary>(&Library());
  GameObject* body = templates.Instantiate("Body", world);
  ASSERT_NE(body, nullptr);
  Animator* a = body->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  // The template names no rig, and the Animator then animates the object it sits on.
  EXPECT_EQ(a->animatedObject(), body);
  EXPECT_EQ(a->CurrentClipName(a->LayerIndex("Actions")), "Pistol_Idle");
  a->SetBool("Running", true);
  // 0.4 s lets the change from idle to run finish, so that the run clip is the current one and not
  // merely the next. Its name shows that the override set applies to states entered later too.
  for (int i = 0; i < 20; ++i) world.Step(0.02f);
  EXPECT_EQ(a->CurrentClipName(a->LayerIndex("Actions")), "Pistol_Run");
}

}  // namespace
}  // namespace engine::anim

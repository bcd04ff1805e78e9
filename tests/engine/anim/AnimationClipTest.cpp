/*
 * Parses a small controller and clip set from JSON text and checks them at three levels: sampling
 * one clip at chosen times, the errors the loader gives for bad text, and an Animator posing
 * objects in a World that is stepped by hand. The controller's states refer to the clips by name,
 * so the two texts must be changed together. In the Animator test the library receives both before
 * the world is first stepped.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimationLoader.h"
#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine::anim {
namespace {

// Gives the x angle as a signed turn from 0, so a pitch of -80 compares as -80 even when the Euler
// angle comes back as 280.
float XAngle(const Quat& q) { return math::DeltaAngle(0, math::EulerAngles(q).x); }

// Two arm swings on a bool with a 0.2 s cross-fade; Idle also raises the
// body, Swing leaves the body's position to the layer below.
const char* kController = R"({
  "name": "Rig",
  "parameters": [{"name": "Swing", "type": "bool"}],
  "layers": [
    {"name": "Base", "states": [{"name": "Stand", "clip": "Stand", "length": 1}]},
    {"name": "Arms", "states": [
      {"name": "Idle", "clip": "ArmsIdle", "length": 1, "transitions": [
        {"to": "Swing", "duration": 0.2, "conditions": [{"parameter": "Swing", "mode": "if"}]}]},
      {"name": "Swing", "clip": "ArmsSwing", "length": 2, "loop": false}]}]
})";

// ArmsSwing holds -80 at both its keys, so in the blend test the arm's angle depends on the fade's
// weight and not on the swing's own time. The two body heights, 1 and 2, tell which layer has set
// the body. Wave has its last key at 0.5 of a length of 1, which leaves the second half for the
// way back to the first key.
const char* kClips = R"({
  "name": "RigClips",
  "animations": [
    {"name": "Stand", "length": 1, "tracks": [{"name": "Body", "keys": [{"time": 0, "position": [0, 1, 0]}]}]},
    {"name": "ArmsIdle", "length": 1, "tracks": [
      {"name": "Arm", "keys": [{"time": 0, "rotation": [0, 0, 0]}]},
      {"name": "Body", "keys": [{"time": 0, "position": [0, 2, 0]}]}]},
    {"name": "ArmsSwing", "length": 2, "loop": false, "tracks": [
      {"name": "Arm", "keys": [{"time": 0, "rotation": [-80, 0, 0]}, {"time": 2, "rotation": [-80, 0, 0]}]}]},
    {"name": "Wave", "length": 1, "loop": true, "tracks": [
      {"name": "Arm", "keys": [{"time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0]},
                                {"time": 0.5, "position": [1, 0, 0], "rotation": [-90, 0, 0]}]}]}]
})";

// ASSERT macros need a function that returns void, so a parse failure is recorded with EXPECT and
// an empty set is handed back.
ClipSet LoadClips() {
  content::ContentError error;
  auto set = AnimationLoader::ParseClipSet(kClips, "clips.json", &error);
  EXPECT_TRUE(set) << error.ToString();
  return set ? *set : ClipSet{};
}

TEST(AnimationClip, InterpolatesWrapsLoopsAndHoldsTheEnds) {
  const ClipSet set = LoadClips();
  ASSERT_EQ(set.clips.size(), 4u);
  // Clips keep the order of the JSON text, so index 3 is Wave; a clip inserted before it would
  // shift this index.
  const AnimationClip& wave = set.clips[3];
  const ClipTrack& arm = wave.tracks[0];
  struct Case {
    float t, x, angle;
  };
  // Linear position, spherical rotation; from 0.5 the loop runs back to the first key at 1.
  for (const Case& c : {Case{0, 0, 0}, Case{0.25f, 0.5f, -45}, Case{0.5f, 1, -90}, Case{0.75f, 0.5f, -45},
                        Case{1.25f, 0.5f, -45}, Case{-0.25f, 0.5f, -45}}) {
    // At 0.75 the sample is half-way from the key at 0.5 (x = 1) to the loop's end at 1 (x = 0),
    // which gives 0.5 and -45. Times outside the clip wrap first: 1.25 becomes 0.25 and -0.25
    // becomes 0.75.
    const LocalPose p = wave.Sample(arm, c.t);
    ASSERT_TRUE(p.position && p.rotation);
    EXPECT_NEAR(p.position->x, c.x, 1e-4) << c.t;
    EXPECT_NEAR(XAngle(*p.rotation), c.angle, 1e-2) << c.t;
  }
  // Looping belongs to the clip and the keys to the track, so a copy with the flag cleared can
  // sample the same track. At 0.9 the looping clip would already be back at x = 0.2; without the
  // loop it stays at 1.
  AnimationClip once = wave;
  once.loop = false;
  EXPECT_NEAR(once.Sample(arm, 0.9f).position->x, 1, 1e-5);  // held at the last key
  EXPECT_NEAR(once.Sample(arm, -1).position->x, 0, 1e-5);
  EXPECT_FALSE(set.clips[0].Sample(set.clips[0].tracks[0], 0).rotation);  // a channel not keyed stays empty
}

TEST(AnimationClip, LoaderErrorsNameTheFileTheClipAndTheField) {
  struct Case {
    const char* json;
    const char* object;
    const char* field;
  };
  // In order: a key after the clip's end, two keys at the same time, a key with no channel
  // (reported against position), a rotation of two numbers, a zero length, a repeated track and a
  // repeated clip. The object path goes as deep as the fault: clip, then track, then key index.
  const Case cases[] = {
      {R"({"name": "S", "animations": [{"name": "A", "length": 1, "tracks": [{"name": "Arm", "keys": [{"time": 2, "rotation": [0,0,0]}]}]}]})",
       "A/Arm/keys[0]", "time"},
      {R"({"name": "S", "animations": [{"name": "A", "length": 1, "tracks": [{"name": "Arm", "keys": [{"time": 0.5, "rotation": [0,0,0]}, {"time": 0.5, "rotation": [0,0,0]}]}]}]})",
       "A/Arm/keys[1]", "time"},
      {R"({"name": "S", "animations": [{"name": "A", "length": 1, "tracks": [{"name": "Arm", "keys": [{"time": 0}]}]}]})",
       "A/Arm/keys[0]", "position"},
      {R"({"name": "S", "animations": [{"name": "A", "length": 1, "tracks": [{"name": "Arm", "keys": [{"time": 0, "rotation": [0, 0]}]}]}]})",
       "A/Arm/keys[0]", "rotation"},
      {R"({"name": "S", "animations": [{"name": "A", "length": 0, "tracks": []}]})", "A", "length"},
      {R"({"name": "S", "animations": [{"name": "A", "length": 1, "tracks": [{"name": "Arm", "keys": [{"time": 0, "position": [0,0,0]}]}, {"name": "Arm", "keys": [{"time": 0, "position": [0,0,0]}]}]}]})",
       "A/Arm", "name"},
      {R"({"name": "S", "animations": [{"name": "A", "length": 1, "tracks": [{"name": "Arm", "keys": [{"time": 0, "position": [0,0,0]}]}]}, {"name": "A", "length": 1, "tracks": [{"name": "Arm", "keys": [{"time": 0, "position": [0,0,0]}]}]}]})",
       "A", "name"},
  };
  for (const Case& c : cases) {
    // A fresh error for each case, so that values left by the previous one can't satisfy the
    // checks.
    content::ContentError error;
    EXPECT_FALSE(AnimationLoader::ParseClipSet(c.json, "clips.json", &error)) << c.json;
    EXPECT_EQ(error.file, "clips.json");
    EXPECT_EQ(error.object, c.object) << error.ToString();
    EXPECT_EQ(error.field, c.field) << error.ToString();
  }
}

TEST(Animator, PosesTheRigByItsStatesAndBlendsTheTransition) {
  AnimationLibrary lib;
  content::ContentError error;
  auto c = AnimationLoader::ParseController(kController, "rig.json", &error);
  ASSERT_TRUE(c) << error.ToString();
  ASSERT_TRUE(lib.AddController(std::move(*c), &error));
  ASSERT_TRUE(lib.AddClipSet(LoadClips(), &error)) << error.ToString();
  // A clip name used twice across files is refused.
  EXPECT_FALSE(lib.AddClipSet(LoadClips(), &error));

  // The world is given a pointer to the library, which is declared earlier and so is destroyed
  // after it.
  World world;
  world.Set<AnimationLibrary>(&lib);
  GameObject& model = world.CreateObject("Model");
  GameObject& root = world.CreateObject("Rig", &model);
  GameObject& body = world.CreateObject("Body", &root);
  GameObject& arm = world.CreateObject("Arm", &body);
  GameObject& other = world.CreateObject("Other", &root);
  other.transform().SetLocalPosition({5, 5, 5});
  // A same-named object outside the rig is left alone.
  GameObject& decoy = world.CreateObject("Arm", &model);
  decoy.transform().SetLocalEulerAngles({10, 0, 0});
  arm.transform().SetLocalPosition({0.3f, 0, 0});
  Animator* a = nullptr;
  {
    // Both names are written while the scope is open, so they are in place before it closes and
    // before the first step.
    World::CreationScope scope(world);
    a = &model.AddComponent<Animator>();
    a->controllerName = "Rig";
    a->rig = "Rig";
  }
  world.Step(0.05f);
  // Body and Arm: the two names that the controller's clips have tracks for. Neither Other nor the
  // Arm outside the rig is counted.
  EXPECT_EQ(a->boundTransforms(), 2);
  // The upper layer's idle lifts the body over the base layer's stand.
  EXPECT_NEAR(body.transform().localPosition().y, 2, 1e-5);
  EXPECT_NEAR(XAngle(arm.transform().localRotation()), 0, 1e-3);
  EXPECT_NEAR(arm.transform().localPosition().x, 0.3f, 1e-6);  // not keyed: the rest pose
  EXPECT_EQ(other.transform().localPosition(), Vec3(5));

  a->SetBool("Swing", true);
  world.Step(0.1f);  // the cross-fade starts
  world.Step(0.1f);  // half-way
  // The step that starts the fade leaves it at 0, so one more step makes 0.1 of 0.2 s: half the
  // way from 0 to -80.
  EXPECT_NEAR(XAngle(arm.transform().localRotation()), -40, 0.5);
  // The swing keys no body position: half-way between the idle's 2 and the base layer's 1.
  EXPECT_NEAR(body.transform().localPosition().y, 1.5f, 1e-4);
  world.Step(0.1f);
  world.Step(0.1f);
  // The third step completes the 0.2 s fade and the fourth plays Swing alone, so the base layer's
  // height of 1 shows through in full.
  EXPECT_NEAR(XAngle(arm.transform().localRotation()), -80, 0.05);
  EXPECT_NEAR(body.transform().localPosition().y, 1, 1e-5);
  EXPECT_NEAR(XAngle(decoy.transform().localRotation()), 10, 1e-3);
}

}  // namespace
}  // namespace engine::anim

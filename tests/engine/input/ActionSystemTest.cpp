/*
 * Drives input actions from a JSON definition to the values and edges that game code reads. Most
 * tests go through a rig that feeds raw device events into the InputState for one frame, lets the
 * InputSystem update the actions, then checks what an action reports. The asset must be enabled
 * and have seen one update before a press can count. Other tests cover scheme switching by device,
 * bindings to devices that deliver nothing, and definitions that have to be refused.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"

using namespace engine;
using namespace engine::input;

namespace {

// A cut-down in-match map: two schemes, a composite, scheme-less keys.
const char* kDefinition = R"({
  "name": "Test",
  "controlSchemes": [
    {"name": "Keyboard&Mouse", "devices": ["Keyboard", "Mouse"]},
    {"name": "Gamepad", "devices": ["Gamepad"]},
    {"name": "Touch", "devices": ["Touchscreen"]}],
  "maps": [{"name": "Player", "actions": [
    {"name": "Move", "type": "Value", "expectedControl": "Vector2", "bindings": [
      {"composite": "2DVector", "name": "WASD", "mode": 2, "groups": ["Keyboard&Mouse"],
       "up": "<Keyboard>/w", "down": "<Keyboard>/s", "left": "<Keyboard>/a", "right": "<Keyboard>/d"},
      {"path": "<Gamepad>/leftStick", "groups": ["Gamepad"]}]},
    {"name": "Look", "type": "Value", "expectedControl": "Vector2", "bindings": [
      {"path": "<Pointer>/delta", "groups": ["Keyboard&Mouse", "Touch"]},
      {"path": "<Gamepad>/rightStick", "groups": ["Gamepad"]}]},
    {"name": "Left Click", "type": "Button", "bindings": [
      {"path": "<Mouse>/leftButton", "groups": ["Keyboard&Mouse"]},
      {"path": "<Gamepad>/rightTrigger", "groups": ["Gamepad"]},
      {"path": "<Touchscreen>/primaryTouch/tap", "groups": ["Touch"]}]},
    {"name": "Jump", "type": "Button", "bindings": [
      {"path": "<Keyboard>/space", "groups": ["Keyboard&Mouse"]},
      {"path": "<Gamepad>/buttonSouth", "groups": ["Gamepad"]}]},
    {"name": "Reload", "type": "Button", "bindings": [{"path": "<Keyboard>/r"}]}]}]
})";

// An input system with the definition above loaded, enabled and registered. The system is given a
// plain pointer, and the rig keeps ownership of the asset.
struct Rig {
  InputSystem input;
  std::unique_ptr<InputActionAsset> asset;
  Rig() {
    std::string error;
    asset = InputActionAsset::FromJson(nlohmann::json::parse(kDefinition), &error);
    EXPECT_TRUE(asset) << error;
    asset->Enable();
    input.AddActions(asset.get());
    // A control already held at the first update after enabling is not a press. Spending that
    // update here with nothing held lets a test's own first frame produce one.
    Frame([](InputState&) {});  // the first frame after enabling
  }
  template <class F>
  void Frame(F events) {
    // The order matters: BeginFrame ends the previous frame's edges, the events then set new ones,
    // and Update lets the actions read them before the next BeginFrame clears them.
    input.BeginFrame();
    events(input.state());
    input.Update();
  }
  // The name must exist in the definition, since the result is dereferenced unchecked.
  InputAction& A(const char* name) { return *asset->FindAction(name); }
};

}  // namespace

TEST(ActionSystem, FourKeyCompositeIsUnnormalised) {
  struct Case {
    std::vector<Key> keys;
    int mode;
    Vec2 expected;
  };
  // Normalising (1, 1) divides by its length, the square root of 2, so each component becomes
  // about 0.7071, the square root of one half.
  const float h = std::sqrt(0.5f);
  const Case cases[] = {
      {{Key::W, Key::D}, 2, {1, 1}},
      {{Key::S, Key::A}, 2, {-1, -1}},
      {{Key::W, Key::S}, 2, {0, 0}},
      {{Key::D}, 2, {1, 0}},
      {{Key::W, Key::D}, 0, {h, h}},  // the normalising mode, for contrast
  };
  for (const Case& c : cases) {
    // A fresh rig for each case keeps keys held in one case from leaking into the next.
    Rig rig;
    // The WASD composite is the first binding of Move, so index 0 reaches it. Changing its mode
    // after loading lets one definition serve both modes.
    rig.A("Move").bindings()[0].mode = static_cast<CompositeMode>(c.mode);
    rig.Frame([&](InputState& s) {
      for (Key k : c.keys) s.SetKey(k, true);
    });
    const Vec2 v = rig.A("Move").ReadVector2();
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << "mode " << c.mode;
    EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << "mode " << c.mode;
  }
}

TEST(ActionSystem, ButtonPressedHeldReleasedAcrossFrames) {
  Rig rig;
  InputAction& jump = rig.A("Jump");
  int started = 0, performed = 0, canceled = 0;
  jump.AddListener(ActionPhase::Started, [&](const CallbackContext&) { ++started; });
  jump.AddListener(ActionPhase::Performed, [&](const CallbackContext&) { ++performed; });
  const int id = jump.AddListener(ActionPhase::Canceled, [&](const CallbackContext&) { ++canceled; });

  rig.Frame([](InputState& s) { s.SetKey(Key::Space, true); });
  EXPECT_TRUE(jump.WasPressedThisFrame());
  EXPECT_TRUE(jump.IsPressed());
  // With no event the key stays down: the press edge is gone, but the held state remains.
  rig.Frame([](InputState&) {});
  EXPECT_FALSE(jump.WasPressedThisFrame());
  EXPECT_TRUE(jump.IsPressed());
  rig.Frame([](InputState& s) { s.SetKey(Key::Space, false); });
  EXPECT_TRUE(jump.WasReleasedThisFrame());
  EXPECT_FALSE(jump.IsPressed());
  EXPECT_EQ(std::tuple(started, performed, canceled), std::tuple(1, 1, 1));

  // A tap that goes down and up between two frames still counts as a press.
  jump.RemoveListener(id);
  rig.Frame([](InputState& s) {
    s.SetKey(Key::Space, true);
    s.SetKey(Key::Space, false);
  });
  // The two questions differ here: the edge within the frame is remembered, while the held state
  // follows the key's final position, which is up.
  EXPECT_TRUE(jump.WasPressedThisFrame());
  EXPECT_FALSE(jump.IsPressed());
  // The count stays at 1 because the listener was removed before the tap.
  EXPECT_EQ(canceled, 1);
}

TEST(ActionSystem, KeyHeldWhenEnabledIsNotAPress) {
  Rig rig;
  rig.asset->Disable();
  rig.Frame([](InputState& s) { s.SetKey(Key::R, true); });
  rig.asset->Enable();
  // This is the first update after enabling and it finds R already down, so no press is reported.
  // The key has to go up and down again to give one.
  rig.Frame([](InputState&) {});
  EXPECT_FALSE(rig.A("Reload").WasPressedThisFrame());
  rig.Frame([](InputState& s) { s.SetKey(Key::R, false); });
  rig.Frame([](InputState& s) { s.SetKey(Key::R, true); });
  EXPECT_TRUE(rig.A("Reload").WasPressedThisFrame());
}

TEST(ActionSystem, GamepadReachesActionsAndSwitchesScheme) {
  Rig rig;
  rig.Frame([](InputState& s) {
    GamepadState pad;
    pad.connected = true;
    pad.leftStick = {0.3f, -0.8f};
    pad.rightTrigger = 1;
    pad.buttons[static_cast<int>(GamepadButton::South)] = true;
    s.SetGamepad(pad);
  });
  // Using the pad is enough to switch the scheme; nothing has set it by hand yet.
  EXPECT_EQ(rig.asset->currentScheme(), "Gamepad");
  EXPECT_FLOAT_EQ(rig.A("Move").ReadVector2().y, -0.8f);
  // Left Click is bound to the analogue trigger, and a full pull of 1 counts as a button press.
  EXPECT_TRUE(rig.A("Left Click").WasPressedThisFrame());
  EXPECT_TRUE(rig.A("Jump").WasPressedThisFrame());

  // Under the gamepad scheme the keyboard's scheme bindings are off, the
  // scheme-less ones still work.
  rig.asset->SetCurrentScheme("Gamepad");
  rig.Frame([](InputState& s) {
    s.SetKey(Key::W, true);
    s.SetKey(Key::R, true);
  });
  // The pad state persists from the earlier frame, so Move still reads the stick's -0.8. If the W
  // binding were live, it would pull y upwards.
  EXPECT_FLOAT_EQ(rig.A("Move").ReadVector2().y, -0.8f);
  EXPECT_TRUE(rig.A("Reload").WasPressedThisFrame());
}

TEST(ActionSystem, TouchReachesActions) {
  Rig rig;
  rig.Frame([](InputState& s) { s.TouchDown(7, {900, 300}); });
  EXPECT_EQ(rig.asset->currentScheme(), "Touch");
  EXPECT_TRUE(rig.A("Left Click").WasPressedThisFrame());
  rig.Frame([](InputState& s) { s.TouchMove(7, {930, 290}); });
  // Look is bound to the generic pointer's delta, which a finger also feeds: (930 - 900, 290 -
  // 300) = (30, -10).
  EXPECT_EQ(rig.A("Look").ReadVector2(), Vec2(30, -10));
  // Lifting the finger where it last was adds no movement, so Look falls back to zero in the same
  // frame that reports the release.
  rig.Frame([](InputState& s) { s.TouchUp(7, {930, 290}); });
  EXPECT_TRUE(rig.A("Left Click").WasReleasedThisFrame());
  EXPECT_EQ(rig.A("Look").ReadVector2(), Vec2(0, 0));
}

TEST(ActionSystem, DevicesWithoutABackendLoadAndReadZero) {
  const char* def = R"({"controlSchemes": [{"name": "XR", "devices": ["XRController"]}],
    "maps": [{"name": "UI", "actions": [
      {"name": "Point", "type": "PassThrough", "bindings": [{"path": "<Pen>/position"}, {"path": "<Mouse>/position"}]},
      {"name": "Tracked", "type": "PassThrough", "bindings": [{"path": "<XRController>/devicePosition"},
                                                               {"path": "<TrackedDevice>/devicePosition"}]},
      {"name": "Submit", "type": "Button", "bindings": [{"path": "*/{Submit}"}]},
      {"name": "Hat", "type": "Value", "bindings": [{"path": "<Joystick>/{Hatswitch}"}]}]}]})";
  std::string error;
  auto asset = InputActionAsset::FromJson(nlohmann::json::parse(def), &error);
  ASSERT_TRUE(asset) << error;
  asset->Enable();
  InputState s;
  // The asset is updated directly, without an InputSystem. This first update, with nothing held,
  // uses up the one after enabling; otherwise Enter below would count as already held.
  asset->Update(s, DeviceKind::Keyboard, false);
  s.BeginFrame();
  s.SetMousePosition({12, 34});
  s.SetKey(Key::Enter, true);
  asset->Update(s, DeviceKind::Mouse, true);
  // The pen binding is listed first but supplies nothing, so the value comes from the mouse
  // binding after it.
  EXPECT_EQ(asset->FindAction("UI/Point")->ReadVector2(), Vec2(12, 34));
  EXPECT_EQ(asset->FindAction("Tracked")->ReadVector2(), Vec2(0, 0));
  EXPECT_TRUE(asset->FindAction("Submit")->WasPressedThisFrame());
}

TEST(ActionSystem, MalformedDefinitionsAreRejected) {
  // Each text is valid JSON, so the parser accepts it and the refusal has to come from FromJson,
  // as a null asset together with an error message.
  const char* bad[] = {
      R"({"maps": [{"name": "P", "actions": [{"name": "X", "type": "Trigger"}]}]})",
      R"({"maps": [{"name": "P", "actions": [{"name": "X", "bindings": [{"path": "<Keyboard>/nokey"}]}]}]})",
      R"({"maps": [{"name": "P", "actions": [{"name": "X", "bindings": [{"path": "Keyboard/w"}]}]}]})",
      R"({"maps": [{"actions": []}]})",
      R"({"controlSchemes": [{"name": "S", "devices": ["Toaster"]}]})",
      R"([1, 2])",
  };
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(InputActionAsset::FromJson(nlohmann::json::parse(text), &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

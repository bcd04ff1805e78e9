// The "OnlinePlayer" action set as content: its maps, schemes and bindings.
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "game/control/OnlinePlayerInputActions.h"
#include "tests/support/TestPaths.h"

using namespace game;
using engine::input::Key;

namespace {

// Each test builds its own rig from the shipped content directory, so held keys, the chosen scheme
// and registered handlers never carry over between tests.
struct Rig {
  engine::input::InputSystem input;
  std::unique_ptr<OnlinePlayerInputActions> set;
  Rig() {
    std::string error;
    set = OnlinePlayerInputActions::Load(testsupport::ContentDir(), &error);
    // A constructor cannot use gtest's ASSERT macros, so a failed load throws, and the test fails
    // with the loader's own message.
    if (!set) throw std::runtime_error(error);
    set->Enable();
    input.AddActions(&set->asset());
    Frame([](engine::input::InputState&) {});
  }
  // Device changes must fall between BeginFrame and Update; the tests read the resulting actions
  // after this returns. A key set here stays down in later frames until a test clears it.
  template <class F>
  void Frame(F events) {
    input.BeginFrame();
    events(input.state());
    input.Update();
  }
};

}  // namespace

TEST(OnlinePlayerInputActions, LoadsBothMapsAndFiveSchemes) {
  Rig rig;
  // These totals are tied to the content: adding or removing an action there means changing them
  // here.
  EXPECT_EQ(rig.set->Player().Get().actions().size(), 19u);
  EXPECT_EQ(rig.set->UI().Get().actions().size(), 12u);
  ASSERT_TRUE(rig.set->XRScheme());
  EXPECT_EQ(rig.set->GamepadScheme()->name, "Gamepad");
  EXPECT_EQ(rig.set->Player().LeftClick->name(), "Left Click");
  EXPECT_TRUE(rig.set->Contains(rig.set->UI().TrackedDeviceOrientation));
}

TEST(OnlinePlayerInputActions, WAndDGiveAnUnnormalisedDiagonal) {
  Rig rig;
  rig.Frame([](auto& s) {
    s.SetKey(Key::W, true);
    s.SetKey(Key::D, true);
  });
  // Each axis keeps its full 1; a normalised diagonal would read about 0.707 on both.
  const engine::Vec2 v = rig.set->Player().Move->ReadVector2();
  EXPECT_FLOAT_EQ(v.x, 1);
  EXPECT_FLOAT_EQ(v.y, 1);
}

TEST(OnlinePlayerInputActions, SchemelessKeysWorkWhileAGamepadSchemeIsCurrent) {
  Rig rig;
  rig.set->asset().SetCurrentScheme("Gamepad");
  // Menu exists in both maps, so those entries carry the map's name, and Escape is tried once for
  // each.
  const std::pair<Key, const char*> keys[] = {
      {Key::V, "Melee"},          {Key::G, "Grenade"},     {Key::Q, "Lean Left"},       {Key::E, "Lean Right"},
      {Key::Digit1, "Primary Weapon"}, {Key::Digit2, "Secondary Weapon"}, {Key::C, "Crouch"},
      {Key::R, "Reload"},         {Key::M, "Toggle Map"},  {Key::K, "Suicide"},         {Key::Escape, "Player/Menu"},
      {Key::T, "Player/Chat"},    {Key::Escape, "UI/Menu"}};
  for (auto [key, action] : keys) {
    rig.Frame([k = key](auto& s) { s.SetKey(k, true); });
    EXPECT_TRUE(rig.set->FindAction(action)->WasPressedThisFrame()) << action;
    // Without this release Escape would still be down from Player/Menu when its UI/Menu turn
    // comes, and would not count as a new press.
    rig.Frame([k = key](auto& s) { s.SetKey(k, false); });
  }
  // A key of the keyboard scheme does nothing under the gamepad's.
  rig.Frame([](auto& s) { s.SetKey(Key::Space, true); });
  EXPECT_FALSE(rig.set->Player().Jump->WasPressedThisFrame());
}

TEST(OnlinePlayerInputActions, AHandlerRegisteredTwiceHearsEachPhaseOnce) {
  struct Counter : IPlayerActions {
    int reloads = 0;
    void OnReload(const Context&) override { ++reloads; }
  } counter, other;
  Rig rig;
  auto& player = rig.set->Player();
  player.AddCallbacks(&counter);
  player.AddCallbacks(&counter);
  player.AddCallbacks(nullptr);
  rig.Frame([](auto& s) { s.SetKey(Key::R, true); });   // started and performed
  rig.Frame([](auto& s) { s.SetKey(Key::R, false); });  // canceled
  // One started, one performed and one canceled make 3; a doubled registration would give 6. The
  // null handler adds nothing.
  EXPECT_EQ(counter.reloads, 3);
  // SetCallbacks forgets every earlier handler.
  player.SetCallbacks(&other);
  rig.Frame([](auto& s) { s.SetKey(Key::R, true); });
  EXPECT_EQ(counter.reloads, 3);
  // R is pressed but not released here, so only started and performed arrive.
  EXPECT_EQ(other.reloads, 2);
  player.RemoveCallbacks(&other);
  EXPECT_EQ(player.Reload->listenerCount(), 0);
}

TEST(OnlinePlayerInputActions, ADefinitionMissingAnActionIsRefusedByName) {
  std::string error;
  auto set = OnlinePlayerInputActions::FromText(
      R"({"name": "OnlinePlayer", "maps": [{"name": "Player", "actions": [{"name": "Move", "type": "Value"}]}]})",
      "broken.json", &error);
  EXPECT_FALSE(set);
  // Move is present, so Look is the first action reported missing.
  EXPECT_EQ(error, "broken.json: map 'Player' has no action 'Look'");
  EXPECT_FALSE(OnlinePlayerInputActions::FromText("{", "bad.json", &error));
  // The same string is reused, and the exact match shows that the second failure replaces the
  // first message.
  EXPECT_EQ(error, "bad.json: not valid JSON");
}

/*
 * Feeds scripted keys, mouse buttons and look movement to one client's soldier while a server runs
 * beside it in the same process. Key and Mouse only queue events; Step delivers them, updates the
 * input system and advances the harness by a frame, so nothing happens until a step runs. The
 * constructor returns once the soldier has joined, is armed and can be hurt, and it throws if any
 * of that fails. Offsets passed to Place and ServerTarget are relative to kFloor.
 */
#pragma once
// A dedicated server and one joined client whose soldier is driven by the
// real controller from scripted device input, on a flat floor of its own
// (and an optional ladder) far from the map's geometry.
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/control/PlayerInput.h"
#include "game/control/SoldierController.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/SoldierFactory.h"
#include "tests/game/match/MatchFixture.h"
#include "tests/support/FrameSteps.h"
#include "tests/support/TestPaths.h"

namespace controltest {

inline const engine::Vec3 kFloor{1500, 0, 1500};

inline matchfixture::MatchOptions VillageWithColliders() {
  matchfixture::MatchOptions o;
  o.mapId = "village";
  o.mapWorld = true;
  return o;
}

// Seconds comes from the FrameSteps base, which takes Rig as its parameter so that it can reach
// Rig's own Step.
struct Rig : testsupport::FrameSteps<Rig> {
  // The devices outlive the worlds that read them.
  engine::input::InputSystem input;
  matchfixture::MatchHarness harness{VillageWithColliders()};
  // This pointer and the ones below are borrowed from the harness and its worlds, and stay null
  // until the constructor fills them in.
  matchfixture::Machine* client = nullptr;
  game::PlayerInput* inputs = nullptr;
  game::MultiplayerPlayer* me = nullptr;
  game::SoldierController* ctl = nullptr;
  game::SoldierAnimator* anim = nullptr;
  std::function<void(engine::input::InputState&)> pending;
  // Added in every frame until a test sets it back to zero, unlike queued events, which are used
  // once.
  engine::Vec2 lookPerFrame{0, 0};

  explicit Rig(const std::string& primary = "ak47", const std::string& secondary = "m1911") {
    if (!harness.StartServer()) throw std::runtime_error("server did not start");
    // The client is still null, so this sets the server alone. The second call, after the join,
    // covers both.
    Started(true);
    client = &harness.AddClient("Tester", primary, secondary);
    std::string error;
    inputs = game::PlayerInput::Install(*client->world, input, testsupport::ContentDir(), &error);
    if (!inputs) throw std::runtime_error(error);
    // The wait runs the harness directly and not Rig::Step, so no device input is processed during
    // the join.
    const bool joined = harness.RunUntil([&] {
      // Must be set before Server() is called, because Server() finds the copy through it.
      me = client->LocalPlayer();
      game::MultiplayerPlayer* copy = me ? Server() : nullptr;
      return me && inputs->controller() && me->GetAnimator()->gun && copy && !copy->currentGunId->empty() &&
             copy->immunityTimer <= 0 && client->manager->gameStarted;
    });
    if (!joined) throw std::runtime_error("the client did not join");
    ctl = inputs->controller();
    anim = me->GetAnimator();
    Started(true);
    // The box is 1 m thick with its centre 0.5 m down, which puts its top at y = 0, where a zero
    // offset stands. It reaches 20 m from kFloor on each side.
    MakeBox("Floor", kFloor + engine::Vec3(0, -0.5f, 0), {40, 1, 40}, "");
    Place({0, 0, 0}, 0);
  }

  // Looks the copy up by net id on each call and returns null while the client has no soldier.
  game::MultiplayerPlayer* Server() {
    for (game::MultiplayerPlayer* p : harness.ServerPlayers())
      if (me && p->netId() == me->netId()) return p;
    return nullptr;
  }
  void Started(bool started) {
    harness.server().manager->gameStarted = started;
    // Large enough that the countdown does not run out during a test.
    harness.server().manager->serverCountdown = 9999;
    if (client) client->manager->gameStarted = started;
  }
  // Adds the box to the client's world only; the server gets no such collider. The size goes on
  // the collider, so the transform keeps its scale.
  engine::GameObject& MakeBox(const char* name, engine::Vec3 centre, engine::Vec3 size, const char* tag) {
    engine::GameObject& o = client->world->CreateObject(name);
    o.SetTag(tag);
    o.transform().SetPosition(centre);
    o.AddComponent<engine::BoxCollider>().size = size;
    return o;
  }
  // Puts the soldier at rest on the floor and lets it settle.
  void Place(engine::Vec3 offset, float yaw) {
    if (game::MultiplayerPlayer* copy = Server()) copy->ServerTeleported();  // a staged move
    me->transform().SetPosition(kFloor + offset);
    me->transform().SetEulerAngles({0, yaw, 0});
    if (auto* body = me->gameObject().GetComponent<engine::RigidBody>()) body->SetVelocity({0, 0, 0});
    Seconds(0.5f);
  }
  engine::Vec3 Position() const { return me->transform().position(); }

  // An enemy soldier on the server at kFloor + offset, facing the client's
  // soldier (yaw 180), with the given health.
  game::MultiplayerPlayer& ServerTarget(engine::Vec3 offset, double health = 100) {
    matchfixture::Machine& server = harness.server();
    engine::GameObject& o = *server.manager->Instantiate(game::SoldierFactory::kPlayerTemplate);
    // Placed before Spawn, so the soldier is already in position when it is announced to the
    // client.
    o.transform().SetPosition(kFloor + offset);
    o.transform().SetEulerAngles({0, 180, 0});
    server.manager->Spawn(o);
    auto* target = o.GetComponent<game::MultiplayerPlayer>();
    target->playerName = "Target";
    target->team = me->team == 0 ? 1 : 0;
    // The maximum is raised along with the health, so a target with more than 100 does not exceed
    // its own limit.
    target->maxHealth = health;
    target->health = health;
    target->initialized = true;
    target->currentGunId = "ak47";
    // The soldier did not join through a client, so it is added to the manager's player list by
    // hand.
    server.manager->players.emplace_back(target);
    return *target;
  }

  // Device events delivered at the start of the next frame.
  void Key(engine::input::Key k, bool down) {
    Queue([k, down](engine::input::InputState& s) { s.SetKey(k, down); });
  }
  void Mouse(engine::input::MouseButton b, bool down) {
    Queue([b, down](engine::input::InputState& s) { s.SetMouseButton(b, down); });
  }
  void Queue(std::function<void(engine::input::InputState&)> e) {
    // The new function takes over the earlier ones and runs them first, so events keep their
    // order. Queuing a key down and then up before one step applies both in that frame and ends
    // with the key up.
    auto before = std::move(pending);
    pending = [before, e](engine::input::InputState& s) {
      if (before) before(s);
      e(s);
    };
  }
  // A press held for one frame.
  void Tap(engine::input::Key k) {
    Key(k, true);
    Step();
    Key(k, false);
    Step();
  }
  // The trigger held for a while, then let go.
  void HoldTrigger(float seconds) {
    // This only queues the press, which lands in the first frame of Seconds. The release likewise
    // needs the last Step to take effect.
    Mouse(engine::input::MouseButton::Left, true);
    Seconds(seconds);
    Mouse(engine::input::MouseButton::Left, false);
    Step();
  }
  void Click() {
    Mouse(engine::input::MouseButton::Left, true);
    Step();
    Mouse(engine::input::MouseButton::Left, false);
    Step();
  }

  void Step(int frames = 1) {
    for (int f = 0; f < frames; ++f) {
      input.BeginFrame();
      // Events go in after BeginFrame has opened the frame and before Update reads the state, so
      // the harness frame that follows already sees them.
      if (pending) pending(input.state());
      // Cleared after the first frame, so with several frames the events are applied once and a
      // pressed key simply stays down.
      pending = nullptr;
      if (lookPerFrame != engine::Vec2{0, 0}) input.state().AddMouseDelta(lookPerFrame);
      input.Update();
      harness.Step(1);
    }
  }
};

}  // namespace controltest

// A hosted match played in a real window by an input script on "village".
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "apps/tarnova/MatchWindow.h"
#include "apps/tarnova/ClientSounds.h"
#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Decal.h"
#include "engine/render/GlContext.h"
#include "engine/render/Renderer.h"
#include "engine/sensors/RangeSensor.h"
#include "game/bots/MultiplayerBot.h"
#include "game/control/PlayerInput.h"
#include "game/match/MatchWorld.h"
#include "game/match/MultiplayerManager.h"
#include "game/presentation/BulletHole.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/presentation/view/HeadCamera.h"
#include "game/presentation/view/MatchView.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/soldier/MultiplayerSoldier.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;

namespace {

// Pixels that differ clearly between two pictures of one size, in a rectangle.
int Differing(const engine::render::Image& a, const engine::render::Image& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const auto p = a.At(x, y), q = b.At(x, y);
      if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60) ++n;
    }
  return n;
}

}  // namespace

TEST(MatchWindowTest, ScriptedPlayerWalksShootsTheSoldierInFrontAndHoldsItsGun) {
  testsupport::EnsureTestDisplay();
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string dir = testsupport::MakeTempDir("matchwindow");
  const std::string scriptFile = dir + "/play.txt";
  std::ofstream(scriptFile) << "# walk, stop, shoot the soldier ahead, then miss it\n"
                               "0 value Move 0,1\n"
                               "0.7 value Move 0,0\n"
                               "0.8 press Right Click\n"
                               "1.4 press Left Click\n"
                               "1.7 release Left Click\n"
                               "1.9 screenshot " << dir << "/gun.png\n"
                               "2.0 release Right Click\n"
                               "3.2 press Left Click\n"
                               "3.3 release Left Click\n"
                               "3.8 screenshot " << dir << "/miss.png\n"
                               "4.2 quit\n";
  client::MatchWindowOptions o;
  o.contentDir = testsupport::ContentDir();
  o.dataDir = dir + "/data";
  o.navCacheDir = dir + "/nav";
  o.onlyMaps = {"village"};
  o.match.map = "village";
  o.match.port = 0;
  o.width = 480;
  o.height = 270;
  o.volume = 0;
  o.match.redBots = 1;
  o.firstClass = 0;
  engine::Settings settings;
  engine::LogCapture log;
  client::MatchWindow window;
  ASSERT_EQ(window.Open(o, settings), 0);
  game::MatchWorld& host = *window.host();
  game::MatchWorld& me = window.player();

  // The player joins, chooses its class and spawns with its gun.
  game::MultiplayerPlayer* player = nullptr;
  game::MultiplayerPlayer* copy = nullptr;
  auto ready = [&] {
    player = game::MultiplayerPlayer::playerInstance(*me.world);
    if (!player || !player->GetAnimator()->gun || !player->CanFight()) return false;
    copy = nullptr;
    for (game::MultiplayerPlayer* p : host.world->FindComponents<game::MultiplayerPlayer>())
      if (p->netId() == player->netId()) copy = p;
    return copy && copy->immunityTimer <= 0;
  };
  for (int i = 0; i < 3000 && !ready(); ++i) ASSERT_TRUE(window.Frame()) << "the match ended before the player spawned";
  ASSERT_TRUE(ready());
  // The spawn point's position arrives with the respawn; let it settle.
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(window.Frame());
  host.manager->gameStarted = me.manager->gameStarted = true;
  host.manager->serverCountdown = 9999;

  // A direction with a wall 14 to 30 m away at eye height, and a soldier of
  // the other team standing 8 m out on that line, facing the player.
  const engine::Vec3 start = player->transform().position();
  const engine::Vec3 eye = start + engine::Vec3(0, 1.7f, 0);
  float yaw = -1;
  for (float y = 0; y < 360 && yaw < 0; y += 5) {
    const engine::Vec3 dir(std::sin(glm::radians(y)), 0, std::cos(glm::radians(y)));
    engine::RaycastHit hit;
    if (me.physics->Raycast(eye, dir, 30, &hit, engine::Layers::Mask({"Default"})) && hit.distance > 14) yaw = y;
  }
  ASSERT_GE(yaw, 0) << "no wall in reach of the spawn";
  const engine::Vec3 forward(std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw)));
  copy->ServerTeleported();
  player->transform().SetEulerAngles({0, yaw, 0});
  // The match's one bot is on the other team.
  game::MultiplayerBot* target = nullptr;
  for (int i = 0; i < 3000 && !target; ++i) {
    for (const auto& b : host.manager->bots)
      if (auto* bot = dynamic_cast<game::MultiplayerBot*>(b.get()); bot && bot->team != copy->team) target = bot;
    if (!target) {
      ASSERT_TRUE(window.Frame());
    }
  }
  ASSERT_TRUE(target);
  auto stand = [&] {
    if (engine::NavAgent* a = target->navigator.get()) a->SetEnabled(false);
    if (engine::RangeSensor* s = target->rangeSensor.get()) s->SetEnabled(false);
    target->stunned = true;  // it does not fight back
    target->target = nullptr;
    target->transform().SetPosition(start + forward * 8.0f);
    target->transform().SetEulerAngles({0, yaw + 180, 0});
  };
  for (int i = 0; i < 3000 && !(target->CanFight() && target->immunityTimer <= 0); ++i) {
    stand();
    ASSERT_TRUE(window.Frame());
  }

  // Every soldier wears a model whose parts animation clips find by name; the
  // player's own body is hidden from its eyes.
  game::MultiplayerSoldier* seen = nullptr;
  for (game::MultiplayerSoldier* s : me.world->FindComponents<game::MultiplayerSoldier>())
    if (s->netId() == target->netId()) seen = s;
  ASSERT_TRUE(seen);
  const engine::Transform* head = seen->transform().Find("Model/Body/Soldier/Body/Head");
  ASSERT_TRUE(head) << "the soldier has no model";
  EXPECT_TRUE(head->gameObject().activeInHierarchy());
  for (const char* part : {"Body/RightArm", "Body/LeftArm", "RightLeg", "LeftLeg", "Body/GunHold/Gun"})
    EXPECT_TRUE(seen->transform().Find(std::string("Model/Body/Soldier/") + part)) << part;
  // The animation clips pose those parts: the rig binds every posed part,
  // and a walking soldier's legs swing apart.
  const engine::Transform* model = seen->transform().Find("Model");
  ASSERT_TRUE(model);
  auto* animator = model->gameObject().GetComponent<engine::anim::Animator>();
  ASSERT_TRUE(animator);
  for (int i = 0; i < 60 && animator->boundTransforms() == 0; ++i) {
    stand();
    ASSERT_TRUE(window.Frame());
  }
  EXPECT_EQ(animator->boundTransforms(), 7) << "Body, Head, both arms, both legs and the gun hold";
  const engine::Transform* leftLeg = seen->transform().Find("Model/Body/Soldier/LeftLeg");
  const engine::Transform* rightLeg = seen->transform().Find("Model/Body/Soldier/RightLeg");
  ASSERT_TRUE(leftLeg && rightLeg);
  float widest = 0;
  target->walkAnimationSpeed = 1;
  for (int i = 0; i < 90; ++i) {
    stand();
    ASSERT_TRUE(window.Frame());
    widest = std::max(widest, glm::degrees(glm::angle(glm::inverse(leftLeg->localRotation()) * rightLeg->localRotation())));
  }
  target->walkAnimationSpeed = 0;
  EXPECT_GT(widest, 20.0f) << "the walking soldier's legs stay together";
  const engine::Transform* own = player->transform().Find("Model/Body/Soldier");
  ASSERT_TRUE(own);
  EXPECT_FALSE(own->gameObject().activeSelf());

  // The script runs from here: the player walks toward the soldier, stops
  // and fires a short burst; once its gun is pictured it turns off the
  // soldier and fires at the wall.
  std::string error;
  auto script = client::InputScript::Load(scriptFile, nullptr, &error);
  ASSERT_TRUE(script) << error;
  window.StartScript(std::move(*script));
  bool turned = false;
  auto hitsOnTheSoldier = [&] {
    int n = 0;
    for (const engine::LogLine& l : log.lines())
      if (l.world == "host" && l.text.rfind("hit: ", 0) == 0 && l.text.rfind("hit: Player", 0) != 0) ++n;
    return n;
  };
  int hitsBeforeTurning = 0;
  float walked = 0;
  while (true) {
    stand();
    if (!window.Frame()) break;
    walked = std::max(walked, engine::math::Distance(player->transform().position(), start));
    if (!turned && fs::exists(dir + "/gun.png")) {
      turned = true;
      hitsBeforeTurning = hitsOnTheSoldier();
      copy->ServerTeleported();
      player->transform().SetEulerAngles({0, yaw + 12, 0});
    }
  }
  EXPECT_EQ(window.status(), 0);
  EXPECT_GT(walked, 1.0f) << "the player did not walk";
  EXPECT_GE(hitsBeforeTurning, 1) << "the host logged no hit on the soldier";
  EXPECT_EQ(hitsOnTheSoldier(), hitsBeforeTurning) << "the shot past the soldier hit it";
  EXPECT_LT(target->health.get(), 100.0);
  EXPECT_TRUE(fs::exists(dir + "/gun.png"));
  EXPECT_TRUE(fs::exists(dir + "/miss.png"));
  EXPECT_GT(window.sounds().played(), 0) << "the shots were not heard";

  // The held gun is on the first-person layer and draws over the world.
  game::MatchView* view = game::MatchView::instance(*me.world);
  ASSERT_TRUE(view && view->headCamera());
  engine::render::GlContext& gl = window.gl();
  const int w = gl.framebufferWidth(), h = gl.framebufferHeight();
  window.renderer().Render(*me.world, w, h);
  const engine::render::Image withGun = gl.ReadFramebuffer();
  view->headCamera()->firstPersonCamera()->SetEnabled(false);
  window.renderer().Render(*me.world, w, h);
  const engine::render::Image withoutGun = gl.ReadFramebuffer();
  // The gun fills part of the lower right quarter.
  EXPECT_GT(Differing(withGun, withoutGun, w / 2, h / 2, w, h), w * h / 80);
  EXPECT_EQ(Differing(withGun, withoutGun, 0, 0, w / 3, h / 3), 0);

  // The missed shot left a bullet hole with its decal on what it struck off
  // the soldier's line, and the picture taken after it shows the hole.
  const engine::Vec3 missed(std::sin(glm::radians(yaw + 12)), 0, std::cos(glm::radians(yaw + 12)));
  const engine::Vec3 from = player->transform().position();
  engine::GameObject* behind = nullptr;
  for (game::BulletHole* hole : me.world->FindComponents<game::BulletHole>()) {
    engine::GameObject* o = &hole->gameObject();
    engine::Vec3 to = o->transform().position() - from;
    to.y = 0;
    if (glm::length(to) > 2 && glm::dot(glm::normalize(to), missed) > 0.99f) behind = o;
  }
  ASSERT_TRUE(behind) << "no bullet hole where the missed shot struck";
  EXPECT_TRUE(behind->GetComponent<engine::render::Decal>());
  std::string pngError;
  const engine::render::Image miss = engine::render::Image::Load(dir + "/miss.png", &pngError);
  ASSERT_EQ(miss.width(), w) << pngError;
  const engine::Vec3 at =
      view->viewCamera()->WorldToViewportPoint(behind->transform().position(), static_cast<float>(w) / h);
  ASSERT_GT(at.z, 0);
  // The hole is dark against the lit wall around it.
  const int hx = static_cast<int>(at.x * w), hy = static_cast<int>((1 - at.y) * h);
  auto brightness = [&](int x, int y) {
    const auto p = miss.At(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
    return p.r + p.g + p.b;
  };
  int darkest = 765;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) darkest = std::min(darkest, brightness(hx + dx, hy + dy));
  EXPECT_LT(darkest + 60, (brightness(hx - 12, hy) + brightness(hx + 12, hy)) / 2) << "the hole is not pictured";
  window.Close();
}

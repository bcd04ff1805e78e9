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
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/sensors/RangeSensor.h"
#include "game/bots/MultiplayerBot.h"
#include "game/control/PlayerInput.h"
#include "game/hud/UIManager.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "apps/tarnova/MatchHud.h"
#include "game/match/MatchWorld.h"
#include "game/match/MultiplayerManager.h"
#include "game/presentation/BulletHole.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/presentation/view/HeadCamera.h"
#include "game/presentation/view/MatchView.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/soldier/MultiplayerSoldier.h"
#include "game/vehicles/TankController.h"
#include "game/vehicles/TankProp.h"
#include "game/world/GameController.h"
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

// Plays frames until the local player has spawned with its gun, is found on
// the host and has lost its spawn immunity, then lets its position settle.
bool WaitForPlayer(client::MatchWindow& window, game::MultiplayerPlayer** player, game::MultiplayerPlayer** copy) {
  game::MatchWorld& host = *window.host();
  game::MatchWorld& me = window.player();
  auto ready = [&] {
    *player = game::MultiplayerPlayer::playerInstance(*me.world);
    if (!*player || !(*player)->GetAnimator()->gun || !(*player)->CanFight()) return false;
    *copy = nullptr;
    for (game::MultiplayerPlayer* p : host.world->FindComponents<game::MultiplayerPlayer>())
      if (p->netId() == (*player)->netId()) *copy = p;
    return *copy && (*copy)->immunityTimer <= 0;
  };
  for (int i = 0; i < 3000 && !ready(); ++i)
    if (!window.Frame()) {
      ADD_FAILURE() << "the match ended before the player spawned";
      return false;
    }
  if (!ready()) return false;
  // The spawn point's position arrives with the respawn; let it settle.
  for (int i = 0; i < 60; ++i)
    if (!window.Frame()) return false;
  return true;
}

// The staged scene both tests play: a hosted "village" match with one bot
// on the other team, the player spawned and facing a wall 14 to 30 m away,
// the bot standing 8 m out on that line, facing the player and not fighting.
struct Scene {
  client::MatchWindow& window;
  game::MatchWorld& host;
  game::MatchWorld& me;
  game::MultiplayerPlayer* player = nullptr;
  game::MultiplayerPlayer* copy = nullptr;  // the player on the host
  game::MultiplayerBot* target = nullptr;
  engine::Vec3 start{0}, forward{0};
  float yaw = -1;

  explicit Scene(client::MatchWindow& w) : window(w), host(*w.host()), me(w.player()) {}

  // Holds the bot in its place; call every frame.
  void Stand() {
    if (engine::NavAgent* a = target->navigator.get()) a->SetEnabled(false);
    if (engine::RangeSensor* s = target->rangeSensor.get()) s->SetEnabled(false);
    target->stunned = true;  // it does not fight back
    target->target = nullptr;
    target->transform().SetPosition(start + forward * 8.0f);
    target->transform().SetEulerAngles({0, yaw + 180, 0});
  }

  // Plays frames until all is in place; false (with a test failure) when it cannot.
  bool Stage() {
    if (!WaitForPlayer(window, &player, &copy)) return false;
    host.manager->gameStarted = me.manager->gameStarted = true;
    host.manager->serverCountdown = 9999;
    start = player->transform().position();
    const engine::Vec3 eye = start + engine::Vec3(0, 1.7f, 0);
    for (float y = 0; y < 360 && yaw < 0; y += 5) {
      const engine::Vec3 dir(std::sin(glm::radians(y)), 0, std::cos(glm::radians(y)));
      engine::RaycastHit hit;
      if (me.physics->Raycast(eye, dir, 30, &hit, engine::Layers::Mask({"Default"})) && hit.distance > 14) yaw = y;
    }
    if (yaw < 0) {
      ADD_FAILURE() << "no wall in reach of the spawn";
      return false;
    }
    forward = engine::Vec3(std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw)));
    copy->ServerTeleported();
    player->transform().SetEulerAngles({0, yaw, 0});
    for (int i = 0; i < 3000 && !target; ++i) {
      for (const auto& b : host.manager->bots)
        if (auto* bot = dynamic_cast<game::MultiplayerBot*>(b.get()); bot && bot->team != copy->team) target = bot;
      if (!target && !window.Frame()) return false;
    }
    if (!target) {
      ADD_FAILURE() << "no bot on the other team";
      return false;
    }
    for (int i = 0; i < 3000 && !(target->CanFight() && target->immunityTimer <= 0); ++i) {
      Stand();
      if (!window.Frame()) return false;
    }
    return true;
  }
};

client::MatchWindowOptions VillageWithABot(const std::string& dir) {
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
  return o;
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
                               // A long burst: a loaded machine runs few frames in it.
                               "1.2 press Left Click\n"
                               "1.8 release Left Click\n"
                               "1.9 screenshot " << dir << "/gun.png\n"
                               "2.0 release Right Click\n"
                               "3.2 press Left Click\n"
                               "3.3 release Left Click\n"
                               "3.8 screenshot " << dir << "/miss.png\n"
                               "4.2 quit\n";
  const client::MatchWindowOptions o = VillageWithABot(dir);
  engine::Settings settings;
  engine::LogCapture log;
  client::MatchWindow window;
  ASSERT_EQ(window.Open(o, settings), 0);
  game::MatchWorld& me = window.player();

  Scene scene(window);
  ASSERT_TRUE(scene.Stage());
  game::MultiplayerPlayer* player = scene.player;
  game::MultiplayerPlayer* copy = scene.copy;
  game::MultiplayerBot* target = scene.target;
  const engine::Vec3 start = scene.start;
  const float yaw = scene.yaw;
  auto stand = [&] { scene.Stand(); };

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
  // the soldier's line, and the renderer draws it. The picture is taken now,
  // from the camera the hole is projected with: the script's screenshot may
  // catch the view still settling from the recoil on a slow machine.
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
  const engine::render::Image& miss = withoutGun;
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

// A whole short game in the window: the player shoots the bot in front of
// it while the clock runs down; the kill reaches the feed and the board, the
// game ends and the end panel shows the rewards, which the store holds.
TEST(MatchWindowTest, AShortGameCountsDownKillsEndsAndBooksTheRewards) {
  testsupport::EnsureTestDisplay();
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string dir = testsupport::MakeTempDir("matchgame");
  const std::string scriptFile = dir + "/game.txt";
  std::ofstream(scriptFile) << "0 press Right Click\n"
                               "0.5 press Left Click\n"
                               "2.5 release Left Click\n"
                               "3.0 press Left Click\n"
                               "5.0 release Left Click\n"
                               "5.5 release Right Click\n";
  engine::Settings settings;
  engine::LogCapture log;
  client::MatchWindow window;
  ASSERT_EQ(window.Open(VillageWithABot(dir), settings), 0);
  Scene scene(window);
  ASSERT_TRUE(scene.Stage());
  game::UIManager& hud = window.hud().ui();
  game::MyPlayerPrefs& prefs = *window.player().prefs;
  const std::int32_t xpBefore = prefs.GetInt("xp");
  // The name as shown: the host's name carries a translation marker ("`Bot` 1").
  std::string botName = scene.target->playerName.get();
  std::erase(botName, '`');
  ASSERT_FALSE(botName.empty());
  // A game of twelve seconds from now.
  scene.host.manager->serverCountdown = 12;
  std::string error;
  auto script = client::InputScript::Load(scriptFile, nullptr, &error);
  ASSERT_TRUE(script) << error;
  window.StartScript(std::move(*script));

  auto clockSeconds = [&] {
    const std::string& t = hud.serverClockText->text();
    int m = 0, sec = 0;
    return std::sscanf(t.c_str(), "%d:%d", &m, &sec) == 2 ? m * 60 + sec : -1;
  };
  std::vector<int> clock;
  bool killFed = false, killOnBoard = false;
  for (int i = 0; i < 3000 && !hud.gameEndUI->activeInHierarchy(); ++i) {
    if (scene.target->CanFight()) scene.Stand();
    ASSERT_TRUE(window.Frame()) << "the window closed during the game";
    if (const int c = clockSeconds(); c >= 0 && (clock.empty() || clock.back() != c)) clock.push_back(c);
    if (scene.player->kills > 0) {
      killFed = killFed || hud.messagesText->text().find(botName) != std::string::npos;
      const std::string board = hud.team1Text->text() + "\n" + hud.team2Text->text();
      const size_t line = board.find("Player");
      killOnBoard = killOnBoard || (line != std::string::npos &&
                                    board.substr(line, board.find('\n', line) - line).find("1") != std::string::npos);
    }
  }
  ASSERT_TRUE(hud.gameEndUI->activeInHierarchy()) << "the game did not end";
  // The clock counted down second by second.
  ASSERT_GE(clock.size(), 5u);
  EXPECT_TRUE(std::is_sorted(clock.rbegin(), clock.rend())) << "the clock went up";
  EXPECT_LE(clock.back(), 1);
  EXPECT_EQ(scene.player->kills, 1) << "the player did not kill the bot";
  EXPECT_TRUE(killFed) << "the kill is not in the feed";
  EXPECT_TRUE(killOnBoard) << "the kill is not on the board";
  int feedLines = 0;
  for (const engine::LogLine& l : log.lines())
    feedLines += l.world == "host" && l.text.rfind("feed: ", 0) == 0 && l.text.find(botName) != std::string::npos &&
                 l.text.find("Player") != std::string::npos;
  EXPECT_GE(feedLines, 1);
  // The rewards: the kill's experience, shown and booked.
  const std::string xpShown = hud.gameEndXPText->text();
  ASSERT_EQ(xpShown.rfind("+", 0), 0u) << xpShown;
  const int xp = std::stoi(xpShown.substr(1));
  EXPECT_GT(xp, 0);
  EXPECT_EQ(hud.gameEndMoneyText->text(), "+" + std::to_string(hud.moneyEarnedThisRound));
  EXPECT_EQ(prefs.GetInt("xp"), xpBefore + xp);
  window.Close();
}

// A tank stands beside the player on "village": the script boards it with F,
// drives it forward and fires; the player then sees through the tank's own
// camera, and the host has the player seated, the tank moved and a shell fired.
TEST(MatchWindowTest, ScriptedPlayerBoardsDrivesAndFiresATank) {
  testsupport::EnsureTestDisplay();
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string dir = testsupport::MakeTempDir("matchwindow-tank");
  const client::MatchWindowOptions o = VillageWithABot(dir);
  engine::Settings settings;
  engine::LogCapture log;
  log.Silence();
  client::MatchWindow window;
  ASSERT_EQ(window.Open(o, settings), 0);
  Scene scene(window);
  ASSERT_TRUE(scene.Stage());
  game::MatchWorld& host = *window.host();
  {
    engine::World::CreationScope scope(*host.world);
    engine::GameObject& marker = host.world->CreateObject("Tank0");
    marker.transform().SetPosition(scene.start + scene.forward * 4.0f);
    marker.transform().SetEulerAngles({0, scene.yaw, 0});
    auto& prop = marker.AddComponent<game::TankProp>();
    prop.tankType = 0;
    host.registry->map.tanks.emplace_back(&prop);
  }
  host.manager->AddTanks();
  ASSERT_EQ(host.manager->tanks.size(), 1u);
  game::TankController* tank = host.manager->tanks[0].get();
  game::MatchWorld& me = window.player();
  game::TankController* seen = nullptr;
  for (int i = 0; i < 600 && !seen; ++i) {
    scene.Stand();
    ASSERT_TRUE(window.Frame());
    for (game::TankController* t : me.world->FindComponents<game::TankController>()) seen = t;
  }
  ASSERT_TRUE(seen) << "the tank never reached the player's machine";
  const engine::Vec3 parked = tank->transform().position();

  std::string error;
  auto script = client::InputScript::Parse(
      "0.5 key F down\n0.6 key F up\n1.5 value Move 0,1\n4 value Move 0,0\n4.1 look 200,0\n4.2 press Left Click\n"
      "4.4 release Left Click\n"
      "5 screenshot " + dir + "/tank.png\n5.2 key F down\n5.3 key F up\n6.2 quit\n",
      "tank.txt", nullptr, &error);
  ASSERT_TRUE(script) << error;
  window.StartScript(std::move(*script));
  bool seatedOnHost = false;
  bool seatView = false;
  int engineLoops = 0;
  // Seated, the HUD shows the vehicle's health in place of the ammunition;
  // a hit on the tank shortens the bar.
  game::UIManager& hud = window.hud().ui();
  bool ammoHidden = false, damaged = false;
  float barShare = 1;
  while (window.Frame()) {
    scene.Stand();
    seatedOnHost = seatedOnHost || scene.copy->inTank;
    engineLoops = std::max(engineLoops, window.sounds().engineLoops());
    if (scene.player->inTank) {
      ammoHidden = ammoHidden || !hud.GetAmmoObject()->activeSelf();
      if (!damaged) tank->TakeDamage(tank->tankSetUp.maxHealth * 0.4f, nullptr);
      damaged = true;
      const engine::Transform& bar = hud.GetTankHealthDisplay()->transform();
      barShare = bar.children().front()->gameObject().GetComponent<engine::ui::RectTransform>()->sizeDelta.x /
                 bar.gameObject().GetComponent<engine::ui::RectTransform>()->sizeDelta.x;
    }
    if (const auto* head = game::MatchView::instance(*me.world)->headCamera())
      seatView = seatView || (scene.player->inTank && !head->worldCamera()->enabled() && seen->vehicleCamera.get() &&
                              seen->vehicleCamera->activeInHierarchy());
  }
  EXPECT_TRUE(seatedOnHost) << "F next to the tank boards it";
  EXPECT_TRUE(seatView) << "seated, the frame is drawn from the tank's camera";
  EXPECT_GT(engine::math::Distance(tank->transform().position(), parked), 1.0f) << "the tank drives";
  EXPECT_GT(tank->shellsFired, 0) << "the tank fires";
  // The mouse turned the turret, and the player's machine shows it turned.
  EXPECT_GT(std::abs(tank->turretYaw.get()), 10.0f) << "the mouse does not turn the turret";
  const engine::Quat hostHead = tank->tankSetUp.tankHead->transform().localRotation();
  const engine::Quat shownHead = seen->tankSetUp.tankHead->transform().localRotation();
  EXPECT_LT(glm::degrees(glm::angle(glm::inverse(hostHead) * shownHead)), 1.0f) << "the turret is not shown turned";
  EXPECT_EQ(engineLoops, 1) << "the driven tank's engine is heard";
  EXPECT_TRUE(ammoHidden) << "the soldier's ammunition shows in the tank";
  EXPECT_NEAR(barShare, 0.6f, 0.01f) << "the health bar does not show the tank's health";
  EXPECT_TRUE(hud.GetAmmoObject()->activeSelf()) << "the ammunition is back on foot";
  EXPECT_GT(window.sounds().vehicleShotsPlayed(), 0) << "the tank's gun is heard";
  EXPECT_TRUE(fs::exists(dir + "/tank.png"));
}

// The player boards a plane on "desert" with F, opens the throttle, pulls up
// with the mouse and fires both guns: the plane takes off, climbs, turns and
// stays in the air, seen through its own camera.
TEST(MatchWindowTest, ScriptedPlayerBoardsFliesAndFiresThePlane) {
  testsupport::EnsureTestDisplay();
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string dir = testsupport::MakeTempDir("matchwindow-plane");
  client::MatchWindowOptions o = VillageWithABot(dir);
  o.onlyMaps = {"desert"};
  o.match.map = "desert";
  o.match.redBots = 0;
  engine::Settings settings;
  engine::LogCapture log;
  log.Silence();
  client::MatchWindow window;
  ASSERT_EQ(window.Open(o, settings), 0);
  game::MatchWorld& host = *window.host();
  game::MatchWorld& me = window.player();
  game::MultiplayerPlayer* player = nullptr;
  game::MultiplayerPlayer* copy = nullptr;
  ASSERT_TRUE(WaitForPlayer(window, &player, &copy));
  // The game starts with its vehicles at their places.
  for (int i = 0; i < 3000 && !(me.manager->gameStarted && !host.manager->tanks.empty()); ++i) ASSERT_TRUE(window.Frame());
  host.manager->serverCountdown = 9999;
  game::TankController* plane = nullptr;
  for (const auto& t : host.manager->tanks)
    if (!plane && t && t->IsPlane()) plane = t.get();
  ASSERT_TRUE(plane) << "desert has no plane";
  // The player stands at the plane's door, facing along it, until the host
  // has it there too.
  const engine::Vec3 parked = plane->transform().position();
  const engine::Vec3 door = plane->BoardingPoint() + engine::Vec3(0, 0.5f, 0);
  for (int i = 0; i < 600 && engine::math::Distance(copy->transform().position(), door) > 1.5f; ++i) {
    if (i % 60 == 0) {
      copy->ServerTeleported();
      player->transform().SetPosition(door);
      player->transform().SetEulerAngles({0, plane->transform().eulerAngles().y, 0});
    }
    ASSERT_TRUE(window.Frame());
  }
  ASSERT_LT(engine::math::Distance(copy->transform().position(), door), 1.5f) << "the player is not at the plane";
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(window.Frame());

  // F boards and W opens the throttle; once the plane rolls past its stall
  // speed (a slow machine gets there later by the clock) a second script
  // pulls the nose up with the mouse for a second, fires both guns in the
  // climb and turns right with D.
  std::string error;
  auto start = client::InputScript::Parse("0.3 key F down\n0.4 key F up\n1 value Move 0,1\n40 quit\n", "board.txt",
                                          nullptr, &error);
  ASSERT_TRUE(start) << error;
  std::string text;
  for (int i = 0; i < 20; ++i) text += std::to_string(i * 0.05) + " look 0,40\n";
  text += "1.5 press Left Click\n2 release Left Click\n2.5 value Move 1,1\n3.5 value Move 0,1\n";
  text += "5 screenshot " + dir + "/plane.png\n6 quit\n";
  auto climb = client::InputScript::Parse(text, "climb.txt", nullptr, &error);
  ASSERT_TRUE(climb) << error;
  window.StartScript(std::move(*start));
  const float heading = plane->transform().eulerAngles().y;
  game::TankController* seen = nullptr;
  for (game::TankController* t : me.world->FindComponents<game::TankController>())
    if (t->netId() == plane->netId()) seen = t;
  ASSERT_TRUE(seen && seen->vehicleCamera.get());
  bool seatView = false, crashed = false;
  float highest = 0, lowPitch = 10, highPitch = 0;
  // The minimap seen from the plane high up: the share of its pixels that
  // show the sand around the player (not the plane, not the empty clear colour).
  float sandShare = -1;
  int engineLoops = 0;
  while (window.Frame()) {
    if (climb && plane->planeSpeed > game::TankController::kStallSpeed + 5) {
      window.StartScript(std::move(*climb));
      climb.reset();
    }
    crashed = crashed || plane->tankDead;
    highest = std::max(highest, plane->HeightAboveGround());
    seatView = seatView || (player->inTank && seen->vehicleCamera->activeInHierarchy());
    if (sandShare < 0 && player->inTank && plane->HeightAboveGround() > 30 &&
        engine::math::Distance(plane->transform().position(), parked) > 150) {
      const engine::render::Image map = window.hud().minimapTexture().Read();
      int sand = 0;
      for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x) {
          const auto p = map.At(x, y);
          sand += p.r > 120 && p.r > p.b + 30;
        }
      sandShare = static_cast<float>(sand) / static_cast<float>(map.width() * map.height());
    }
    if (player->inTank) {
      // The engine as heard from the plane itself.
      const auto engine = client::ClientSounds::EngineFor(*seen, seen->transform().position());
      lowPitch = std::min(lowPitch, engine.pitch);
      highPitch = std::max(highPitch, engine.pitch);
    }
    engineLoops = std::max(engineLoops, window.sounds().engineLoops());
  }
  EXPECT_TRUE(copy->inTank && copy->currentTank.get() == plane) << "F at the plane's door boards it";
  EXPECT_TRUE(seatView) << "seated, the frame is drawn from the plane's camera";
  EXPECT_FALSE(crashed) << "the plane crashed";
  EXPECT_GT(engine::math::Distance(plane->transform().position(), parked), 60.0f) << "the plane did not fly";
  EXPECT_GT(highest, 10.0f) << "the plane did not climb";
  EXPECT_GT(plane->HeightAboveGround(), 5.0f) << "the plane is not in the air";
  EXPECT_GT(sandShare, 0.97f) << "the minimap in the plane does not show the ground around it";
  const float turned = std::abs(std::remainder(plane->transform().eulerAngles().y - heading, 360.0f));
  EXPECT_GT(turned, 10.0f) << "the plane did not turn";
  EXPECT_GE(plane->shellsFired, 2) << "the guns did not fire";
  EXPECT_EQ(plane->shellsFired % 2, 0) << "each burst fires both guns";
  EXPECT_EQ(engineLoops, 1) << "the flown plane's engine is heard";
  EXPECT_GT(highPitch, lowPitch + 0.2f) << "the engine's pitch does not follow the plane's speed";
  EXPECT_GT(window.sounds().vehicleShotsPlayed(), 0) << "the plane's guns are heard";
  EXPECT_TRUE(fs::exists(dir + "/plane.png"));
  window.Close();
}

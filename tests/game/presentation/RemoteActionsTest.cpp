// Another player's weapon handling, seen on a third machine: each action
// plays there when the host's call arrives, with the same timings as for the
// local player, and its shot sounds fall off with distance.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/presentation/MuzzleFlash.h"
#include "game/presentation/PresentationSounds.h"
#include "tests/game/combat/CombatFixture.h"

using namespace game;

namespace {

struct RecordingSounds : PresentationSounds {
  std::vector<std::pair<std::string, SoundRequest>> played;  // object name, request
  void Play(engine::GameObject& at, const SoundRequest& r) override { played.emplace_back(at.name(), r); }
  int Count(SoundKind k) const {
    int n = 0;
    for (const auto& p : played) n += p.second.kind == k;
    return n;
  }
};

struct RemoteActions : ::testing::Test {
  engine::LogCapture log;
  std::unique_ptr<combat::ClientArena> arena;
  matchfixture::Machine* actor = nullptr;
  matchfixture::Machine* watcher = nullptr;
  MultiplayerPlayer* mine = nullptr;  // the actor's own player
  SoldierAnimator* seen = nullptr;    // the actor's soldier on the watcher's machine
  RecordingSounds sounds;

  void SetUp() override {
    log.Silence();
    arena = std::make_unique<combat::ClientArena>();
    auto joined = arena->Join({"Actor", "Watcher"});
    actor = joined[0];
    watcher = joined[1];
    watcher->world->Set<PresentationSounds>(&sounds);
    mine = actor->LocalPlayer();
    for (MultiplayerPlayer* p : watcher->world->FindComponents<MultiplayerPlayer>())
      if (p->netId() == mine->netId()) seen = p->animator;
    ASSERT_NE(seen, nullptr);
    ASSERT_TRUE(arena->Place(*actor, {0, 0, 0}, 0));
    ASSERT_TRUE(arena->Place(*watcher, {40, 0, 0}, 0));
    ASSERT_TRUE(arena->harness.RunUntil([&] {
      return engine::math::Distance(seen->transform().position(), combat::kArena) < 1e-2f;
    }));
  }
  // Frames until `done`, returning the seconds it took.
  float Until(const std::function<bool()>& done, float limit = 3) {
    float t = 0;
    while (!done() && t < limit) {
      arena->harness.Step();
      t += arena->harness.dt;
    }
    return t;
  }
};

}  // namespace

TEST_F(RemoteActions, MeleeThrowAndReloadPlayWhenTheirCallsArrive) {
  ASSERT_NE(seen->gun, nullptr);
  engine::GameObject* gunObject = &seen->gun->gameObject();

  mine->Melee(mine);
  Until([&] { return seen->meleeing; });
  ASSERT_TRUE(seen->meleeing);
  EXPECT_TRUE(seen->AnimationInProgress(true, false, true, true));
  EXPECT_FALSE(gunObject->activeSelf());
  EXPECT_TRUE(seen->GetAnimator()->GetBool("Meleeing"));
  // Not running or aiming: no lead-in, 0.05 s to the knife, 0.5 s of the stab.
  const float stab = Until([&] { return !seen->meleeing; });
  EXPECT_NEAR(stab, 0.55f, 0.03f);
  EXPECT_TRUE(seen->knife->activeSelf());
  Until([&] { return gunObject->activeSelf(); }, 0.2f);
  EXPECT_TRUE(gunObject->activeSelf());
  EXPECT_FALSE(seen->knife->activeSelf());

  const int grenades = seen->grenades;
  mine->Grenade(mine);
  Until([&] { return seen->grenading; });
  ASSERT_TRUE(seen->grenading);
  EXPECT_EQ(seen->grenades, grenades - 1);
  Until([&] { return seen->heldGrenade->activeSelf(); }, 0.2f);
  EXPECT_TRUE(seen->heldGrenade->activeSelf());
  EXPECT_NEAR(Until([&] { return !seen->grenading; }), 1.15f, 0.03f);
  EXPECT_FALSE(seen->heldGrenade->activeSelf());
  EXPECT_TRUE(gunObject->activeSelf());

  // Another soldier's reload plays its magazine change for the gun's time.
  mine->Reload(false);
  Until([&] { return seen->reloading; });
  ASSERT_TRUE(seen->reloading);
  EXPECT_NEAR(Until([&] { return !seen->reloading; }), 0.1f + seen->gun->reloadTime, 0.05f);
}

TEST_F(RemoteActions, AShotFlashesTheMuzzleAndIsHeardByDistance) {
  ASSERT_NE(seen->gun, nullptr);
  engine::GameObject* muzzle = seen->gun->muzzleRenderer.get();
  ASSERT_NE(muzzle, nullptr);
  mine->ShootBullet(30, false, 29, mine);
  Until([&] { return sounds.Count(SoundKind::Shot) > 0; });
  ASSERT_EQ(sounds.Count(SoundKind::Shot), 1);
  EXPECT_TRUE(muzzle->activeSelf());
  const MuzzleFlash* flash = muzzle->GetComponent<MuzzleFlash>();
  ASSERT_NE(flash, nullptr);
  EXPECT_FALSE(flash->sprite.empty());
  const SoundRequest& r = sounds.played[0].second;
  EXPECT_EQ(r.gunId, "ak47");
  // 40 away along x: pitch 0.7; volume 1.5 - 40/30 = 0.167, halved.
  EXPECT_NEAR(r.pitch, 0.7f, 1e-3f);
  EXPECT_NEAR(r.volume, (1.5f - 40.0f / 30) * 0.5f, 2e-3f);
  EXPECT_EQ(r.priority, 42);
  Until([&] { return !muzzle->activeSelf(); }, 0.2f);
  EXPECT_FALSE(muzzle->activeSelf());
}

TEST(ShotSound, FallsOffWithTheDistanceInEveryDirection) {
  struct Case {
    engine::Vec3 source;
    float pitch, volume;
  } cases[] = {
      {{10, 0, 0}, 0.8f, 0.25f},   {{40, 0, 0}, 0.7f, 0.0833f}, {{300, 0, 0}, 0.5f, 0.05f},
      {{0, 0, 80}, 0.5f, 0.05f},   // straight ahead, far: as far as beside
      {{0, 50, 0}, 0.5f, 0.05f},   // a shooter far above the listener
      {{0, -40, 0}, 0.7f, 0.0833f},  // and below
      {{0, 24, 32}, 0.7f, 0.0833f},  // above and ahead: 40 m
  };
  for (const Case& c : cases) {
    const auto at = ::testing::Message() << c.source.x << "," << c.source.y << "," << c.source.z;
    EXPECT_NEAR(SoldierAnimator::CalculatePitchDropoff({0, 0, 0}, c.source), c.pitch, 1e-3f) << at;
    EXPECT_NEAR(SoldierAnimator::CalculateVolumeDropoff({0, 0, 0}, c.source), c.volume, 1e-3f) << at;
  }
}

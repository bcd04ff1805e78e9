// The match window's sound for the presentation: which clip a request plays
// and the voice it starts.
#include "apps/tarnova/ClientSounds.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/content/ContentError.h"
#include "game/weapons/GunCatalog.h"
#include "tests/support/TestPaths.h"

namespace {

using game::SoundKind;

// The sound bank and gun catalogue are loaded once and shared by the tests, which only read them.
// The mixer is an ordinary member, so each test starts with no voices left over from another.
struct Sounds : ::testing::Test {
  static void SetUpTestSuite() {
    bank = new engine::audio::SoundBank;
    bank->LoadFile(testsupport::ContentDir() + "/audio/sounds.json");
    guns = new game::GunCatalog;
    engine::content::ContentError error;
    // A fatal assertion works here because the function returns void; it stops the set-up with the
    // loader's own message.
    ASSERT_TRUE(guns->LoadFolder(testsupport::ContentDir() + "/guns", &error)) << error.ToString();
  }
  static void TearDownTestSuite() {
    delete bank;
    delete guns;
  }
  static engine::audio::SoundBank* bank;
  static game::GunCatalog* guns;
  engine::audio::AudioMixer mixer;
};
engine::audio::SoundBank* Sounds::bank = nullptr;
game::GunCatalog* Sounds::guns = nullptr;

TEST_F(Sounds, EachRequestPlaysItsKindsClip) {
  client::ClientSounds sounds(*bank, mixer, guns);
  // One row is a request (kind, gun, pitch, surface) and the clip and pitch it must give. The ak47
  // at pitch 2.5 gives the suppressed shot at pitch 1, so there the pitch selects the clip and is
  // not passed on. A shot without a gun falls back to the rifle, water lowers a footstep to 0.7,
  // and a footstep with no surface has no clip.
  struct Case {
    SoundKind kind;
    const char* gun;
    float pitch;
    const char* surface;
    const char* clip;
    float outPitch;
  };
  // The guns' own clip names are not in the bank: each plays its family's shot.
  const Case cases[] = {
      {SoundKind::Shot, "ak47", 0.7f, "", "shot_rifle", 0.7f},
      {SoundKind::Shot, "l96", 1, "", "shot_sniper", 1},
      {SoundKind::Shot, "m1911", 1, "", "shot_pistol", 1},
      {SoundKind::Shot, "m870", 1, "", "shot_shotgun", 1},
      {SoundKind::Shot, "", 1, "", "shot_rifle", 1},
      {SoundKind::Shot, "ak47", 2.5f, "", "shot_suppressed", 1},
      {SoundKind::Reload, "m870", 1, "", "reload", 1},
      {SoundKind::Bolt, "l96", 1, "", "bolt", 1},
      {SoundKind::Knife, "", 1, "", "knife", 1},
      {SoundKind::Footstep, "", 1, "ground", "footstep", 1},
      {SoundKind::Footstep, "", 1, "water", "footstep", 0.7f},
      {SoundKind::Footstep, "", 1, "", "", 1},
      {SoundKind::Hit, "", 1, "", "hitmarker", 1},
      {SoundKind::Explosion, "", 1, "", "explosion", 1},
      {SoundKind::BigExplosion, "", 1, "", "explosion_big", 1},
      {SoundKind::Bounce, "", 1, "", "bounce", 1},
  };
  for (const Case& c : cases) {
    game::SoundRequest r;
    r.kind = c.kind;
    r.gunId = c.gun;
    r.pitch = c.pitch;
    r.surface = c.surface;
    // Starts at a value no row expects, so ClipFor must write the pitch even when it finds no
    // clip.
    float pitch = 0;
    EXPECT_EQ(sounds.ClipFor(r, &pitch), c.clip) << static_cast<int>(c.kind) << " " << c.gun;
    EXPECT_FLOAT_EQ(pitch, c.outPitch) << c.clip;
  }
}

TEST_F(Sounds, AVoiceKeepsTheRequestedVolumeAndIsPannedWithoutASecondFalloff) {
  client::ClientSounds sounds(*bank, mixer, guns);
  // The listener sits at the origin with the identity rotation, which puts positive x on its
  // right.
  mixer.SetListener({0, 0, 0}, engine::Quat(1, 0, 0, 0));
  game::SoundRequest shot;
  shot.gunId = "ak47";
  shot.volume = 0.2f;
  // Far off to the right: heard at the requested volume, louder on the right.
  sounds.PlayAt({200, 0, 0}, shot);
  ASSERT_EQ(mixer.voiceCount(), 1);
  // The samples are interleaved, left at even and right at odd positions, so 2048 frames need 4096
  // floats.
  std::vector<float> out(2 * 2048);
  mixer.Mix(out.data(), 2048);
  float left = 0, right = 0;
  for (size_t i = 0; i < out.size(); i += 2) {
    left = std::max(left, std::abs(out[i]));
    right = std::max(right, std::abs(out[i + 1]));
  }
  EXPECT_GT(right, left * 2);
  // At 200 m a further distance fall-off would push the peak below this floor; the requested 0.2
  // is already the volume to be heard.
  EXPECT_GT(right, 0.05f) << "the mixer added a fall-off of its own";
  // Silent requests and footsteps in the air start nothing.
  mixer.StopAll();
  // A fresh start: the voices are gone, so any counted below would come from these two requests.
  shot.volume = 0;
  sounds.PlayAt({0, 0, 0}, shot);
  game::SoundRequest air;
  air.kind = SoundKind::Footstep;
  sounds.PlayAt({0, 0, 0}, air);
  EXPECT_EQ(mixer.voiceCount(), 0);
  // Only the first shot counts as played; StopAll does not reset the number, and the two silent
  // requests do not raise it.
  EXPECT_EQ(sounds.played(), 1);
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"
#include "tests/support/TestPaths.h"

using namespace engine;
using namespace engine::audio;

namespace {

float Rms(const std::vector<float>& s, size_t from, size_t to) {
  double sum = 0;
  to = std::min(to, s.size());
  for (size_t i = from; i < to; ++i) sum += s[i] * s[i];
  return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.f;
}

// Brightness as the frequency of a sine with the same slope-to-level ratio
// (energy weighted, so quiet tails do not count).
float Brightness(const std::vector<float>& s) {
  double level = 0, slope = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    level += s[i] * s[i];
    slope += (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
  }
  return static_cast<float>(std::sqrt(slope / level) * AudioClip::kSampleRate / 6.2831853);
}

const SoundBank& Bank() {
  static SoundBank bank = [] {
    SoundBank b;
    LogCapture log;
    EXPECT_TRUE(b.LoadFile(testsupport::ContentDir() + "/audio/sounds.json"));
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 0);
    return b;
  }();
  return bank;
}

}  // namespace

TEST(SoundBank, EveryGameSoundIsPresentAndAudible) {
  const char* names[] = {"shot_pistol", "shot_rifle", "shot_smg", "shot_sniper", "shot_shotgun",
                         "shot_hmg", "shot_tank", "shot_suppressed", "reload", "bolt", "knife",
                         "footstep", "bounce", "explosion", "explosion_big", "engine", "engine_jet",
                         "hitmarker", "beep", "click", "dry_fire", "menu_music", "engine_tank",
                         "engine_plane", "shot_plane", "explosion_shell", "flashbang"};
  for (const char* n : names) {
    ClipPtr c = Bank().Get(n);
    ASSERT_TRUE(c) << n;
    EXPECT_GT(Rms(c->samples, 0, c->samples.size()), 0.01f) << n;
    float peak = 0;
    for (float s : c->samples) peak = std::max(peak, std::abs(s));
    EXPECT_LE(peak, 1.0f) << n;
  }
}

// Rough acoustic checks that each kind of sound has its character.
TEST(SoundBank, SoundsHaveTheirCharacter) {
  const SoundBank& b = Bank();
  const size_t ms = AudioClip::kSampleRate / 1000;
  // Impulsive sounds: loud at once, much quieter at the end.
  for (const char* n : {"shot_pistol", "shot_rifle", "shot_sniper", "shot_shotgun", "explosion", "footstep",
                        "shot_plane", "explosion_shell", "flashbang"}) {
    const auto& s = b.Get(n)->samples;
    EXPECT_GT(Rms(s, 0, 30 * ms), 4 * Rms(s, s.size() * 3 / 4, s.size())) << n;
  }
  // The engine hums steadily (it loops), its halves equally loud.
  const auto& engine = b.Get("engine")->samples;
  const float a = Rms(engine, 0, engine.size() / 2), c = Rms(engine, engine.size() / 2, engine.size());
  EXPECT_NEAR(a / c, 1.f, 0.15f);
  // Vehicle engines loop under a pitch that follows the speed: level right up
  // to both ends (no fade to click at the seam), and the plane's drone higher than the tank's.
  for (const char* n : {"engine", "engine_tank", "engine_plane"}) {
    const auto& s = b.Get(n)->samples;
    const float whole = Rms(s, 0, s.size());
    EXPECT_GT(Rms(s, 0, 40 * ms), 0.6f * whole) << n;
    EXPECT_GT(Rms(s, s.size() - 40 * ms, s.size()), 0.6f * whole) << n;
    EXPECT_LT(std::abs(s.back() - s.front()), 1.5f * whole) << n;
  }
  EXPECT_GT(Brightness(b.Get("engine_plane")->samples), Brightness(b.Get("engine_tank")->samples));
  // A flashbang cracks brighter than a shell's boom, which rumbles longer.
  EXPECT_GT(Brightness(b.Get("flashbang")->samples), 2 * Brightness(b.Get("explosion_shell")->samples));
  EXPECT_GT(b.Get("explosion_shell")->length(), b.Get("flashbang")->length());
  // The beep is a tone near 880 Hz.
  EXPECT_NEAR(Brightness(b.Get("beep")->samples), 880.f, 150.f);
  // Booms are dark, clicks bright; a suppressed shot is quieter than an open one.
  EXPECT_LT(Brightness(b.Get("explosion")->samples), Brightness(b.Get("click")->samples) / 4);
  EXPECT_LT(Brightness(b.Get("footstep")->samples), Brightness(b.Get("shot_pistol")->samples));
  EXPECT_LT(Rms(b.Get("shot_suppressed")->samples, 0, 50 * ms), Rms(b.Get("shot_rifle")->samples, 0, 50 * ms));
  // The sniper's report rings longer than the pistol's.
  EXPECT_GT(b.Get("shot_sniper")->length(), b.Get("shot_pistol")->length());
  EXPECT_GE(b.Get("menu_music")->length(), 10.f);
}

TEST(SoundSynth, MalformedDescriptionsAreRejected) {
  const char* bad[] = {
      R"({"duration": -1})",
      R"({"duration": 10000})",
      R"({"duration": "long"})",
      R"({"layers": [{"source": "kazoo"}]})",
      R"({"layers": [{"notes": [[0, "H9", 1]]}]})",
      R"({"layers": [{"notes": [[0, "A4"]]}]})",
      R"({"layers": [{"freq": "high"}]})",
      R"([1])",
  };
  for (const char* text : bad) {
    std::string error;
    const AudioClip c = SoundSynth::Render("x", nlohmann::json::parse(text), 1, &error);
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_TRUE(c.samples.empty()) << text;
  }
  // One bad sound does not stop the others from loading.
  SoundBank bank;
  LogCapture log;
  log.Silence();
  bank.Load(nlohmann::json::parse(R"({"sounds": {"bad": {"duration": -1}, "good": {"layers": [{}]}}})"));
  EXPECT_EQ(bank.size(), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "sounds: bad: duration must be in (0, 120] seconds"));
  EXPECT_EQ(bank.Get("missing"), nullptr);
}

TEST(SoundSynth, NoteNames) {
  EXPECT_NEAR(SoundSynth::NoteFrequency("A4"), 440.f, 0.01f);
  EXPECT_NEAR(SoundSynth::NoteFrequency("A3"), 220.f, 0.01f);
  EXPECT_NEAR(SoundSynth::NoteFrequency("C#4"), 277.18f, 0.05f);
  EXPECT_NEAR(SoundSynth::NoteFrequency("Eb2"), 77.78f, 0.05f);
  EXPECT_EQ(SoundSynth::NoteFrequency("A"), 0.f);
  EXPECT_EQ(SoundSynth::NoteFrequency("A44"), 0.f);
}

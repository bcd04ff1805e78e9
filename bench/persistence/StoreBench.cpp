// Cost of one store write: SetInt that changes a value and saves both files,
// on a record the size a player's store reaches (loadouts of four classes,
// settings, owned items).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/BenchMain.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/persistence/PlayerPrefsSerializer.h"

namespace {

// Every setter here passes false, so nothing is written until the single SaveData at the end. The
// record comes to 102 entries: 19 plain integers, 11 entries for each of four classes, 32 floats
// for the mobile layout, the sensitivity, two strings and four lists.
void Fill(game::MyPlayerPrefs& p) {
  for (const char* key : {"money", "xp", "level", "welcomeMoney", "showAdCountdown", "reviewCountdown", "useShadow",
                          "stopMusic", "showPing", "class", "botDifficulty", "gameTimer", "gameMode", "blueBots",
                          "redBots", "port", "lastTeam", "resetMobile", "loadedLegacyData"})
    p.SetInt(key, 1, false);
  // The class index is the key's suffix, so c = 2 writes "perkclass2", "gun1class2" and so on.
  for (int c = 0; c < 4; ++c) {
    const std::string n = std::to_string(c);
    for (const char* base : {"perkclass", "attachment1class", "attachment2class", "skin1class", "skin2class",
                             "rawattachment1class", "rawattachment2class", "rawskin1class", "rawskin2class"})
      p.SetInt(base + n, c, false);
    p.SetString("gun1class" + n, "ak47", false);
    p.SetString("gun2class" + n, "m1911", false);
  }
  for (int i = 0; i < 16; ++i) {
    p.SetFloat("mobileui" + std::to_string(i) + "x", 0.25f * i, false);
    p.SetFloat("mobileui" + std::to_string(i) + "y", 0.5f * i, false);
  }
  p.SetFloat("sensitivity", 15.0f, false);
  p.SetString("name", "Player", false);
  p.SetString("language", "English", false);
  p.SetIntList("ownedPerks", {1, 3, 5, 6}, false);
  p.SetStringList("ownedGuns", {"ak47", "m1911", "svd", "microuzi", "deagle", "p18c", "r700", "g36c", "g3a4"}, false);
  p.SetStringList("ownedSkins", {"ak47_1", "ak47_2", "svd_1", "m1911_3"}, false);
  p.SetStringList("ownedAttachments", {"svd_1", "svd_3", "ak47_2", "g36c_1"}, false);
  p.SaveData();
}

void SetIntAndSave(benchmark::State& state) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
  // The process id in the folder name keeps two runs at the same time from writing to and deleting
  // each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("tarnova-bench-store-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    // The world lives in a block of its own, so that it and the prefs component are destroyed
    // before the folder is removed.
    engine::World world;
    game::MyPlayerPrefs* prefs;
    {
      engine::World::CreationScope scope(world);
      prefs = &world.CreateObject("MyPlayerPrefs").AddComponent<game::MyPlayerPrefs>();
      // The folder has to be set before Fill, which ends by saving.
      prefs->dataFolder = dir.string();
    }
    Fill(*prefs);
    // The counter rises by one each pass, so no pass writes the same number as the pass before it.
    std::int32_t money = 0;
    for (auto _ : state) prefs->SetInt("money", ++money, true);
  }
  std::filesystem::remove_all(dir);
}

// The encoding alone (no files), to tell it apart from the file system's share.
void EncodeRecord(benchmark::State& state) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
  engine::World world;
  game::MyPlayerPrefs* prefs;
  {
    engine::World::CreationScope scope(world);
    prefs = &world.CreateObject("MyPlayerPrefs").AddComponent<game::MyPlayerPrefs>();
    // Despite its name this folder does get used: Fill saves the record once before the timing,
    // which is why it is removed at the end.
    prefs->dataFolder = (std::filesystem::temp_directory_path() / "tarnova-bench-unused").string();
  }
  Fill(*prefs);
  // One buffer serves all passes, so storage it has already grown can be used again.
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) {
    game::PlayerPrefsSerializer::ToBytes(*prefs->data, bytes, nullptr);
    benchmark::DoNotOptimize(bytes.data());
  }
  std::filesystem::remove_all(prefs->folder());
}

}  // namespace

BENCHMARK(EncodeRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK(SetIntAndSave)->Name("store.set_save_ms")->Unit(benchmark::kMillisecond);

TARNOVA_BENCH_MAIN()

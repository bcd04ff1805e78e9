#pragma once
// Helpers shared by the persistence tests.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serial/NrbfReader.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "tests/support/TestPaths.h"

namespace game::testing {

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// A platform-written fixture stream, or "" when the shared fixtures are absent.
inline std::string FixturePath(const std::string& name) {
  const std::string dir = testsupport::SharedFixturesDir();
  if (dir.empty() || !std::filesystem::exists(dir + "/nrbf/" + name)) return {};
  return dir + "/nrbf/" + name;
}

// The fixtures' classes carry placeholder member names; this gives the
// root's members the given names, in order.
inline engine::serial::NrbfGraph ReadRenamed(const std::string& path, const std::vector<std::string>& names) {
  engine::serial::NrbfGraph g;
  std::string error;
  if (!engine::serial::NrbfReader::ReadFile(path, g, &error)) return {};
  engine::serial::Object* root = g.GetMutable(g.rootId);
  auto meta = std::make_shared<engine::serial::ClassMetadata>(*root->cls);
  for (std::size_t i = 0; i < names.size() && i < meta->members.size(); ++i) meta->members[i].name = names[i];
  root->cls = meta;
  return g;
}

// Whether a line of that level contains `part`.
inline bool LogHas(const engine::LogCapture& log, engine::LogLevel level, std::string_view part) {
  for (const auto& l : log.lines())
    if (l.level == level && l.text.find(part) != std::string::npos) return true;
  return false;
}

// A world with one store that reads and writes `folder`.
struct StoreWorld {
  explicit StoreWorld(const std::string& folder) {
    engine::World::CreationScope scope(world);
    prefs = &world.CreateObject("MyPlayerPrefs").AddComponent<MyPlayerPrefs>();
    prefs->dataFolder = folder;
  }
  engine::World world;
  MyPlayerPrefs* prefs = nullptr;
};

}  // namespace game::testing

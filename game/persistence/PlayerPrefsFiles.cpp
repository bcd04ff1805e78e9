#include "game/persistence/PlayerPrefsFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "game/persistence/AtomicFile.h"
#include "game/persistence/PlayerPrefsSerializer.h"

namespace game {
namespace {

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

bool ReadBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool ReadRecord(const std::string& path, PlayerPrefsData& out, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!ReadBytes(path, bytes)) {
    error = "cannot read " + path;
    return false;
  }
  return PlayerPrefsSerializer::FromBytes(bytes, out, &error);
}

}  // namespace

void PlayerPrefsFiles::LoadBackup(PrefsLoadResult& r) const {
  const std::string path = backupPath();
  if (!Exists(path)) {
    engine::Log::Info("backup not found");
    r.source = PrefsLoadResult::Source::Empty;
    return;
  }
  r.backupFound = true;
  if (ReadRecord(path, r.data, r.backupError)) {
    r.source = PrefsLoadResult::Source::Backup;
    return;
  }
  engine::Log::Info("cannot parse backup so it means something is wrong now");
  r.data = {};
  r.source = PrefsLoadResult::Source::Empty;
}

PrefsLoadResult PlayerPrefsFiles::Load() const {
  PrefsLoadResult r;
  const std::string save = savePath();
  if (Exists(save)) {
    r.saveFileFound = true;
    if (ReadRecord(save, r.data, r.saveFileError)) {
      r.source = PrefsLoadResult::Source::SaveFile;
      // HasKey loads too, so an up-to-date backup is left alone.
      std::vector<std::uint8_t> bytes, current;
      std::string error;
      if (PlayerPrefsSerializer::ToBytes(r.data, bytes, &error) && !(ReadBytes(backupPath(), current) && current == bytes))
        WriteFile(backupPath(), bytes);
      return r;
    }
    r.data = {};
    engine::Log::Info("cannot parse old data so trying backup now");
    LoadBackup(r);
    return r;
  }
  if (Exists(backupPath())) {
    engine::Log::Info("trying backup");
    LoadBackup(r);
    return r;
  }
  engine::Log::Info("new data");
  return r;
}

bool PlayerPrefsFiles::WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) const {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  std::string error;
  if (AtomicFile::Write(path, bytes, &error)) return true;
  engine::Log::Error("player data not saved: " + error);
  return false;
}

bool PlayerPrefsFiles::Save(const PlayerPrefsData& data) const {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!PlayerPrefsSerializer::ToBytes(data, bytes, &error)) {
    engine::Log::Error("player data not saved: " + error);
    return false;
  }
  const bool saved = WriteFile(savePath(), bytes);
  const bool backedUp = WriteFile(backupPath(), bytes);
  return saved && backedUp;
}

}  // namespace game

/*
 * Turns the two files into one load result and one record into two files. Load tries the save
 * file, then the backup, then settles for an empty record, and notes in the result what was found
 * and why it was rejected. Save serializes once and writes the same bytes to both places, so
 * either file can stand in for the other. Failures go through Report, whose memory of the last
 * message is shared by loading and saving and is cleared by a save that reaches both files.
 */
#include "game/persistence/PlayerPrefsFiles.h"

#include <chrono>
#include <filesystem>
#include <string_view>

#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"
#include "engine/serial/NrbfReader.h"
#include "game/persistence/AtomicFile.h"
#include "game/persistence/PlayerPrefsSerializer.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Anything at the path, a folder included: a folder where a save file should
// be is a save file that cannot be read, not an absent one.
bool Exists(const std::string& path) {
  // symlink_status does not follow links, so a link whose target is gone still counts as present.
  // The error_code overload keeps a failed query from throwing.
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

bool ReadBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* error) {
  return engine::FileBytes::Read(path, engine::serial::NrbfReader::kMaxFileBytes, bytes, error);
}

bool ReadRecord(const std::string& path, PlayerPrefsData& out, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!ReadBytes(path, bytes, &error)) return false;
  return PlayerPrefsSerializer::FromBytes(bytes, out, &error);
}

// "myPlayerPrefs.sav.tmp-" followed by the six characters mkstemp adds.
bool IsTemporaryOf(std::string_view name, std::string_view file) {
  // substr(1) drops the leading slash of the file constant. With "/myPlayerPrefs.sav" the prefix
  // has 22 characters, so just names of exactly 28 match.
  const std::string prefix = std::string(file.substr(1)) + ".tmp-";
  return name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix;
}

}  // namespace

// Reached when the save file is missing or unreadable. backupFound is set before the read, so that
// nothingReadable() can tell a broken backup from a folder with no data yet.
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
      if (readOnly_) return r;
      // HasKey loads too, so an up-to-date backup is left alone.
      std::vector<std::uint8_t> bytes, current;
      std::string error;
      // A missing or unreadable backup counts as different and is rewritten. A failure here is
      // only reported: the record from the save file is good and is returned regardless.
      if (PlayerPrefsSerializer::ToBytes(r.data, bytes, &error) &&
          !(ReadBytes(backupPath(), current, nullptr) && current == bytes) &&
          !WriteFile(backupPath(), bytes, &error))
        Report(true, "player data backup not refreshed: " + error);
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

// The outcome of creating the folder is not looked at; the result and the message come from the
// write itself.
bool PlayerPrefsFiles::WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                 std::string* error) const {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  return AtomicFile::Write(path, bytes, error);
}

// Compares with the last message only: A, A, B, A is logged as A, B, A.
void PlayerPrefsFiles::Report(bool warning, const std::string& message) const {
  if (message == lastReport_) return;
  lastReport_ = message;
  if (warning) engine::Log::Warning(message);
  else engine::Log::Error(message);
}

// Serializing comes before either write, so a record that cannot be serialized leaves both files
// as they were. The backup is attempted even if the save file fails, but the answer depends on the
// save file alone.
bool PlayerPrefsFiles::Save(const PlayerPrefsData& data) const {
  if (readOnly_) {
    Report(true, "player data not saved: the store in " + folder_ + " is open read-only");
    return false;
  }
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!PlayerPrefsSerializer::ToBytes(data, bytes, &error)) {
    Report(false, "player data not saved: " + error);
    return false;
  }
  std::string saveError, backupError;
  const bool saved = WriteFile(savePath(), bytes, &saveError);
  const bool backedUp = WriteFile(backupPath(), bytes, &backupError);
  if (saved && backedUp) {
    // A remembered message means an earlier failure was logged, so the recovery is announced once
    // and the next failure is logged afresh.
    if (!lastReport_.empty()) engine::Log::Info("player data saved again in " + folder_);
    lastReport_.clear();
  } else if (saved) {
    Report(true, "player data saved, but its backup was not: " + backupError);
  } else if (backedUp) {
    Report(false, "player data not saved: " + saveError + " (only the backup holds it)");
  } else {
    Report(false, "player data not saved: " + saveError + "; " + backupError);
  }
  return saved;
}

int PlayerPrefsFiles::RemoveStaleTemporaries() const {
  if (readOnly_) return 0;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  int removed = 0;
  // The error_code forms end the loop quietly when the folder is missing or cannot be read.
  for (auto it = fs::directory_iterator(folder_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsTemporaryOf(name, kSaveFile) && !IsTemporaryOf(name, kBackupFile)) continue;
    std::error_code fileError;
    if (!it->is_regular_file(fileError)) continue;
    const auto written = it->last_write_time(fileError);
    // A file aged 59 seconds stays and one aged 60 goes. A time stamp later than now gives a
    // negative age, so that file stays too.
    if (fileError || now - written < std::chrono::seconds(kStaleTemporarySeconds)) continue;
    if (fs::remove(it->path(), fileError)) ++removed;
  }
  if (removed > 0)
    engine::Log::Info("removed " + std::to_string(removed) + " stale temporary save files from " + folder_);
  return removed;
}

}  // namespace game

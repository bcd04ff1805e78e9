#pragma once
// The store's two files in one folder: loading with the fall-back from the
// save file to the backup to an empty record, and saving both.
//
// Nothing here throws: a save path that is a folder, an unreadable or
// oversized file, or a failed write is a log line naming the file, and the
// load order falls back as it does for a corrupt file.
#include <cstdint>
#include <string>
#include <vector>

#include "game/persistence/PlayerPrefsData.h"

namespace game {

struct PrefsLoadResult {
  enum class Source { SaveFile, Backup, Empty };
  PlayerPrefsData data;
  Source source = Source::Empty;
  bool saveFileFound = false;
  bool backupFound = false;
  std::string saveFileError;  // why an existing save file was not used
  std::string backupError;    // why an existing backup was not used

  // Files existed but none could be read.
  bool nothingReadable() const { return source == Source::Empty && (saveFileFound || backupFound); }
};

class PlayerPrefsFiles {
 public:
  static constexpr const char* kSaveFile = "/myPlayerPrefs.sav";
  static constexpr const char* kBackupFile = "/myPlayerPrefsBackup.sav";
  // A temporary file older than this was left by a write that never reached
  // its rename (the program was killed); a younger one may belong to another
  // program saving into the same folder right now.
  static constexpr int kStaleTemporarySeconds = 60;

  // A read-only store never writes: loading does not refresh the backup and
  // saving is refused with a warning.
  explicit PlayerPrefsFiles(std::string folder, bool readOnly = false)
      : folder_(std::move(folder)), readOnly_(readOnly) {}

  // Reads the record as the store does at start, logging each fall-back; a
  // good save file is copied to the backup (unless read-only).
  PrefsLoadResult Load() const;
  // Writes the save file, then the backup, each replaced atomically. True
  // when the save file holds the record; a failed backup alone is a warning.
  // A failure that repeats the previous one is not logged again, so a store
  // written every frame does not flood the log.
  bool Save(const PlayerPrefsData& data) const;
  // Removes the store's stale temporary files ("myPlayerPrefs.sav.tmp-*",
  // "myPlayerPrefsBackup.sav.tmp-*"); returns how many.
  int RemoveStaleTemporaries() const;

  const std::string& folder() const { return folder_; }
  bool readOnly() const { return readOnly_; }
  std::string savePath() const { return folder_ + kSaveFile; }
  std::string backupPath() const { return folder_ + kBackupFile; }

 private:
  bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error) const;
  void LoadBackup(PrefsLoadResult& r) const;
  // Logs a save failure unless it is the one logged last.
  void Report(bool warning, const std::string& message) const;

  std::string folder_;
  bool readOnly_ = false;
  mutable std::string lastReport_;
};

}  // namespace game

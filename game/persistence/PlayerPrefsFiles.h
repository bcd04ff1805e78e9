#pragma once
// The store's two files in one folder: loading with the fall-back from the
// save file to the backup to an empty record, and saving both.
#include <string>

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

  explicit PlayerPrefsFiles(std::string folder) : folder_(std::move(folder)) {}

  // Reads the record as the store does at start, logging each fall-back; a
  // good save file is copied to the backup.
  PrefsLoadResult Load() const;
  // Writes the save file, then the backup, each replaced atomically.
  bool Save(const PlayerPrefsData& data) const;

  const std::string& folder() const { return folder_; }
  std::string savePath() const { return folder_ + kSaveFile; }
  std::string backupPath() const { return folder_ + kBackupFile; }

 private:
  bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) const;
  void LoadBackup(PrefsLoadResult& r) const;
  std::string folder_;
};

}  // namespace game

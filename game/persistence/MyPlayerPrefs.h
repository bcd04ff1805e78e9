#pragma once
// The game's persistent key-value store: one record of six typed
// dictionaries, kept in memory and written to a save file and its backup.
// One store per world: a second store object removes itself when created.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/persistence/PlayerPrefsData.h"
#include "game/persistence/PlayerPrefsFiles.h"

namespace engine {
class World;
}

namespace game {

class MyPlayerPrefs : public engine::Component {
 public:
  // Author field: the data folder; empty means DataFolder::Resolve with the
  // world's engine::Settings (when it has one).
  std::string dataFolder;
  // Author field: a read-only store loads without writing anything (no
  // backup refresh, no clean-up of temporary files) and refuses to save.
  bool readOnly = false;
  // The current record (absent only before the store has loaded).
  std::optional<PlayerPrefsData> data;

  static MyPlayerPrefs* instance(const engine::World& world);

  void OnCreate() override;
  void OnDestroy() override;

  // Absent keys give 0, 0.0, "" or a new empty list (which is not stored).
  // Lists are returned as copies: a changed list persists only through the
  // matching Set operation.
  std::int32_t GetInt(const std::string& key) const;
  float GetFloat(const std::string& key) const;
  std::string GetString(const std::string& key) const;
  std::vector<std::int32_t> GetIntList(const std::string& key) const;
  std::vector<float> GetFloatList(const std::string& key) const;
  std::vector<std::string> GetStringList(const std::string& key) const;

  // Add or replace; with saveNow, both files are written at once. Storing the
  // value a key already holds writes nothing (unless earlier changes are
  // still unsaved).
  void SetInt(const std::string& key, std::int32_t value, bool saveNow = true);
  void SetFloat(const std::string& key, float value, bool saveNow = true);
  void SetString(const std::string& key, const std::string& value, bool saveNow = true);
  void SetIntList(const std::string& key, const std::vector<std::int32_t>& value, bool saveNow = true);
  void SetFloatList(const std::string& key, const std::vector<float>& value, bool saveNow = true);
  void SetStringList(const std::string& key, const std::vector<std::string>& value, bool saveNow = true);
  // Removes a key from one dictionary; false when it was absent.
  bool DeleteKey(PrefsKind kind, const std::string& key, bool saveNow = true);

  // Reads the files again exactly as at start and answers whether that
  // record holds the key in any dictionary.
  bool HasKey(const std::string& key) const;
  // Saves the current record, or the given one.
  void SaveData();
  void SaveData(const PlayerPrefsData& record);
  // The current record, or a new empty one (with a warning) when there is none.
  PlayerPrefsData GetData() const;
  // Makes the record current and saves it.
  void OverrideData(PlayerPrefsData record);

  // The folder in use and how the start-up load went.
  const std::string& folder() const { return folder_; }
  PrefsLoadResult::Source loadSource() const { return load_.source; }
  const PrefsLoadResult& loadResult() const { return load_; }
  // The files do not hold the current record (a save failed or is pending).
  bool unsavedChanges() const { return dirty_; }

 private:
  template <class V>
  void Store(PrefsDictionary<V> PlayerPrefsData::*dict, const std::string& key, const V& value, bool saveNow);
  PlayerPrefsData& Current();

  std::string folder_;
  PlayerPrefsFiles files_{""};
  PrefsLoadResult load_;
  bool registered_ = false;
  bool dirty_ = false;  // the files do not hold the current record
};

}  // namespace game

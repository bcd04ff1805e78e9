/*
 * Keeps the record in memory and decides when it goes to disk. OnCreate claims the world's single
 * registration, settles the folder and loads; from then on the getters read memory, while HasKey
 * goes back to the files. The setters funnel into Store, which skips unchanged values and
 * otherwise changes the record, marks it dirty and, if asked, saves. dirty_ ties these together: a
 * change or a load from anywhere but the save file sets it, and a successful save of the current
 * record clears it.
 */
#include "game/persistence/MyPlayerPrefs.h"

#include <bit>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "game/persistence/DataFolder.h"

namespace game {
namespace {

template <class V>
bool Same(const V& a, const V& b) {
  return a == b;
}
// Bit patterns, so that 0.0 and -0.0 differ and NaN equals itself.
template <>
bool Same(const float& a, const float& b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
template <>
bool Same(const std::vector<float>& a, const std::vector<float>& b) {
  // The size test comes first so that memcmp stays within both buffers. Empty vectors skip it
  // because their data() may be null, which memcmp does not allow even for zero bytes.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

// The member pointer picks the dictionary, so one body serves the six getters. A missing record or
// key gives V{}, and reading inserts nothing.
template <class V>
V Lookup(const std::optional<PlayerPrefsData>& data, PrefsDictionary<V> PlayerPrefsData::*dict,
         const std::string& key) {
  if (!data) return V{};
  const V* v = ((*data).*dict).Find(key);
  return v ? *v : V{};
}

}  // namespace

MyPlayerPrefs* MyPlayerPrefs::instance(const engine::World& world) { return world.Get<MyPlayerPrefs>(); }

// A second store in the same world leaves before touching a file, and its registered_ stays false,
// so its OnDestroy cannot clear the first one's registration.
void MyPlayerPrefs::OnCreate() {
  if (MyPlayerPrefs* existing = instance(world()); existing && existing != this) {
    world().Destroy(gameObject());
    return;
  }
  world().Set<MyPlayerPrefs>(this);
  registered_ = true;
  folder_ = dataFolder.empty() ? DataFolder::Resolve("", world().Get<engine::Settings>()) : dataFolder;
  files_ = PlayerPrefsFiles(folder_, readOnly);
  // Writes killed between writing and renaming leave temporary files behind.
  files_.RemoveStaleTemporaries();
  load_ = files_.Load();
  data = load_.data;
  // After a load from the backup, or from nothing, the save file does not hold this record, so the
  // next Set with saveNow writes it even if the value is unchanged.
  dirty_ = load_.source != PrefsLoadResult::Source::SaveFile;
}

void MyPlayerPrefs::OnDestroy() {
  if (registered_ && instance(world()) == this) world().Set<MyPlayerPrefs>(nullptr);
}

std::int32_t MyPlayerPrefs::GetInt(const std::string& key) const { return Lookup(data, &PlayerPrefsData::intDict, key); }
float MyPlayerPrefs::GetFloat(const std::string& key) const { return Lookup(data, &PlayerPrefsData::floatDict, key); }
std::string MyPlayerPrefs::GetString(const std::string& key) const {
  return Lookup(data, &PlayerPrefsData::stringDict, key);
}
std::vector<std::int32_t> MyPlayerPrefs::GetIntList(const std::string& key) const {
  return Lookup(data, &PlayerPrefsData::intListDict, key);
}
std::vector<float> MyPlayerPrefs::GetFloatList(const std::string& key) const {
  return Lookup(data, &PlayerPrefsData::floatListDict, key);
}
std::vector<std::string> MyPlayerPrefs::GetStringList(const std::string& key) const {
  return Lookup(data, &PlayerPrefsData::stringListDict, key);
}

PlayerPrefsData& MyPlayerPrefs::Current() {
  if (!data) data.emplace();
  return *data;
}

// Example: SetInt(k, 5, false) on a new key changes memory and sets dirty_; SetInt(k, 5, true)
// then finds an equal value but still saves, because the files lag behind.
template <class V>
void MyPlayerPrefs::Store(PrefsDictionary<V> PlayerPrefsData::*dict, const std::string& key, const V& value,
                          bool saveNow) {
  auto& d = Current().*dict;
  if (const V* old = d.Find(key); old && Same(*old, value)) {
    if (saveNow && dirty_) SaveData();
    return;
  }
  d.Set(key, value);
  dirty_ = true;
  if (saveNow) SaveData();
}

void MyPlayerPrefs::SetInt(const std::string& key, std::int32_t value, bool saveNow) {
  Store(&PlayerPrefsData::intDict, key, value, saveNow);
}
void MyPlayerPrefs::SetFloat(const std::string& key, float value, bool saveNow) {
  Store(&PlayerPrefsData::floatDict, key, value, saveNow);
}
void MyPlayerPrefs::SetString(const std::string& key, const std::string& value, bool saveNow) {
  Store(&PlayerPrefsData::stringDict, key, value, saveNow);
}
void MyPlayerPrefs::SetIntList(const std::string& key, const std::vector<std::int32_t>& value, bool saveNow) {
  Store(&PlayerPrefsData::intListDict, key, value, saveNow);
}
void MyPlayerPrefs::SetFloatList(const std::string& key, const std::vector<float>& value, bool saveNow) {
  Store(&PlayerPrefsData::floatListDict, key, value, saveNow);
}
void MyPlayerPrefs::SetStringList(const std::string& key, const std::vector<std::string>& value, bool saveNow) {
  Store(&PlayerPrefsData::stringListDict, key, value, saveNow);
}

// Unlike Store, a call that changes nothing does not save, even with saveNow and earlier changes
// pending.
bool MyPlayerPrefs::DeleteKey(PrefsKind kind, const std::string& key, bool saveNow) {
  PlayerPrefsData& d = Current();
  bool removed = false;
  switch (kind) {
    case PrefsKind::Int: removed = d.intDict.Remove(key); break;
    case PrefsKind::Float: removed = d.floatDict.Remove(key); break;
    case PrefsKind::String: removed = d.stringDict.Remove(key); break;
    case PrefsKind::IntList: removed = d.intListDict.Remove(key); break;
    case PrefsKind::FloatList: removed = d.floatListDict.Remove(key); break;
    case PrefsKind::StringList: removed = d.stringListDict.Remove(key); break;
  }
  if (removed) dirty_ = true;
  if (removed && saveNow) SaveData();
  return removed;
}

// Answers from the files, so a key set with saveNow false is not found until a save.
bool MyPlayerPrefs::HasKey(const std::string& key) const {
  if (folder_.empty()) return false;  // a store that never loaded has no files
  return files_.Load().data.HasKey(key);
}

void MyPlayerPrefs::SaveData() {
  if (!data) {
    engine::Log::Warning("Current data not present! Aborted save");
    return;
  }
  if (files_.Save(*data)) dirty_ = false;
}

// Writing some other record leaves dirty_ as it was, since the current one has not been saved by
// it.
void MyPlayerPrefs::SaveData(const PlayerPrefsData& record) {
  const bool current = data && record == *data;
  if (files_.Save(record) && current) dirty_ = false;
}

PlayerPrefsData MyPlayerPrefs::GetData() const {
  if (!data) {
    engine::Log::Warning("Export data not found; returning default");
    return {};
  }
  return *data;
}

// dirty_ is set before saving, so a failed write still shows in unsavedChanges().
void MyPlayerPrefs::OverrideData(PlayerPrefsData record) {
  data = std::move(record);
  dirty_ = true;
  SaveData();
}

}  // namespace game

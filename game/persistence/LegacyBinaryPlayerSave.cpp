/*
 * Turns an old binary save into a LegacySaveData record. LoadData has NrbfReader parse the file
 * into an object graph, and FromGraph copies the root's members out by name through the small
 * typed readers. A missing member keeps its default, while one of the wrong type fails the whole
 * record. FromGraph thus has three outcomes: a record, true with nothing, or false, and LoadData
 * turns a failure into a default record.
 */
#include "game/persistence/LegacyBinaryPlayerSave.h"

#include <filesystem>
#include <limits>

#include "engine/core/Log.h"
#include "engine/serial/NetCollectionReader.h"
#include "engine/serial/NrbfReader.h"

namespace game {
namespace {

using engine::serial::NetCollectionReader;
using engine::serial::NrbfGraph;
using engine::serial::Object;
using engine::serial::ObjectKind;
using engine::serial::Value;

// Tries the plain name first, then the name C# gives the field behind an auto-property, so a
// member is found whichever way the saved class declared it.
const Value* FindMember(const NrbfGraph& g, const Object& obj, const std::string& name) {
  if (const Value* v = g.Member(obj, name)) return v;
  return g.Member(obj, "<" + name + ">k__BackingField");
}

bool Int64Member(const NrbfGraph& g, const Object& obj, const char* name, std::int64_t& out) {
  const Value* v = FindMember(g, obj, name);
  if (!v) return true;  // absent members keep the new record's value
  if (!v->isInteger()) return false;
  out = v->AsInteger();
  return true;
}

bool Int32Member(const NrbfGraph& g, const Object& obj, const char* name, std::int32_t& out) {
  // Starting from out lets an absent member pass through unchanged. A value outside 32 bits is
  // refused before out is written.
  std::int64_t x = out;
  if (!Int64Member(g, obj, name, x)) return false;
  if (x < std::numeric_limits<std::int32_t>::min() || x > std::numeric_limits<std::int32_t>::max()) return false;
  out = static_cast<std::int32_t>(x);
  return true;
}

bool IntList(const NrbfGraph& g, const Object& obj, const char* name, std::vector<std::int32_t>& out) {
  // An absent or null list ends up empty and counts as success; on failure out may hold the items
  // read so far.
  out.clear();
  const Value* v = FindMember(g, obj, name);
  if (!v || v->isNull()) return true;
  const Object* list = g.Deref(*v);
  std::vector<Value> items;
  if (!list || !NetCollectionReader::ReadList(g, *list, items, nullptr)) return false;
  for (const Value& item : items) {
    if (!item.isInteger()) return false;
    out.push_back(static_cast<std::int32_t>(item.AsInteger()));
  }
  return true;
}

bool ReadWeapon(const NrbfGraph& g, const Value& v, ShopWeapon& out) {
  const Object* obj = g.Deref(v);
  if (!obj || obj->kind != ObjectKind::Class) return false;
  return Int32Member(g, *obj, "gunId", out.gunId) && IntList(g, *obj, "attachments", out.attachments) &&
         IntList(g, *obj, "gunSkins", out.gunSkins);
}

}  // namespace

bool LegacyBinaryPlayerSave::FromGraph(const NrbfGraph& g, std::optional<LegacySaveData>& out) {
  out.reset();
  const Object* root = g.Root();
  if (!root || root->kind != ObjectKind::Class || !root->cls || root->cls->name != "SaveData") return true;
  LegacySaveData d;
  if (!Int64Member(g, *root, "lastVideoWatchTime", d.lastVideoWatchTime) ||
      !Int64Member(g, *root, "lastDailySignin", d.lastDailySignin) ||
      !Int64Member(g, *root, "consecutiveSigninDays", d.consecutiveSigninDays) ||
      !Int32Member(g, *root, "availableVideos", d.availableVideos) || !Int32Member(g, *root, "money", d.money) ||
      !Int32Member(g, *root, "xp", d.xp) || !Int32Member(g, *root, "upgradeXp", d.upgradeXp) ||
      !Int32Member(g, *root, "xpLevel", d.xpLevel) || !IntList(g, *root, "perksUnlocked", d.perksUnlocked))
    return false;
  if (const Value* w = FindMember(g, *root, "weaponsUnlocked"); w && !w->isNull()) {
    const Object* dict = g.Deref(*w);
    engine::serial::DictionaryContents contents;
    if (!dict || !NetCollectionReader::ReadDictionary(g, *dict, contents, nullptr)) return false;
    for (const auto& [k, v] : contents.pairs) {
      if (!k.isInteger()) return false;
      ShopWeapon weapon;
      // A null value keeps the default weapon under its key; a non-null one that cannot be read
      // fails the record.
      if (!v.isNull() && !ReadWeapon(g, v, weapon)) return false;
      d.weaponsUnlocked.emplace_back(static_cast<std::int32_t>(k.AsInteger()), std::move(weapon));
    }
  }
  // Handed over only once the reads have succeeded, so a failed call leaves out empty.
  out = std::move(d);
  return true;
}

std::optional<LegacySaveData> LegacyBinaryPlayerSave::LoadData(const std::string& folder) {
  engine::Log::Info(folder);
  // kFileName brings its own leading slash.
  const std::string path = folder + kFileName;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  NrbfGraph g;
  std::string error;
  std::optional<LegacySaveData> record;
  if (!engine::serial::NrbfReader::ReadFile(path, g, &error) || !FromGraph(g, record)) {
    engine::Log::Warning("cannot read the old save " + path + (error.empty() ? "" : ": " + error));
    // Unlike the absent file above, this yields a record, so Migrate goes on to copy its default
    // values into the prefs.
    return LegacySaveData{};
  }
  return record;
}

}  // namespace game

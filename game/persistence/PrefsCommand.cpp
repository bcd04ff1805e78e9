/*
 * Carries out one show, set or remove action on a player data folder, using a small world of its
 * own that holds nothing but the store. Run resolves and checks the folder, lets the store load,
 * reports how that went, and then prints the record as JSON or passes on to Change. The result is
 * an exit code: 0 for success, 1 when files exist but none could be read, 2 for a bad argument, an
 * unusable folder or a change that did not reach the save file.
 */
#include "game/persistence/PrefsCommand.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/persistence/DataFolder.h"
#include "game/persistence/MyPlayerPrefs.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// The shortest text that reads back as the same float, as a JSON number.
Json FloatJson(float f) {
  // JSON has no notation for NaN or infinity, so these are shown as null.
  if (!std::isfinite(f)) return nullptr;
  char buf[32];
  // Converting 0.1f straight to double would print 0.10000000149011612; going through the shortest
  // text "0.1" prints 0.1. to_chars adds no terminator, hence the string is built up to res.ptr.
  auto res = std::to_chars(buf, buf + sizeof(buf), f);
  return std::stod(std::string(buf, res.ptr));
}

// The ordered JSON type keeps insertion order, so keys appear in the order the dictionary yields
// them.
template <class V, class F>
Json DictJson(const PrefsDictionary<V>& d, F value) {
  Json j = Json::object();
  d.ForEach([&](const std::string& k, const V& v) { j[k] = value(v); });
  return j;
}

template <class T, class F>
Json ListJson(const std::vector<T>& items, F value) {
  Json j = Json::array();
  for (const T& x : items) j.push_back(value(x));
  return j;
}

std::optional<PrefsKind> ParseKind(const std::string& s) {
  if (s == "int") return PrefsKind::Int;
  if (s == "float") return PrefsKind::Float;
  if (s == "string") return PrefsKind::String;
  if (s == "intlist") return PrefsKind::IntList;
  if (s == "floatlist") return PrefsKind::FloatList;
  if (s == "stringlist") return PrefsKind::StringList;
  return std::nullopt;
}

// The whole text must be a number: "12x" stops before the x and is refused, as are " 12", "+12"
// and "2147483648". v has no value until the checks have passed.
std::optional<std::int32_t> ParseInt(const std::string& s) {
  std::int32_t v;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

// from_chars also reads "inf" and "nan", so the finite test is needed to keep them out of the
// store.
std::optional<float> ParseFloat(const std::string& s) {
  float v;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || s.empty() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A good save file logs nothing. A missing save file with a good backup logs only that the backup
// is used, since there is no read error to tell.
void ReportLoad(const PrefsLoadResult& r, const std::string& folder) {
  using Source = PrefsLoadResult::Source;
  if (r.saveFileFound && r.source != Source::SaveFile)
    engine::Log::Warning("prefs: the save file in " + folder + " is unreadable (" + r.saveFileError + ")");
  if (r.source == Source::Backup) {
    engine::Log::Warning("prefs: using the backup file instead");
  } else if (r.nothingReadable()) {
    if (r.backupFound) engine::Log::Error("prefs: the backup file is unreadable too (" + r.backupError + ")");
    else engine::Log::Error("prefs: there is no backup file");
    engine::Log::Error("prefs: nothing could be read; showing an empty record");
  } else if (r.source == Source::Empty) {
    engine::Log::Info("prefs: no player data in " + folder + " yet");
  }
}

// Remove works on all six kinds, set only on int, float and string, because a list cannot be given
// as one value.
int Change(const PrefsCommandArgs& args, MyPlayerPrefs& prefs) {
  const auto kind = ParseKind(args.kind);
  const bool setKind = kind && (*kind == PrefsKind::Int || *kind == PrefsKind::Float || *kind == PrefsKind::String);
  if (!kind || (args.action == PrefsCommandArgs::Action::Set && !setKind)) {
    engine::Log::Error("prefs: unknown kind \"" + args.kind + "\"");
    return 2;
  }
  if (args.action == PrefsCommandArgs::Action::Remove) {
    // An absent key is a warning and still counts as success, since the store already is as asked.
    if (!prefs.DeleteKey(*kind, args.key, true)) {
      engine::Log::Warning("prefs: no " + args.kind + " key \"" + args.key + "\"");
      return 0;
    }
    // DeleteKey answers whether the key was there, not whether the save worked, so the dirty flag
    // decides the exit code. A failure of the backup alone still gives 0.
    return prefs.unsavedChanges() ? 2 : 0;
  }
  switch (*kind) {
    case PrefsKind::Int: {
      const auto v = ParseInt(args.value);
      if (!v) {
        engine::Log::Error("prefs: \"" + args.value + "\" is not a 32-bit integer");
        return 2;
      }
      prefs.SetInt(args.key, *v, true);
      break;
    }
    case PrefsKind::Float: {
      const auto v = ParseFloat(args.value);
      if (!v) {
        engine::Log::Error("prefs: \"" + args.value + "\" is not a finite number");
        return 2;
      }
      prefs.SetFloat(args.key, *v, true);
      break;
    }
    // Only String can arrive here, because the list kinds were turned away above.
    default:
      prefs.SetString(args.key, args.value, true);
      break;
  }
  return prefs.unsavedChanges() ? 2 : 0;
}

}  // namespace

Json PrefsCommand::ToJson(const PlayerPrefsData& d) {
  auto id = [](const auto& v) { return Json(v); };
  Json j = Json::object();
  j["intDict"] = DictJson(d.intDict, id);
  j["floatDict"] = DictJson(d.floatDict, FloatJson);
  j["stringDict"] = DictJson(d.stringDict, id);
  j["intListDict"] = DictJson(d.intListDict, [&](const auto& l) { return ListJson(l, id); });
  j["floatListDict"] = DictJson(d.floatListDict, [&](const auto& l) { return ListJson(l, FloatJson); });
  j["stringListDict"] = DictJson(d.stringListDict, [&](const auto& l) { return ListJson(l, id); });
  return j;
}

int PrefsCommand::Run(const PrefsCommandArgs& args, const engine::Settings* settings, std::ostream& out) {
  const std::string folder = DataFolder::Resolve(args.dataDir, settings);
  // Showing writes nothing, so it only checks that the folder could be used.
  std::string folderError;
  if (!DataFolder::Check(folder, args.action != PrefsCommandArgs::Action::Show, &folderError)) {
    engine::Log::Error("prefs: " + folderError);
    return 2;
  }
  engine::World world({.name = "prefs"});
  MyPlayerPrefs* prefs = nullptr;
  {
    // Both fields are set inside the scope, and the load result is read only after it closes,
    // because OnCreate needs the folder and the read-only flag before it loads.
    engine::World::CreationScope scope(world);
    prefs = &world.CreateObject("MyPlayerPrefs").AddComponent<MyPlayerPrefs>();
    prefs->dataFolder = folder;
    prefs->readOnly = args.action == PrefsCommandArgs::Action::Show;  // showing never writes
  }
  const PrefsLoadResult& load = prefs->loadResult();
  ReportLoad(load, folder);
  if (args.action == PrefsCommandArgs::Action::Show) {
    // By default dump throws on text that is not valid UTF-8; the replace handler prints a
    // substitute character, so a damaged string cannot stop the listing.
    out << ToJson(prefs->GetData()).dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
    // The empty record is printed even when nothing was readable, so a caller must use the exit
    // code to tell that from a new folder.
    return load.nothingReadable() ? 1 : 0;
  }
  if (load.nothingReadable()) {
    // Rewriting now would replace files that might still be recovered by hand.
    engine::Log::Error("prefs: nothing changed; move the unreadable files away to start a new store");
    return 1;
  }
  return Change(args, *prefs);
}

}  // namespace game

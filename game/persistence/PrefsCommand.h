#pragma once
// `tarnova prefs`: shows the store as JSON, or sets or removes one key
// through the store (so both files are written as the game writes them).
// Messages go to the log (standard error); only the JSON goes to `out`.
#include <ostream>
#include <string>

#include "engine/core/Json.h"
#include "game/persistence/PlayerPrefsData.h"

namespace engine {
class Settings;
}

namespace game {

struct PrefsCommandArgs {
  enum class Action { Show, Set, Remove };
  Action action = Action::Show;
  std::string dataDir;  // --data-dir; empty: the "data.dir" setting, then the user folder
  std::string kind;     // set: int|float|string; remove: also intlist|floatlist|stringlist
  std::string key;
  std::string value;
};

class PrefsCommand {
 public:
  // Exit codes: 0 done, 1 the store's files exist but none could be read,
  // 2 a bad argument (a data folder that is not a folder or cannot be made
  // counts as one) or a failed write.
  static int Run(const PrefsCommandArgs& args, const engine::Settings* settings, std::ostream& out);
  // The six dictionaries under their record names, entries in store order.
  static nlohmann::ordered_json ToJson(const PlayerPrefsData& data);
};

}  // namespace game

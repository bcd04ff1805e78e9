#pragma once
// Where the player's data files live: the per-user data folder
// ($XDG_DATA_HOME/tarnova, else ~/.local/share/tarnova), unless the
// "data.dir" setting or a --data-dir option names another.
#include <string>

namespace engine {
class Settings;
}

namespace game {

class DataFolder {
 public:
  // The first of: the command-line folder, the "data.dir" setting, the user default.
  static std::string Resolve(const std::string& commandLine, const engine::Settings* settings);
  static std::string UserDefault();
  // Whether folder can hold the data files: it is a folder, or it does not
  // exist yet and can be made (create: it is made now; otherwise nothing is
  // written and the nearest existing parent must be a folder). False with
  // *error saying why.
  static bool Check(const std::string& folder, bool create, std::string* error);
};

}  // namespace game

#pragma once
// Loads the game's content the way a match does and prints what it found:
// the layer table, the maps, the templates and the gun ids.
#include <ostream>
#include <string>

namespace server {

// Returns false (with the fault on the log) when any content file is faulty.
bool PrintContentReport(const std::string& contentDir, std::ostream& out);

}  // namespace server

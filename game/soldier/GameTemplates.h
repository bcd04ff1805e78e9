#pragma once
// The game's templates (content/templates, every component type of
// RegisterGameComponents). A program installs the library of its content
// folder into each world it makes; code that instantiates a template takes
// the world's library, or, in a world without one (a bare unit test), the
// library of the default folder. Each folder is loaded and checked once per
// process: templates are read-only once loaded, so worlds share them.
#include <string>

#include "engine/content/ContentError.h"
#include "engine/content/TemplateLibrary.h"
#include "engine/core/World.h"

namespace game {

class GameTemplates {
 public:
  static constexpr const char* kDefaultContentDir = "content";

  // The library of contentDir + "/templates", or nullptr with *error set
  // (the file, object and field of the fault). A failed folder stays failed.
  static engine::content::TemplateLibrary* Load(const std::string& contentDir, engine::content::ContentError* error);
  // Loads the folder's library and makes it the world's.
  static bool Install(engine::World& world, const std::string& contentDir, std::string* error);
  // The world's library, else the default folder's. A content fault throws
  // std::runtime_error with the fault's message: nothing can be built from it.
  static const engine::content::TemplateLibrary& For(engine::World& world);
};

}  // namespace game

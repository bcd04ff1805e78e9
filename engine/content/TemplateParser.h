#pragma once
// Reads one template file into a Template (structure only; component fields
// are checked by TemplateLibrary once every type and template is known).
//
// {"name": "Grenade",                      (default: the file's stem)
//  "root": {"name": "Grenade", "tag": "Untagged", "layer": "Default",
//           "active": true, "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1],
//           "components": [{"type": "Rigidbody", "enabled": true, "mass": 1}],
//           "children": [{...}, {"template": "GunModel", "name": "Gun"}]}}
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/ContentError.h"
#include "engine/content/Template.h"

namespace engine::content {

class TemplateParser {
 public:
  static std::optional<Template> Parse(std::string_view text, const std::string& file,
                                       const std::string& defaultName, ContentError* error);
};

}  // namespace engine::content

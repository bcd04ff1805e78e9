#pragma once
// A parsed template: a tree of object descriptions. The author fields of each
// component stay as JSON until the template is instantiated.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

namespace engine::content {

struct ComponentDesc {
  std::string type;
  bool enabled = true;
  const nlohmann::json* fields = nullptr;  // the component's JSON object (owned by the Template)
};

struct TemplateNode {
  // For a nested instance ("template": name) the optional values override the
  // nested template's root; unset ones keep it.
  std::string templateName;
  std::optional<std::string> name, tag, layer;
  std::optional<bool> active;
  std::optional<Vec3> position, rotation, scale;
  std::vector<ComponentDesc> components;
  std::vector<TemplateNode> children;
  std::string path;  // path from the template's root, for messages ("" = root)
};

struct Template {
  std::string name;
  std::string file;
  std::shared_ptr<const nlohmann::json> document;  // keeps ComponentDesc::fields alive
  TemplateNode root;
};

}  // namespace engine::content

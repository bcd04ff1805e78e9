/*
 * Turns a template file's JSON text into a Template, or into a single error that names the object
 * and field. Parse handles the outer object and hands "root" to Parser::Node, which fills one node
 * and calls itself for each child. Helpers record a fault and return nothing instead of throwing,
 * so Node looks at the shared error before going deeper. Component fields are not interpreted:
 * each description points to its JSON object, which the finished Template keeps alive.
 */
#include "engine/content/TemplateParser.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Layers.h"

namespace engine::content {
namespace {

using nlohmann::json;

// Bounds Node's recursion. The root has depth 0, so a child at depth 64 is accepted and one at 65
// is refused.
constexpr int kMaxDepth = 64;

class Parser {
 public:
  Parser(std::string file) : file_(std::move(file)) {}
  std::optional<ContentError> error;

  // Keeps only the first fault. Later calls are harmless, so Node can read on after a helper has
  // failed without hiding the real cause.
  void Fail(const std::string& object, const std::string& field, const std::string& message) {
    if (!error) error = ContentError{file_, object, field, message};
  }

  // Every component within [-limit, limit].
  std::optional<Vec3> Vector(const json& node, const char* field, const std::string& path, double limit) {
    // An absent field and a faulty one both return nullopt; only the recorded error tells them
    // apart.
    auto it = node.find(field);
    if (it == node.end()) return std::nullopt;
    if (!it->is_array() || it->size() != 3) {
      Fail(path, field, "expected [x, y, z] numbers");
      return std::nullopt;
    }
    Vec3 v(0);
    for (int i = 0; i < 3; ++i) {
      const json& e = (*it)[static_cast<size_t>(i)];
      // The type is tested first because get<double>() throws on a value that is not a number.
      if (!e.is_number() || !std::isfinite(e.get<double>())) {
        Fail(path, field, "expected [x, y, z] numbers");
        return std::nullopt;
      }
      // The limit itself is allowed: with 10000, both 10000 and -10000 pass and 10000.5 fails.
      if (std::abs(e.get<double>()) > limit) {
        Fail(path, field, RangeMessage(-limit, limit));
        return std::nullopt;
      }
      v[i] = e.get<float>();
    }
    return v;
  }

  std::optional<std::string> Text(const json& node, const char* field, const std::string& path) {
    auto it = node.find(field);
    if (it == node.end()) return std::nullopt;
    if (!it->is_string()) {
      Fail(path, field, "expected a text");
      return std::nullopt;
    }
    return it->get<std::string>();
  }

  void Node(const json& j, TemplateNode& node, const std::string& parentPath, int depth) {
    if (error) return;
    if (!j.is_object()) return Fail(parentPath, "children", "expected a list of objects");
    if (depth > kMaxDepth) return Fail(parentPath, "children", "objects nest too deeply");
    // The node has no path of its own yet, so faults in these two fields are reported under the
    // parent.
    node.name = Text(j, "name", parentPath);
    node.templateName = Text(j, "template", parentPath).value_or("");
    if (!node.name && node.templateName.empty()) return Fail(parentPath, "name", "missing");
    const std::string label = node.name.value_or(node.templateName);
    // A child "Gun" under the root "Grenade" gets the path "Grenade/Gun". Message paths thus begin
    // with the root's name, while reference paths begin below the root.
    node.path = parentPath.empty() ? label : parentPath + "/" + label;
    const std::string& path = node.path;
    for (auto it = j.begin(); it != j.end(); ++it) {
      static const char* kKnown[] = {"name", "template", "tag", "layer", "active", "position",
                                     "rotation", "scale", "components", "children"};
      bool known = false;
      for (const char* k : kKnown) known = known || it.key() == k;
      // A misspelt key is reported instead of being silently ignored.
      if (!known) return Fail(path, it.key(), "unknown field");
    }
    node.tag = Text(j, "tag", path);
    node.layer = Text(j, "layer", path);
    if (node.layer && Layers::Index(*node.layer) < 0) return Fail(path, "layer", "unknown layer '" + *node.layer + "'");
    if (auto it = j.find("active"); it != j.end()) {
      if (!it->is_boolean()) return Fail(path, "active", "expected true or false");
      node.active = it->get<bool>();
    }
    // Positions within 10000 m, rotations within ten turns (degrees), scales within 1000.
    node.position = Vector(j, "position", path, 10000);
    node.rotation = Vector(j, "rotation", path, 3600);
    node.scale = Vector(j, "scale", path, 1000);
    if (auto it = j.find("components"); it != j.end()) {
      if (!it->is_array()) return Fail(path, "components", "expected a list of components");
      for (const json& c : *it) {
        // The order of these tests matters: looking up a missing key with [] on a const JSON
        // object is not allowed.
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          return Fail(path, "components", "every component needs a \"type\" text");
        ComponentDesc desc;
        desc.type = c["type"].get<std::string>();
        if (auto e = c.find("enabled"); e != c.end()) {
          if (!e->is_boolean()) return Fail(path, desc.type + ".enabled", "expected true or false");
          desc.enabled = e->get<bool>();
        }
        // Points into the parsed document, so that document must be neither changed nor freed
        // while the description is in use.
        desc.fields = &c;
        node.components.push_back(desc);
      }
    }
    if (auto it = j.find("children"); it != j.end()) {
      if (!it->is_array()) return Fail(path, "children", "expected a list of objects");
      // Sized once up front, so each child is filled in place and the list does not move during
      // the recursion.
      node.children.resize(it->size());
      for (size_t i = 0; i < it->size() && !error; ++i) Node((*it)[i], node.children[i], path, depth + 1);
    }
  }

 private:
  std::string file_;
};

}  // namespace

std::optional<Template> TemplateParser::Parse(std::string_view text, const std::string& file,
                                              const std::string& defaultName, ContentError* error) {
  // With exceptions switched off, malformed text gives a discarded value, which is tested below.
  auto doc = std::make_shared<json>(json::parse(text, nullptr, false));
  auto fail = [&](const std::string& field, const std::string& message) {
    if (error) *error = ContentError{file, "", field, message};
    return std::nullopt;
  };
  if (doc->is_discarded() || !doc->is_object()) return fail("", "not a JSON object");
  for (auto it = doc->begin(); it != doc->end(); ++it)
    if (it.key() != "name" && it.key() != "root") return fail(it.key(), "unknown field");
  Template t;
  t.file = file;
  t.name = defaultName;
  if (auto it = doc->find("name"); it != doc->end()) {
    // An empty name is refused because TemplateRef and templateName both use an empty string to
    // mean no template.
    if (!it->is_string() || it->get<std::string>().empty()) return fail("name", "expected a template name");
    t.name = it->get<std::string>();
  }
  auto root = doc->find("root");
  if (root == doc->end()) return fail("root", "missing");
  Parser p(file);
  p.Node(*root, t.root, "", 0);
  if (p.error) {
    if (error) *error = *p.error;
    return std::nullopt;
  }
  // Shares ownership of the JSON; without this, every ComponentDesc::fields would dangle once
  // Parse returns.
  t.document = doc;
  return t;
}

}  // namespace engine::content

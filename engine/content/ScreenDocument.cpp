/*
 * Filters a screen document so that only nodes that pass the checks remain. Check tests the
 * screen's own numbers, where a fault refuses the whole document, then passes each child to
 * CheckNode, which goes down recursively and returns a copy with the failed descendants left out.
 * NumericFault serves both levels with a different range table. A refused node is logged with its
 * path, and its siblings carry on.
 */
#include "engine/content/ScreenDocument.h"

#include <string>
#include <string_view>

#include "engine/content/ContentError.h"
#include "engine/core/Log.h"

namespace engine::content {
namespace {

using nlohmann::json;

struct Range {
  const char* field;
  double min, max;
  int components;  // 1: a number; 2: a pair of numbers
};

constexpr double kMillion = 1e6;
constexpr double kMaxLength = 100000;
// Applied to every node whatever its type, so a single-number field listed here has to be numeric
// in all widgets that use the name.
constexpr Range kNodeRanges[] = {
    {"fontSize", 1, 500, 1},          {"lineSpacing", 0, 10, 1},          {"fillAmount", 0, 1, 1},
    {"min", -kMillion, kMillion, 1},  {"max", -kMillion, kMillion, 1},    {"value", -kMillion, kMillion, 1},
    {"characterLimit", 0, kMaxLength, 1}, {"contentHeight", 0, kMaxLength, 1},
    {"pos", -kMaxLength, kMaxLength, 2},  {"size", -kMaxLength, kMaxLength, 2},
    {"anchorMin", 0, 1, 2},           {"anchorMax", 0, 1, 2},             {"pivot", -10, 10, 2},
};
constexpr Range kScreenRanges[] = {{"referenceResolution", 1, 16384, 2}, {"match", 0, 1, 1}};

// A node whose type is not listed is dropped with its children, so a new widget type has to be
// added here too.
constexpr std::string_view kTypes[] = {"empty", "panel",    "image", "rawimage", "text",  "button",
                                       "toggle", "slider", "dropdown", "input", "scroll"};

std::string Str(const json& j, const char* key, const std::string& fallback) {
  // A value of the wrong kind counts as absent: a type of 5 reads as "empty" and passes.
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Why the object's numeric fields cannot be used, or "" when they can. A pair
// of the wrong shape is the builder's to warn about; numbers out of range are not.
std::string NumericFault(const json& j, const Range* begin, const Range* end) {
  for (const Range* r = begin; r != end; ++r) {
    auto it = j.find(r->field);
    if (it == j.end()) continue;
    if (r->components == 1 && !it->is_number()) return std::string("field '") + r->field + "': expected a number";
    if (r->components == 2 && !(it->is_array() && it->size() == 2)) continue;
    // Wrapping a single number in an array lets one loop test both shapes.
    for (const json& v : r->components == 1 ? json::array({*it}) : *it) {
      if (!v.is_number()) continue;
      const double d = v.get<double>();
      // The negated form also refuses NaN, for which both comparisons are false.
      if (!(d >= r->min && d <= r->max)) return std::string("field '") + r->field + "': " + RangeMessage(r->min, r->max);
    }
  }
  // Missing ends count as 0 and 1, so a slider with only min = 2 fails. For nodes the loop above
  // has already made sure that both are numbers, without which value() would throw.
  if (Str(j, "type", "") == "slider" && j.value("min", 0.0) > j.value("max", 1.0))
    return "field 'min': must not be above max";
  return "";
}

bool IsKnownType(const std::string& type) {
  for (std::string_view t : kTypes)
    if (type == t) return true;
  return false;
}

// The node with its buildable children, or nullopt (logged) when it cannot be built.
std::optional<json> CheckNode(const json& j, const std::string& where, int depth) {
  auto fail = [&](const std::string& why) {
    Log::Error("screen " + where + ": " + why);
    return std::nullopt;
  };
  if (!j.is_object()) return fail("a node must be an object");
  // The screen's own children start at depth 1, so 32 levels pass and the 33rd is refused, which
  // also bounds the recursion.
  if (depth > ScreenDocument::kMaxDepth) return fail("nested too deeply");
  const std::string type = Str(j, "type", "empty");
  if (!IsKnownType(type)) return fail("unknown type '" + type + "'");
  if (const std::string fault = NumericFault(j, std::begin(kNodeRanges), std::end(kNodeRanges)); !fault.empty())
    return fail(fault);
  json node = j;
  if (auto it = j.find("children"); it != j.end()) {
    if (!it->is_array()) return fail("children must be a list");
    json children = json::array();
    for (const json& c : *it) {
      const std::string name = c.is_object() ? Str(c, "name", "?") : "?";
      // A child that fails has logged its own reason and is merely skipped; this node still
      // stands.
      if (auto checked = CheckNode(c, where + "/" + name, depth + 1)) children.push_back(std::move(*checked));
    }
    node["children"] = std::move(children);
  }
  return node;
}

}  // namespace

std::optional<json> ScreenDocument::Check(const json& screen) {
  if (!screen.is_object()) {
    Log::Error("screen: the document must be an object");
    return std::nullopt;
  }
  const std::string name = Str(screen, "name", "Screen");
  if (const std::string fault = NumericFault(screen, std::begin(kScreenRanges), std::end(kScreenRanges));
      !fault.empty()) {
    Log::Error("screen " + name + ": " + fault);
    return std::nullopt;
  }
  json out = screen;
  if (auto it = screen.find("children"); it != screen.end() && it->is_array()) {
    json children = json::array();
    for (const json& c : *it) {
      const std::string child = c.is_object() ? Str(c, "name", "?") : "?";
      if (auto checked = CheckNode(c, name + "/" + child, 1)) children.push_back(std::move(*checked));
    }
    out["children"] = std::move(children);
  }
  return out;
}

}  // namespace engine::content

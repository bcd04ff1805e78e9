/*
 * Writes one capsule per terrain tree into a map's JSON by editing its text, so that the other
 * keys keep their layout. Extract builds the capsules from a parsed map; BakeFile cuts the old
 * list, appends the new one, checks the result both as JSON and as a map, and replaces the file
 * last. A failed check therefore leaves the map file untouched.
 */
#include "engine/content/ExtractTreeCollidersFromTerrain.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/content/MapLoader.h"

namespace engine::content {

namespace {

// Both written and searched for as exact text, so changing its spacing would hide lists baked
// earlier.
constexpr const char* kKey = "\"treeColliders\": [";

// Keeps three decimals and trims them: 1.500 gives 1.5, 10.000 gives 10 since trimming zeros stops
// at the point, and -0.0001 gives 0, not -0.
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

void WriteVector(std::ostream& out, const Vec3& v) {
  out << '[' << Number(v.x) << ", " << Number(v.y) << ", " << Number(v.z) << ']';
}

// The key and its list, one capsule a line, as the map files are written.
std::string ListText(const std::vector<TreeCollider>& colliders) {
  std::ostringstream out;
  out << "  " << kKey;
  if (!colliders.empty()) out << '\n';
  for (size_t i = 0; i < colliders.size(); ++i) {
    const TreeCollider& c = colliders[i];
    // Dumping through JSON adds the quotes and escapes the name.
    out << "    {\"name\": " << nlohmann::json(c.name).dump() << ", \"position\": ";
    WriteVector(out, c.position);
    out << ", \"scale\": ";
    WriteVector(out, c.scale);
    out << ", \"radius\": " << Number(c.radius) << ", \"height\": " << Number(c.height) << '}'
        << (i + 1 < colliders.size() ? ",\n" : "\n");
  }
  out << (colliders.empty() ? "]" : "  ]");
  return out.str();
}

}  // namespace

std::vector<TreeCollider> ExtractTreeCollidersFromTerrain::Extract(const MapDefinition& map) {
  std::vector<TreeCollider> out;
  const auto& protos = map.terrain.treePrototypes;
  for (size_t p = 0; p < protos.size(); ++p) {
    int j = 0;
    for (const TerrainTree& t : map.terrain.trees) {
      // A tree whose index matches no prototype gets no capsule.
      if (t.prototypeIndex != static_cast<int>(p)) continue;
      TreeCollider c;
      c.name = protos[p].templateName + std::to_string(j++);
      c.position = map.terrain.TreeWorldPosition(t);
      c.radius = protos[p].radius;
      c.height = protos[p].height;
      out.push_back(c);
    }
  }
  return out;
}

bool ExtractTreeCollidersFromTerrain::BakeFile(const std::string& path, int* count, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  // Binary mode keeps the line endings of the text that is copied back.
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (!in) return fail("cannot be read");
  std::string text = buffer.str();
  ContentError e;
  const std::string dir = std::filesystem::path(path).parent_path().string();
  const std::optional<MapDefinition> map = MapLoader::Parse(text, path, dir, &e);
  if (!map) return fail(e.ToString());
  const std::vector<TreeCollider> colliders = Extract(*map);

  // Drop the previous run's list (always the last key), then end the file
  // with the new one.
  const size_t close = text.find_last_of('}');
  if (close == std::string::npos) return fail("is not a JSON object");
  std::string head = text.substr(0, close);
  if (const size_t old = head.rfind(kKey); old != std::string::npos) {
    // Erasing from this comma to the end drops the list with its separator. Anything but white
    // space between comma and key means that the match is not a plain key following another.
    const size_t comma = head.find_last_of(',', old);
    if (comma == std::string::npos || head.find_first_not_of(" \t\r\n", comma + 1) != old)
      return fail("\"treeColliders\" must be the file's last key");
    head.erase(comma);
  }
  while (!head.empty() && (head.back() == '\n' || head.back() == ' ' || head.back() == '\r' || head.back() == '\t'))
    head.pop_back();
  // An object left with no keys takes no comma before the list.
  const bool emptyObject = !head.empty() && head.back() == '{';
  std::ostringstream joined;
  joined << head << (emptyObject ? "\n" : ",\n") << ListText(colliders) << "\n}\n";
  const std::string result = joined.str();
  // Everything but the capsules must have stayed as it was.
  nlohmann::json before = nlohmann::json::parse(text, nullptr, false);
  nlohmann::json after = nlohmann::json::parse(result, nullptr, false);
  if (before.is_object()) before.erase("treeColliders");
  if (after.is_object()) after.erase("treeColliders");
  // The cut above would also take keys standing after the old list; comparing both documents
  // without the capsules catches that.
  if (before != after) return fail("\"treeColliders\" must be the file's last key");
  ContentError check;
  if (!MapLoader::Parse(result, path, dir, &check)) return fail("the baked file would not load: " + check.ToString());

  // The temporary file lies beside the map so that the rename stays within one folder; the block
  // below closes it before the rename.
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << result;
    if (!out.flush()) return fail("cannot be written");
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return fail("cannot be replaced");
  }
  if (count) *count = static_cast<int>(colliders.size());
  return true;
}

}  // namespace engine::content

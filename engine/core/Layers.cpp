/*
 * Keeps one process-wide table of 32 layer names and, for each layer, a mask of the layers it
 * collides with. Lookups read that table, while LoadJson fills a separate one and installs it only
 * after the whole text has passed its checks. The matrix is kept symmetric, so the order of two
 * layers never matters.
 */
#include "engine/core/Layers.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

struct LayerTable {
  std::array<std::string, Layers::kCount> names;
  std::array<LayerMask, Layers::kCount> collides;
  LayerTable() { Reset(); }
  void Reset() {
    names = {};
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    names[6] = "DeadBody";
    names[7] = "Players";
    names[8] = "Vehicles";
    names[9] = "FirstPerson";
    names[10] = "Weapons";
    names[11] = "PlayerSensor";
    names[12] = "MinimapIcon";
    collides.fill(Layers::kAll);
  }
};

LayerTable& Table() {
  static LayerTable table;
  return table;
}

// Name returns a reference, so an index out of range needs a string that outlives the call.
const std::string kEmpty;

}  // namespace

int Layers::Index(std::string_view name) {
  const auto& t = Table();
  for (int i = 0; i < kCount; ++i) {
    // Unnamed slots are skipped, so an empty name gives -1 and not the first unused index, which
    // is 3 in the defaults.
    if (!t.names[i].empty() && t.names[i] == name) return i;
  }
  return -1;
}

const std::string& Layers::Name(int index) {
  if (index < 0 || index >= kCount) return kEmpty;
  return Table().names[index];
}

LayerMask Layers::Mask(std::initializer_list<std::string_view> names) {
  LayerMask m = 0;
  // An unknown name gives -1, for which Bit returns 0, so it adds nothing. With the defaults,
  // "Default" and "UI" give 1 | 32 = 33.
  for (auto n : names) m |= Bit(Index(n));
  return m;
}

bool Layers::Collide(int a, int b) {
  if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
  return (Table().collides[a] & Bit(b)) != 0;
}

void Layers::SetCollide(int a, int b, bool collide) {
  if (a < 0 || a >= kCount || b < 0 || b >= kCount) return;
  auto& c = Table().collides;
  if (collide) {
    // Both rows change together because Collide reads only the row of its first argument.
    c[a] |= Bit(b);
    c[b] |= Bit(a);
  } else {
    c[a] &= ~Bit(b);
    c[b] &= ~Bit(a);
  }
}

// {"layers": {"Default": 0, ...}, "ignore": [["Players", "DeadBody"], ...]}
bool Layers::LoadJson(std::string_view text, std::string* error) {
  // The last argument turns exceptions off: malformed text comes back as a discarded value, tested
  // below.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (j.is_discarded() || !j.is_object()) return fail("layer table is not a JSON object");
  if (!j.contains("layers") || !j["layers"].is_object()) return fail("layer table has no \"layers\" object");
  LayerTable next;
  // The constructor filled in the default names; they are wiped so that only names from the text
  // remain.
  next.names = {};
  next.collides.fill(kAll);
  for (auto& [name, idx] : j["layers"].items()) {
    if (!idx.is_number_integer() || idx.get<int>() < 0 || idx.get<int>() >= kCount)
      return fail("layer \"" + name + "\" needs an index from 0 to 31");
    next.names[idx.get<int>()] = name;
  }
  auto find = [&](const std::string& n) {
    for (int i = 0; i < kCount; ++i)
      if (next.names[i] == n) return i;
    return -1;
  };
  if (j.contains("ignore")) {
    if (!j["ignore"].is_array()) return fail("\"ignore\" must be a list of layer name pairs");
    for (auto& pair : j["ignore"]) {
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
        return fail("\"ignore\" entries are pairs of layer names");
      int a = find(pair[0].get<std::string>());
      int b = find(pair[1].get<std::string>());
      if (a < 0 || b < 0) return fail("\"ignore\" names an unknown layer");
      // With Players at 7 and DeadBody at 6, row 7 loses bit 6 and row 6 loses bit 7. Naming one
      // layer twice stops it colliding with itself.
      next.collides[a] &= ~Bit(b);
      next.collides[b] &= ~Bit(a);
    }
  }
  // Every failure returns before this point, so a refused text leaves the current table as it was.
  Table() = next;
  return true;
}

void Layers::ResetToDefaults() { Table().Reset(); }

}  // namespace engine

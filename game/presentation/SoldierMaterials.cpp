/*
 * Turns the JSON text of the soldiers' materials into a checked SoldierMaterials and answers
 * lookups on it. Parse sends each entry through Read, which checks the colour with ParseColour,
 * and the first fault held by the shared field reader ends in an empty result. A parsed object
 * therefore has at least one team material, which ForTeam depends on.
 */
#include "game/presentation/SoldierMaterials.h"

#include <cctype>
#include <cstdlib>

#include "engine/content/FieldReader.h"
#include "engine/core/Json.h"

namespace game {
namespace {

bool ParseColour(const std::string& text, engine::Vec3* out) {
  if (text.size() != 7 || text[0] != '#') return false;
  for (size_t i = 1; i < 7; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  // The digits split into three bytes: "#FF8000" gives 255, 128 and 0, which become 1, about 0.5
  // and 0.
  const long v = std::strtol(text.c_str() + 1, nullptr, 16);
  *out = engine::Vec3(static_cast<float>((v >> 16) & 0xFF), static_cast<float>((v >> 8) & 0xFF),
                      static_cast<float>(v & 0xFF)) /
         255.0f;
  return true;
}

SoldierMaterial Read(engine::content::FieldReader& r) {
  SoldierMaterial m;
  m.name = r.String("name");
  const std::string colour = r.String("colour");
  // Checked only while the reader is still ok, so a missing field keeps its own error instead of a
  // complaint about the colour.
  if (r.ok() && !ParseColour(colour, &m.colour)) r.Fail("colour", "must be \"#\" and six hex digits");
  return m;
}

}  // namespace

std::optional<SoldierMaterials> SoldierMaterials::Parse(const std::string& json, const std::string& file,
                                                        engine::content::ContentError* error) {
  const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (error) *error = {file, "", "", "not a JSON object"};
    return std::nullopt;
  }
  engine::content::FieldReader r(j, file, "");
  SoldierMaterials m;
  for (engine::content::FieldReader& e : r.Objects("teamMaterials")) m.teamMaterials.push_back(Read(e));
  if (r.ok() && m.teamMaterials.empty()) r.Fail("teamMaterials", "needs at least one material");
  if (auto jug = r.Object("juggernaut")) m.juggernaut = Read(*jug);
  if (r.ok()) r.CheckUnread();
  if (!r.ok()) {
    if (error) *error = *r.error();
    return std::nullopt;
  }
  return m;
}

const SoldierMaterial& SoldierMaterials::ForTeam(int team) const {
  // The list must not be empty, or the modulo would divide by zero; Parse ensures that, a
  // default-constructed object does not.
  const int n = static_cast<int>(teamMaterials.size());
  return teamMaterials[static_cast<size_t>(((team % n) + n) % n)];
}

const SoldierMaterial* SoldierMaterials::Find(const std::string& name) const {
  // On equal names the juggernaut's material wins. The pointer refers into this object, so it must
  // not outlive it or a change to the list.
  if (juggernaut.name == name) return &juggernaut;
  for (const SoldierMaterial& m : teamMaterials)
    if (m.name == name) return &m;
  return nullptr;
}

}  // namespace game

#pragma once
// The soldiers' team and juggernaut materials with their colours
// (content/presentation/materials.json): team t wears entry t mod the list's
// length on body slots 1 to 3 and the helmet. Installed per world with the
// templates; the view looks a material's colour up by name.
#include <optional>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/core/MathTypes.h"

namespace game {

struct SoldierMaterial {
  std::string name;
  engine::Vec3 colour{1};  // channels 0..1
};

class SoldierMaterials {
 public:
  static constexpr const char* kFile = "presentation/materials.json";

  std::vector<SoldierMaterial> teamMaterials;
  SoldierMaterial juggernaut;

  // Reads the file's text; faults name the file, the entry and the field.
  static std::optional<SoldierMaterials> Parse(const std::string& json, const std::string& file,
                                               engine::content::ContentError* error);
  // The material of a team number (any integer, negative included).
  const SoldierMaterial& ForTeam(int team) const;
  // A material by name, or nullptr.
  const SoldierMaterial* Find(const std::string& name) const;
};

}  // namespace game

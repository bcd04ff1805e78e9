#pragma once
// The gun catalog: reads every gun template of a folder and builds gun
// objects from them. A gun object is the model root with its Gun component
// and its parts as children:
//   RaycastAnchor, Muzzle, SizeMuzzle, Sights, RedDot, Acog, AcogScope,
//   Suppressor, Scope, Skin<n> (one renderer per offered skin), and the
//   sound objects GunSound, ReloadSound, ReloadBoltSound.
// Parts a gun does not accept are left out, so HasAttachment follows the data.
#include <map>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/core/World.h"
#include "game/weapons/GunDefinition.h"

namespace game {

class Gun;

class GunCatalog {
 public:
  // Reads every *.json of dir, ordered by file name. Fails on the first
  // faulty file or on a gun id that two files use.
  bool LoadFolder(const std::string& dir, engine::content::ContentError* error);
  bool ParseFile(const std::string& text, const std::string& file, engine::content::ContentError* error);

  const std::vector<GunDefinition>& guns() const { return guns_; }
  const GunDefinition* Find(const std::string& gunId) const;

  // A new gun object for a definition, under parent (or a root), created
  // active, with ammunition 0/0.
  static Gun& Create(engine::World& world, const GunDefinition& gun, engine::GameObject* parent = nullptr);
  // One inactive template object per gun, in catalog order, under parent.
  std::vector<Gun*> CreateTemplates(engine::World& world, engine::GameObject* parent) const;

 private:
  std::vector<GunDefinition> guns_;
  std::map<std::string, size_t> index_;
};

}  // namespace game

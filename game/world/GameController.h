#pragma once
// The scene registry: which gun template has a gun id, which map is current
// and where its spawn points are, which material paints a team, and the
// effect templates. One per world, reached through instance(world).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/content/TemplateRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/weapons/GunImages.h"
#include "game/world/MapInfo.h"

namespace game {

class Gun;

class GameController : public engine::Component {
 public:
  engine::Handle<engine::GameObject> spawnpointParent;
  bool isMenu = false;
  std::vector<MapInfo> maps;
  MapInfo map;
  engine::Handle<engine::GameObject> lobbyCamera;
  std::vector<std::string> teamColors;  // material names
  std::vector<Gun*> gunTemplates;       // one per gun id, in catalog order
  std::vector<std::string> bulletHoleSprites;
  GunImages gunImages;
  engine::Handle<engine::GameObject> mainLight;
  engine::content::TemplateRef bulletHoleTemplate;
  engine::content::TemplateRef bulletImpactTemplate;
  engine::content::TemplateRef grenadeTemplate;
  engine::content::TemplateRef grenadeExplosionTemplate;
  engine::content::TemplateRef planeExplosionTemplate;
  engine::content::TemplateRef flashbangTemplate;
  engine::content::TemplateRef flashbangExplosionTemplate;
  std::map<std::string, engine::GameObject*> gunTemplatesById;
  std::map<std::string, Gun*> gunsDict;

  // Makes a new gun instance like a template (the gun catalog sets it).
  using GunFactory = std::function<engine::GameObject*(const Gun& gunTemplate, engine::GameObject* parent)>;
  GunFactory gunFactory;
  // Called after ChangeMap made a map current: the match world swaps what
  // lives beside the scene (the navigation mesh, the sun's direction).
  std::function<void(const MapInfo&)> mapChanged;

  static GameController* instance(engine::World& world);

  void OnCreate() override;
  void OnDestroy() override;

  void ChangeMap(const std::string& mapId);
  // The next map: another map of the current map's size class, chosen
  // uniformly. Returns the current map's id when there is no other.
  std::string FindNewMap();
  // The picture keyed gun id + "_" + skin, or nullptr.
  const std::string* GetGunSpriteFromIdAndSkin(const std::string& id) const;

  // The template of a gun id, or nullptr (with an error line) when the id is
  // not in the catalog.
  Gun* FindGun(const std::string& gunId) const;
  // A new instance of the template of gunId under parent, or nullptr.
  engine::GameObject* InstantiateGun(const std::string& gunId, engine::GameObject* parent) const;

  // The first catalog fault met at creation ("" when none): a duplicate gun
  // id keeps the first template and is reported here.
  const std::string& catalogError() const { return catalogError_; }

  // Builds the two gun indexes in list order. Returns false with a message on
  // the first duplicate id (the first template keeps the id).
  static bool IndexGuns(const std::vector<Gun*>& templates, std::map<std::string, Gun*>& guns,
                        std::map<std::string, engine::GameObject*>& objects, std::string* error);

 private:
  std::string catalogError_;
};

}  // namespace game

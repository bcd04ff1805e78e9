#include "engine/render/tools/MapViewScene.h"

#include <cmath>

#include "engine/content/MapLoader.h"
#include "engine/content/MapSceneBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/map/MapVisuals.h"

namespace engine::render {

std::unique_ptr<MapViewScene> MapViewScene::Load(const std::string& contentDir, const std::string& mapId,
                                                 std::string* error) {
  std::vector<content::MapDefinition> maps;
  content::ContentError ce;
  if (!content::MapLoader::LoadFolder(contentDir + "/maps", &maps, &ce)) {
    if (error) *error = "cannot load maps: " + ce.ToString();
    return nullptr;
  }
  std::unique_ptr<MapViewScene> s(new MapViewScene());
  std::string known;
  for (auto& m : maps) {
    known += (known.empty() ? "" : ", ") + m.id;
    if (m.id == mapId) s->map_ = std::move(m);
  }
  if (s->map_.id.empty()) {
    if (error) *error = "no map with id '" + mapId + "' (known: " + known + ")";
    return nullptr;
  }
  s->world_ = std::make_unique<World>(WorldConfig{"view", 1});
  GameObject& root = content::MapSceneBuilder::Build(*s->world_, s->map_);
  MapVisuals::Build(*s->world_, root, s->map_);
  MapVisuals::ApplyLook(*s->world_, s->map_.look);
  GameObject& cam = s->world_->CreateObject("MainCamera");
  s->camera_ = &cam.AddComponent<Camera>();
  s->camera_->farClip = std::max(1200.0f, s->map_.look.fogEnd * 1.2f);
  s->SetView(std::nullopt, std::nullopt);
  return s;
}

MapViewScene::~MapViewScene() {
  // Renderers (and their meshes) go before the shared soldier meshes.
  world_.reset();
  soldiers_.reset();
}

void MapViewScene::SetView(const std::optional<Vec3>& at, const std::optional<Vec2>& yawPitch) {
  Transform& t = camera_->transform();
  t.SetPosition(at ? *at : map_.lobbyCameraPosition);
  if (yawPitch) t.SetEulerAngles({yawPitch->y, yawPitch->x, 0});
  else if (!at) t.SetEulerAngles(map_.lobbyCameraRotation);
}

int MapViewScene::PlaceSoldiers(int count, std::uint64_t seed) {
  if (count <= 0) return 0;
  if (!soldiers_) soldiers_ = std::make_unique<SoldierModel>();
  // Demonstration colours for the two sides; the game sets its own.
  const MaterialPtr teams[2] = {SoldierModel::TeamMaterial({0.0f, 0.29f, 1.0f}),
                                SoldierModel::TeamMaterial({1.0f, 0.0f, 0.0f})};
  Random random(seed);
  const Transform& cam = camera_->transform();
  Vec3 fwd = cam.forward();
  fwd.y = 0;
  fwd = glm::length(fwd) > 1e-3f ? glm::normalize(fwd) : Vec3(0, 0, 1);
  const Vec3 right{fwd.z, 0, -fwd.x};
  const float halfFov = camera_->fieldOfView * 0.5f * math::kDeg2Rad * 1.5f;
  int placed = 0;
  std::vector<Vec3> taken;
  for (int attempt = 0; attempt < count * 20 && placed < count; ++attempt) {
    const float d = random.UniformFloat(6, 60);
    const float side = random.UniformFloat(-1, 1) * d * std::tan(halfFov) * 0.8f;
    Vec3 p = cam.position() + fwd * d + right * side;
    p.y = map_.TerrainHeight(p.x, p.z);
    if (map_.InsideSolid(p + Vec3(0, 0.9f, 0)) || map_.UnderWater(p + Vec3(0, 0.5f, 0))) continue;
    bool crowded = false;
    for (const Vec3& q : taken) crowded = crowded || glm::distance(p, q) < 1.5f;
    if (crowded) continue;
    taken.push_back(p);
    // Left of the view one side, right the other, turned roughly toward each other.
    const int team = side < 0 ? 0 : 1;
    SoldierParts parts = soldiers_->Build(*world_, nullptr, teams[team], static_cast<GunShape>(random.Index(7)));
    parts.root->transform().SetPosition(p);
    const float facing = math::kRad2Deg * std::atan2(right.x, right.z) + (team == 0 ? 0.0f : 180.0f);
    parts.root->transform().SetEulerAngles({0, facing + random.UniformFloat(-50, 50), 0});
    ++placed;
  }
  return placed;
}

void MapViewScene::Prepare(Renderer& renderer) {
  world_->Step(1.0f / 60);
  renderer.BuildStaticBatches(*world_);
}

}  // namespace engine::render

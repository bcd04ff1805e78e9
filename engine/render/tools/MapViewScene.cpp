/*
 * Loads one map into a world of its own, sets up a camera and fills the view in front of it with
 * models. Load builds the map and then the camera, and the later methods rely on both. The two
 * Place methods throw random points into a wedge ahead of the current camera, so SetView comes
 * before them, and Prepare comes last, since it batches what is in the world by then. The same
 * seed, view, map and counts give the same placement.
 */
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
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<MapViewScene> s(new MapViewScene());
  std::string known;
  for (auto& m : maps) {
    // The id is noted before the move below can take it. Should two maps share the wanted id, the
    // last one wins.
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
  // The far plane lies at least 20 percent beyond the end of the fog: a fogEnd of 1500 gives 1800.
  s->camera_->farClip = std::max(1200.0f, s->map_.look.fogEnd * 1.2f);
  s->SetView(std::nullopt, std::nullopt);
  return s;
}

// Left alone, members die in reverse order of declaration, which would free soldiers_ and
// vehicles_ while world_ is still alive.
MapViewScene::~MapViewScene() {
  // Renderers (and their meshes) go before the shared soldier meshes.
  world_.reset();
  soldiers_.reset();
  vehicles_.reset();
}

void MapViewScene::SetView(const std::optional<Vec3>& at, const std::optional<Vec2>& yawPitch) {
  Transform& t = camera_->transform();
  t.SetPosition(at ? *at : map_.lobbyCameraPosition);
  // The vector holds yaw then pitch, the Euler angles pitch then yaw. A position given alone keeps
  // the current rotation; with neither, the lobby rotation is used.
  if (yawPitch) t.SetEulerAngles({yawPitch->y, yawPitch->x, 0});
  else if (!at) t.SetEulerAngles(map_.lobbyCameraRotation);
}

namespace {

// Demonstration colours for the two sides; the game sets its own.
MaterialPtr DemoTeam(int team) {
  return SoldierModel::TeamMaterial(team == 0 ? Vec3(0.0f, 0.29f, 1.0f) : Vec3(1.0f, 0.0f, 0.0f));
}

}  // namespace

MapViewScene::Ground MapViewScene::GroundAhead() const {
  const Transform& cam = camera_->transform();
  Vec3 fwd = cam.forward();
  fwd.y = 0;
  // A camera looking straight up or down leaves no level direction to normalize, so +Z stands in.
  fwd = glm::length(fwd) > 1e-3f ? glm::normalize(fwd) : Vec3(0, 0, 1);
  // Right is forward turned a quarter: +Z gives +X. A field of view of 60 degrees gives tan(30 *
  // 1.5) = 1, a sideways reach equal to the distance before the callers narrow it.
  return {cam.position(), fwd, Vec3{fwd.z, 0, -fwd.x}, std::tan(camera_->fieldOfView * 0.5f * math::kDeg2Rad * 1.5f)};
}

int MapViewScene::PlaceVehicles(int tanks, int planes, std::uint64_t seed) {
  if (tanks <= 0 && planes <= 0) return 0;
  if (!vehicles_) vehicles_ = std::make_unique<VehicleModel>();
  const MaterialPtr teams[2] = {DemoTeam(0), DemoTeam(1)};
  Random random(seed);
  const Ground g = GroundAhead();
  int placed = 0;
  std::vector<Vec3> taken;
  // A rejected spot costs an attempt, so a crowded or flooded view ends with fewer tanks instead
  // of looping forever.
  for (int attempt = 0; attempt < tanks * 30 && placed < tanks; ++attempt) {
    const float d = random.UniformFloat(18, 90);
    const float side = random.UniformFloat(-1, 1) * d * g.tanHalfFov * 0.7f;
    Vec3 p = g.eye + g.forward * d + g.right * side;
    p.y = map_.TerrainHeight(p.x, p.z);
    // The hull's corners must stand on open, dry ground too.
    bool blocked = false;
    for (const Vec3 c : {Vec3(1.6f, 1.2f, 3), Vec3(-1.6f, 1.2f, 3), Vec3(1.6f, 1.2f, -3), Vec3(-1.6f, 1.2f, -3)})
      blocked = blocked || map_.InsideSolid(p + c) || map_.UnderWater(p + Vec3(c.x, 0.5f, c.z));
    for (const Vec3& q : taken) blocked = blocked || glm::distance(p, q) < 8;
    if (blocked) continue;
    taken.push_back(p);
    const int team = side < 0 ? 0 : 1;
    VehicleParts parts = vehicles_->Build(*world_, nullptr, VehicleKind::Tank, teams[team]);
    // Resting on the slope: pitch and roll from the ground under the track ends.
    const float yaw = random.UniformFloat(0, 360);
    const Vec3 f{std::sin(yaw * math::kDeg2Rad), 0, std::cos(yaw * math::kDeg2Rad)}, r{f.z, 0, -f.x};
    auto ground = [&](const Vec3& q) { return map_.TerrainHeight(q.x, q.z); };
    const float front = ground(p + f * 2.6f), back = ground(p - f * 2.6f);
    const float right = ground(p + r * 1.4f), left = ground(p - r * 1.4f);
    // The mean of the four heights seats the hull, capped at 0.3 above the ground under its
    // centre, which limits how far it floats over a dip.
    p.y = std::min(0.25f * (front + back + right + left), p.y + 0.3f);
    parts.root->transform().SetPosition(p);
    // Ground 1 m higher in front gives atan2(-1, 5.2), about -11 degrees, and negative pitch lifts
    // the nose.
    parts.root->transform().SetEulerAngles({math::kRad2Deg * std::atan2(back - front, 5.2f), yaw,
                                            math::kRad2Deg * std::atan2(right - left, 2.8f)});
    parts.turret->SetLocalEulerAngles({0, random.UniformFloat(-120, 120), 0});
    parts.barrel->SetLocalEulerAngles({-random.UniformFloat(0, 12), 0, 0});
    ++placed;
  }
  for (int i = 0; i < planes; ++i) {
    const float d = random.UniformFloat(45, 110);
    const float side = random.UniformFloat(-0.6f, 0.6f) * d * g.tanHalfFov;
    Vec3 p = g.eye + g.forward * d + g.right * side;
    // Starting from the higher of ground and eye keeps planes above the camera even over a valley.
    // No spot is rejected here, so every plane asked for is placed.
    p.y = std::max(map_.TerrainHeight(p.x, p.z), g.eye.y) + random.UniformFloat(18, 35);
    VehicleParts parts = vehicles_->Build(*world_, nullptr, VehicleKind::Plane, teams[i % 2]);
    const float bank = random.UniformFloat(15, 40) * (i % 2 ? 1.0f : -1.0f);
    parts.root->transform().SetPosition(p);
    parts.root->transform().SetEulerAngles({random.UniformFloat(-8, 4), random.UniformFloat(0, 360), bank});
    parts.propeller->SetLocalEulerAngles({0, 0, random.UniformFloat(0, 120)});
    ++placed;
  }
  return placed;
}

int MapViewScene::PlaceSoldiers(int count, std::uint64_t seed) {
  if (count <= 0) return 0;
  if (!soldiers_) soldiers_ = std::make_unique<SoldierModel>();
  const MaterialPtr teams[2] = {DemoTeam(0), DemoTeam(1)};
  Random random(seed);
  const Ground g = GroundAhead();
  const Transform& cam = camera_->transform();
  const Vec3 fwd = g.forward, right = g.right;
  const float halfFov = std::atan(g.tanHalfFov);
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
    // Looking along +Z, right is +X and its yaw 90 degrees: team 0, on the left, faces 90 and team
    // 1 faces 270, each then turned by up to 50 either way.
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

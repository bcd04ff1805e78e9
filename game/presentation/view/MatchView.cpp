/*
 * Gives the match world its visible side: map looks, soldier and vehicle models, bullet marks, and
 * the choice between lobby and player cameras. Install loads the maps, creates the view and hooks
 * it into the controller's mapChanged, which leads to ShowMap. From then on OnLateUpdate scans the
 * world at intervals for objects that have no looks yet, and settles on each frame whether the
 * lobby camera is active. Models and materials are held by the view and shared by what it dresses.
 * DressDeadBody and TakeStaticBatchRequest are left for outside callers.
 */
#include "game/presentation/view/MatchView.h"

#include <algorithm>

#include "engine/content/MapLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Decal.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/map/MapVisuals.h"
#include "engine/audio/AudioListener.h"
#include "game/match/text/TeamColors.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/presentation/view/HeadCamera.h"
#include "game/presentation/view/SoldierLook.h"
#include "game/presentation/MuzzleFlash.h"
#include "game/presentation/view/VehicleLook.h"
#include "game/vehicles/TankBullet.h"
#include "game/vehicles/TankController.h"
#include "game/world/GameController.h"

namespace game {

namespace {

// New soldiers are looked for this often (frames): they appear a few times a
// minute, and a scan walks every component of the world.
constexpr int kScanEvery = 5;
constexpr float kBulletHoleSize = 0.1f;

// Matches the mask HeadCamera gives its world camera; the two should change together, or the lobby
// and the player would see different layers.
engine::LayerMask WorldCameraMask() {
  return engine::Layers::kAll & ~engine::Layers::Mask({"FirstPerson", "MinimapIcon", "UI"});
}

}  // namespace

// The registry and the map folder are checked before anything is created, so a failed call returns
// null and leaves no view behind. The reason goes to error when the caller passes one.
MatchView* MatchView::Install(engine::World& world, const std::string& contentDir, std::string* error) {
  GameController* registry = GameController::instance(world);
  if (!registry) {
    if (error) *error = "the match world has no scene registry";
    return nullptr;
  }
  std::vector<engine::content::MapDefinition> maps;
  engine::content::ContentError ce;
  if (!engine::content::MapLoader::LoadFolder(contentDir + "/maps", &maps, &ce)) {
    if (error) *error = "cannot load maps: " + ce.ToString();
    return nullptr;
  }
  MatchView* view = nullptr;
  {
    engine::World::CreationScope scope(world);
    engine::GameObject& o = world.CreateObject("MatchView");
    view = &o.AddComponent<MatchView>();
  }
  view->maps_ = std::move(maps);
  view->registry_ = registry;
  view->model_ = std::make_unique<engine::render::SoldierModel>();
  view->vehicleModel_ = std::make_unique<engine::render::VehicleModel>();
  world.Set<MatchView>(view);

  // The lobby view until the local player has eyes of its own.
  engine::GameObject* lobby = registry->lobbyCamera.get();
  if (!lobby) lobby = &world.CreateObject("LobbyCamera");
  view->lobbyCamera_ = &lobby->AddComponent<engine::render::Camera>();
  view->lobbyCamera_->cullingMask = WorldCameraMask();
  view->lobbyCamera_->farClip = 1500;
  lobby->AddComponent<engine::audio::AudioListener>();

  // A map change shows the new map's looks (built on first use).
  auto previous = registry->mapChanged;
  registry->mapChanged = [view, previous](const MapInfo& map) {
    if (previous) previous(map);
    view->ShowMap(map.mapId);
  };
  // A map chosen before this call has already had its change announced, so it is shown here
  // directly.
  if (!registry->map.mapId.empty()) view->ShowMap(registry->map.mapId);
  return view;
}

MatchView* MatchView::instance(engine::World& world) { return world.Get<MatchView>(); }

void MatchView::OnDestroy() {
  // Only the registered view may clear the slot.
  if (world().Get<MatchView>() == this) world().Set<MatchView>(nullptr);
}

// Needs both the loaded definition and the registry's scene object for the id. If either is
// missing it logs a warning and keeps the looks, the camera and shownMap_ as they were.
void MatchView::ShowMap(const std::string& mapId) {
  auto def = std::find_if(maps_.begin(), maps_.end(), [&](const auto& m) { return m.id == mapId; });
  auto info = std::find_if(registry_->maps.begin(), registry_->maps.end(),
                           [&](const MapInfo& m) { return m.mapId == mapId; });
  if (def == maps_.end() || info == registry_->maps.end() || !info->mapObject) {
    engine::Log::Warning("no looks for map '" + mapId + "'");
    return;
  }
  // insert reports true only for an id not seen before, so a map's visuals are built once, while
  // its look is applied on each showing because maps share the world's settings.
  if (built_.insert(mapId).second) engine::render::MapVisuals::Build(world(), *info->mapObject, *def);
  engine::render::MapVisuals::ApplyLook(world(), def->look);
  // The far clip stays at least 1200 and reaches a fifth beyond the fog: a fog end of 500 gives
  // 1200, one of 2000 gives 2400.
  lobbyCamera_->farClip = std::max(1200.0f, def->look.fogEnd * 1.2f);
  engine::Transform& t = lobbyCamera_->transform();
  t.SetPosition(def->lobbyCameraPosition);
  t.SetEulerAngles(def->lobbyCameraRotation);
  shownMap_ = mapId;
  batchesStale_ = true;
}

// Reading the request also clears it, so several map changes between two calls yield one true, and
// a second reader would get false.
bool MatchView::TakeStaticBatchRequest() {
  const bool stale = batchesStale_;
  batchesStale_ = false;
  return stale;
}

// Materials are made on first request and kept per pair of team and juggernaut flag, so soldiers
// of one team share one.
const engine::render::MaterialPtr& MatchView::TeamMaterial(int team, bool juggernaut) {
  auto& m = teams_[{team, juggernaut}];
  if (!m) {
    const engine::Vec3 colour = TeamColors::GetTeamColor(team);
    // The juggernaut's colour is a darkened team colour lifted a little from black: a channel of 1
    // becomes 0.43 and a channel of 0 becomes 0.08.
    m = engine::render::SoldierModel::TeamMaterial(juggernaut ? colour * 0.35f + engine::Vec3(0.08f) : colour);
  }
  return m;
}

// A negative team means no team and gets one shared grey-green material; wrecks ask for it with
// -1.
const engine::render::MaterialPtr& MatchView::VehicleMaterial(int team) {
  if (team >= 0) return TeamMaterial(team, false);
  if (!unmarked_) unmarked_ = engine::render::SoldierModel::TeamMaterial({0.32f, 0.34f, 0.3f});
  return unmarked_;
}

engine::render::Camera* MatchView::viewCamera() const {
  // The head counts only while it is active in the hierarchy; otherwise the lobby camera is
  // returned.
  if (HeadCamera* head = head_.get(); head && head->gameObject().activeInHierarchy()) return head->worldCamera();
  return lobbyCamera_;
}

void MatchView::SetHeadCamera(HeadCamera* head) { head_ = head; }

void MatchView::FindNewSoldiers() {
  for (SoldierAnimator* a : world().FindComponents<SoldierAnimator>()) {
    // The SoldierLook component itself marks a soldier as done, so repeated scans add it only
    // once.
    if (a->gameObject().GetComponent<SoldierLook>()) continue;
    engine::World::CreationScope scope(world());
    SoldierLook& look = a->gameObject().AddComponent<SoldierLook>();
    look.view = this;
    look.animator = a;
  }
}

void MatchView::FindNewVehicles() {
  engine::World::CreationScope scope(world());
  for (TankController* v : world().FindComponents<TankController>()) {
    if (v->gameObject().GetComponent<VehicleLook>()) continue;
    VehicleLook& look = v->gameObject().AddComponent<VehicleLook>();
    look.view = this;
    look.vehicle = v;
  }
  // A shell that already has a child named "Tracer" is left alone.
  for (TankBullet* shell : world().FindComponents<TankBullet>())
    if (!shell->transform().Find("Tracer")) vehicleModel_->AddTracer(world(), shell->gameObject(), shell->isPlane);
  for (engine::GameObject* o : world().RootObjects()) {
    if (o->name() != "TankWreck" || o->transform().Find("WreckModel")) continue;
    engine::render::VehicleParts wreck =
        vehicleModel_->Build(world(), o, engine::render::VehicleKind::TankWreck, VehicleMaterial(-1));
    // This name is what the test above looks for; without it each scan would build another model
    // on the same wreck.
    wreck.root->SetName("WreckModel");
    engine::render::VehicleModel::AddWreckSmoke(world(), *o);
  }
}

void MatchView::DressMuzzleFlashes() {
  for (MuzzleFlash* flash : world().FindComponents<MuzzleFlash>()) {
    engine::GameObject& o = flash->gameObject();
    // The sprite added below also serves as the mark that this flash has been dressed.
    if (o.GetComponent<engine::render::SpriteRenderer>()) continue;
    auto& glow = o.AddComponent<engine::render::SpriteRenderer>();
    glow.colour = {1, 0.78f, 0.35f, 0.9f};
    glow.size = engine::Vec2(0.35f);
    glow.additive = true;
  }
}

void MatchView::DressMarks() {
  for (engine::GameObject* o : world().RootObjects()) {
    const bool hole = o->name() == "BulletHole";
    if (!(hole || o->name() == "BulletImpact") || o->GetComponent<engine::render::SpriteRenderer>() ||
        o->GetComponent<engine::render::ParticleEffect>())
      continue;
    if (hole) {
      // A dark mark whose object's forward axis points into the surface.
      auto& d = o->AddComponent<engine::render::Decal>();
      d.size = engine::Vec2(kBulletHoleSize);
      d.colour = {0.08f, 0.07f, 0.06f, 0.95f};
    } else {
      // A puff of dust off the surface along the object's up axis.
      engine::render::ParticleSettings dust;
      dust.burst = 10;
      dust.duration = 0.05f;
      dust.lifetime = {0.25f, 0.6f};
      dust.speed = {0.5f, 2.5f};
      dust.spread = 35;
      dust.gravity = {0, -3, 0};
      dust.startColour = {0.55f, 0.5f, 0.42f, 0.9f};
      dust.endColour = {0.5f, 0.47f, 0.42f, 0};
      dust.size = {0.05f, 0.25f};
      dust.destroyWhenDone = false;  // the object's owner removes it
      // Puffs made on the same frame share a seed, while those of different frames differ.
      dust.seed = static_cast<std::uint64_t>(world().time().frameCount);
      o->AddComponent<engine::render::ParticleEffect>(dust);
    }
  }
}

void MatchView::OnLateUpdate() {
  // After a scan the countdown is 5, so the next four calls skip and the fifth scans again. A new
  // object can thus stay undressed for a few frames.
  if (--scanCountdown_ <= 0) {
    FindNewSoldiers();
    FindNewVehicles();
    DressMuzzleFlashes();
    DressMarks();
    scanCountdown_ = kScanEvery;
  }
  // The lobby view draws (and hears) only while the player has no eyes.
  HeadCamera* head = head_.get();
  // Called even when the head is inactive, since that is when the seat has to be followed.
  const bool seated = head && head->FollowSeat();
  const bool headActive = head && head->gameObject().activeInHierarchy();
  // Being seated is tested separately because the head is hidden in a seat, and its inactive state
  // alone would bring the lobby camera back.
  lobbyCamera_->gameObject().SetActive(!headActive && !seated);
}

// Finds the dead body nearest to the given place and builds a soldier model on it in the team's
// material. Bodies that already have a "Soldier" child are passed over, so two deaths close
// together dress different bodies. When no body is near enough, nothing happens.
void MatchView::DressDeadBody(const engine::Vec3& at, int team, bool juggernaut) {
  engine::GameObject* best = nullptr;
  // The starting value is also the search radius: a body at exactly 1 is refused, and of two at
  // 0.7 and 0.4 the second wins.
  float bestDistance = 1.0f;
  for (engine::GameObject* o : world().RootObjects()) {
    if (o->layer() != engine::Layers::Index("DeadBody") || o->transform().Find("Soldier")) continue;
    const float d = glm::distance(o->transform().position(), at);
    if (d < bestDistance) {
      bestDistance = d;
      best = o;
    }
  }
  if (!best) return;
  // The body lies on its back where the soldier fell.
  engine::render::SoldierParts parts = model_->Build(world(), best, TeamMaterial(team, juggernaut));
  parts.root->transform().SetLocalPosition({0, 0.15f, -0.9f});
  parts.root->transform().SetLocalEulerAngles({-90, 0, 0});
  // Done after the build so that the new parts follow the body onto its layer.
  parts.root->SetLayerRecursively(best->layer());
  // The dummy keeps no gun in its hands.
  if (parts.gunHold) parts.gunHold->gameObject().SetActive(false);
  for (const char* hidden : {"Helmet", "JuggernautHelmet"})
    if (engine::Transform* t = best->transform().Find(hidden)) t->gameObject().SetActive(false);
}

}  // namespace game

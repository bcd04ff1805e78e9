// The body side of the soldier's presentation: team and juggernaut looks, the
// minimap icon, the local player's render layers and footsteps.
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/match/text/TeamColors.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/presentation/SoldierMinimapIcon.h"
#include "game/presentation/PlayerHud.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/presentation/SoldierMaterials.h"
#include "game/world/GameController.h"

namespace game {

SoldierAnimator* SoldierAnimator::Local(engine::World& world) { return world.Get<SoldierAnimator>(); }

// Clears the world's slot only when it still holds this soldier. Without the check, the removal of
// another soldier would unregister the local player, and UpdateMinimaps and PlayFootsteps would
// stop early for everyone else.
void SoldierAnimator::OnDestroy() {
  if (Local(world()) == this) world().Set<SoldierAnimator>(nullptr);
}

// The name comes from the world's SoldierMaterials when one is installed, else from the
// controller's teamColors. It is empty when neither is there to ask, so callers must accept an
// empty name.
std::string SoldierAnimator::TeamMaterial(engine::World& world, std::int32_t t) {
  if (const SoldierMaterials* m = world.Get<SoldierMaterials>()) return m->ForTeam(t).name;
  const GameController* gc = GameController::instance(world);
  if (!gc || gc->teamColors.empty()) return "";
  const auto n = static_cast<std::int32_t>(gc->teamColors.size());
  // The double modulo keeps the index in 0..n-1 for negative teams too: with n = 4, team -1 gives
  // -1, then 3, then 3, and team 5 gives 1, then 5, then 1.
  return gc->teamColors[static_cast<size_t>(((t % n) + n) % n)];
}

void SoldierAnimator::SetTeam(std::int32_t newTeam) {
  team = newTeam;
  // Other soldiers pass through here as well, and saving theirs would overwrite the player's own
  // last team.
  if (isPlayer)
    if (MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world())) prefs->SetInt("lastTeam", newTeam);
}

void SoldierAnimator::UpdateTeam(bool setMinimap) {
  // A juggernaut keeps the body material set by UpdateJuggernautMaterial, while its helmet
  // material still follows the team.
  if (!isJuggernaut) bodyMaterial = GetTeamMaterial(team);
  helmetMaterial = GetTeamMaterial(team);
  if (!setMinimap || !minimapIcon) return;
  minimapIcon->SetActive(true);
  SoldierMinimapIcon* icon = minimapIcon->GetComponent<SoldierMinimapIcon>();
  if (!icon) icon = &minimapIcon->AddComponent<SoldierMinimapIcon>();
  if (isPlayer) {
    icon->colour = {0.1f, 1, 0.1f, 1};
    minimapIcon->transform().SetLocalPosition({0, 20, 0});
  } else {
    icon->colour = engine::Vec4(TeamColors::GetTeamColor(team), 1);
  }
}

void SoldierAnimator::SetJuggernaut() {
  // Set before anything else, so that a later UpdateTeam leaves the juggernaut body material in
  // place.
  isJuggernaut = true;
  SetShown(normalHelmetMesh, false);
  SetShown(juggernautHelmet, true);
  UpdateJuggernautMaterial(juggernautMaterial);
}

void SoldierAnimator::UpdateJuggernautMaterial(const std::string& material) { bodyMaterial = material; }

void SoldierAnimator::UpdateMinimaps() {
  // A machine without a local player (a dedicated server) shows no minimap:
  // it returns before touching the icon.
  SoldierAnimator* local = Local(world());
  if (!local) return;
  engine::GameObject* o = minimapIcon.get();
  if (!o) return;
  SoldierMinimapIcon* icon = o->GetComponent<SoldierMinimapIcon>();
  if (!icon) icon = &o->AddComponent<SoldierMinimapIcon>();
  const bool mate = local->team == team;
  // The local player's own icon skips this block and has only its scale updated below.
  if (this != local) {
    if (!mate) {
      icon->shown = false;
      return;
    }
    // Position and opacity are set only when the picture changes to the arrow, not on every call.
    if (icon->sprite != arrowSprite) {
      icon->sprite = arrowSprite;
      o->transform().SetLocalPosition({0, 12, 0});
      icon->colour.w = 1;
    }
    // A dead teammate's icon is hidden, and the first call after isDead clears shows it again at
    // full opacity.
    if (isDead) {
      icon->shown = false;
    } else if (!icon->shown) {
      icon->shown = true;
      icon->colour.w = 1;
    }
  }
  float s = originalMinimapScale;
  const PlayerHud* hud = world().Get<PlayerHud>();
  const GameController* gc = GameController::instance(world());
  // The icon grows in proportion to the big map's scale: 25 leaves it unchanged, 50 doubles it.
  if (hud && gc && hud->IsBigMap()) s = originalMinimapScale * static_cast<float>(gc->map.bigMapOrthoScale) / 25;
  o->transform().SetLocalScale({s, s, 1});
}

std::string SoldierAnimator::GroundSurface() const {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world());
  if (!physics) return "";
  static const engine::LayerMask kGround =
      ~engine::Layers::Mask({"Players", "Ignore Raycast", "DeadBody", "PlayerSensor", "Weapons", "MinimapIcon"});
  engine::RaycastHit hit;
  // The ray starts 0.5 above the soldier's position and runs 1 down, so it finds ground up to 0.5
  // below that position. Starting higher keeps it from beginning inside the floor.
  const engine::Vec3 from = transform().position() + engine::Vec3(0, 0.5f, 0);
  if (!physics->Raycast(from, {0, -1, 0}, 1.0f, &hit, kGround, engine::QueryTriggers::Collide) || !hit.object)
    return "";
  return hit.object->layer() == engine::Layers::Index("Water") ? "water" : "ground";
}

void SoldierAnimator::PlayFootsteps(float volumeModifier) {
  if (isDead) return;
  engine::GameObject* at = footstepSound ? footstepSound.get() : &gameObject();
  if (isPlayer) {
    PlaySound(at, SoundKind::Footstep, volumeModifier, 1, 10, GroundSurface());
    return;
  }
  SoldierAnimator* local = Local(world());
  if (!local) return;
  const float d = engine::math::Distance(transform().position(), local->transform().position());
  if (d >= kFootstepRange) return;
  // Volume falls off with distance before the fixed 0.35: right beside the local player the factor
  // is 20 / 20 * 0.35 = 0.35, and at 5 away it is 20 / 25 * 0.35 = 0.28.
  PlaySound(at, SoundKind::Footstep, volumeModifier * 20 / (d + 20) * 0.35f, 0.7f, 10, GroundSurface());
}

void SoldierAnimator::SetPlayerCameraLayers() {
  // The first-person view draws the local player's body, knife and gun on a
  // layer of their own, seen by the first-person camera only.
  const int fp = engine::Layers::Index("FirstPerson");
  if (fp < 0) return;
  if (soldierMesh) soldierMesh->SetLayer(fp);
  if (knife) knife->SetLayer(fp);
  SetShown(normalHelmetMesh, false);
  // Both helmets are hidden, whichever one was showing. A later SetJuggernaut asks for the
  // juggernaut helmet to be shown again.
  SetShown(juggernautHelmet, false);
  if (gun) gun->gameObject().SetLayerRecursively(fp);
}

}  // namespace game

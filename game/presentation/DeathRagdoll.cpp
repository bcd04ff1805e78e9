/*
 * Tilts the dummy and picks its material once at the start, then checks each frame whether the
 * soldier it stands for is still dead.
 */
#include "game/presentation/DeathRagdoll.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/presentation/SoldierAnimator.h"

namespace game {

void DeathRagdoll::OnStart() {
  engine::Random& r = world().random();
  transform().Rotate({static_cast<float>(r.UniformInt(-15, -11)), 0, 0}, false);
  transform().Rotate({0, static_cast<float>(r.UniformInt(-15, 14)), 0}, false);
  transform().Rotate({0, 0, static_cast<float>(r.UniformInt(-15, 14))}, false);
  // When UpdateJuggernautMaterial has already run, its material must not be replaced by the
  // team's, and helmetMaterial stays as it was.
  if (!isJuggernaut) {
    bodyMaterial = SoldierAnimator::TeamMaterial(world(), team);
    helmetMaterial = bodyMaterial;
  }
}

void DeathRagdoll::OnUpdate() {
  SoldierAnimator* o = origin.get();
  if (!o || !o->isDead) world().Destroy(gameObject());
}

void DeathRagdoll::UpdateJuggernautMaterial(const std::string& material) {
  isJuggernaut = true;
  bodyMaterial = material;
}

}  // namespace game

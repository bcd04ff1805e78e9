/*
 * Connects component names in templates, and one state behaviour name, to their classes, with a
 * small reader for each component that copies template fields into the new object.
 */
#include "game/presentation/PresentationComponents.h"

#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/content/ComponentRegistry.h"
#include "game/presentation/BulletHole.h"
#include "game/presentation/DeathRagdoll.h"
#include "game/presentation/TimedRemoval.h"
#include "game/presentation/WalkSound.h"

namespace game {

void RegisterPresentationComponents(engine::content::ComponentRegistry& registry) {
  registry.Register<BulletHole>("BulletHole", [](BulletHole& h, engine::content::FieldReader& r) {
    // Without this field the list stays empty, which makes BulletHole::OnStart use the
    // GameController's pictures.
    if (r.Has("sprites")) h.sprites = r.Strings("sprites");
  });
  registry.Register<TimedRemoval>("TimedRemoval", [](TimedRemoval& t, engine::content::FieldReader& r) {
    t.seconds = r.Float("seconds", 0.0f, 3600.0f);
  });
  registry.Register<DeathRagdoll>("DeathRagdoll", [](DeathRagdoll& d, engine::content::FieldReader& r) {
    // These references may end up empty; SoldierAnimator::Die tests the ones it uses before
    // touching them.
    d.mesh = r.ObjectRef("mesh", false);
    d.helmetMesh = r.ObjectRef("helmetMesh", false);
    d.juggernautHelmet = r.ObjectRef("juggernautHelmet", false);
    d.cameraHold = r.ObjectRef("cameraHold", false);
    d.stomach = r.ObjectRef("stomach", false);
  });
}

void RegisterPresentationBehaviours(engine::anim::StateBehaviourRegistry& registry) {
  registry.Register<WalkSound>(WalkSound::kName);
}

}  // namespace game

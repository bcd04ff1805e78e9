/*
 * Ties each soldier component type to the name that content uses for it and to a function that
 * fills its fields. RegisterSoldierComponents hands the readers to the registry, and a reader
 * receives the component together with a FieldReader. It stores object, component and template
 * references and strings on the component. Fields are required unless the read passes false or a
 * fallback value, and errors are reported through the FieldReader.
 */
#include "game/soldier/SoldierComponents.h"

#include <array>
#include <string>
#include <utility>

#include "engine/content/ComponentRegistry.h"
#include "game/presentation/BodyPartCollider.h"
#include "game/presentation/BodyPhysicalCollider.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/vehicles/TankController.h"

namespace game {

namespace {

using engine::content::FieldReader;

// Spellings accepted for bodyPart; the match is exact and case-sensitive, so "head" is refused. A
// new entry must also be added to the error text in ReadBodyPartCollider, which lists the names by
// hand.
constexpr std::array<std::pair<const char*, BodyPart>, 5> kBodyParts{{
    {"Legs", BodyPart::Legs},
    {"Body", BodyPart::Body},
    {"Head", BodyPart::Head},
    {"Arms", BodyPart::Arms},
    {"Vehicle", BodyPart::Vehicle},
}};

void ReadBodyPartCollider(BodyPartCollider& c, FieldReader& r) {
  c.animator = r.ComponentRef<SoldierAnimator>("animator", false);
  c.tank = r.ComponentRef<TankController>("tank", false);
  const std::string part = r.String("bodyPart");
  // An earlier failed read ends here, so a bad bodyPart field does not also produce the
  // unknown-name error below.
  if (!r.ok()) return;
  for (const auto& [name, value] : kBodyParts)
    if (part == name) {
      c.bodyPart = ToInt(value);
      return;
    }
  r.Fail("bodyPart", "unknown body part '" + part + "' (Legs, Body, Head, Arms or Vehicle)");
}

void ReadSoldierAnimator(SoldierAnimator& a, FieldReader& r) {
  a.animator = r.ComponentRef<engine::anim::Animator>("animator", false);
  // The rig every soldier moves: required so a template cannot leave out
  // what the weapon and look code rely on.
  a.animatedModel = r.ObjectRef("animatedModel");
  a.stomach = r.ObjectRef("stomach");
  a.cameraHold = r.ObjectRef("cameraHold");
  a.hips = r.ObjectRef("hips");
  a.gunAnchor = r.ObjectRef("gunAnchor");
  a.playerPhysicalCollider = r.ObjectRef("playerPhysicalCollider");
  // From here on a template may leave the object out, so code using these handles must cope with
  // an empty one.
  a.leftIKTarget = r.ObjectRef("leftIKTarget", false);
  a.leftIKHint = r.ObjectRef("leftIKHint", false);
  a.rightIKTarget = r.ObjectRef("rightIKTarget", false);
  a.rightIKHint = r.ObjectRef("rightIKHint", false);
  a.knife = r.ObjectRef("knife", false);
  a.heldGrenade = r.ObjectRef("heldGrenade", false);
  a.heldFlashbang = r.ObjectRef("heldFlashbang", false);
  a.soldierMesh = r.ObjectRef("soldierMesh", false);
  a.normalHelmetMesh = r.ObjectRef("normalHelmetMesh", false);
  a.juggernautHelmet = r.ObjectRef("juggernautHelmet", false);
  // The member's present value is the fallback, so a template that leaves the field out keeps the
  // component's default.
  a.juggernautMaterial = r.String("juggernautMaterial", a.juggernautMaterial);
  a.minimapIcon = r.ObjectRef("minimapIcon", false);
  a.arrowSprite = r.String("arrowSprite", a.arrowSprite);
  a.dotSprite = r.String("dotSprite", a.dotSprite);
  a.hostileMinimapTemplate = r.TemplateField("hostileMinimapTemplate", false);
  a.deathDummyTemplate = r.TemplateField("deathDummyTemplate", false);
  a.footstepSound = r.ObjectRef("footstepSound", false);
  a.knifeSound = r.ObjectRef("knifeSound", false);
  a.hitSound = r.ObjectRef("hitSound", false);
}

void ReadMultiplayerPlayer(MultiplayerPlayer& p, FieldReader& r) {
  p.mainCamera = r.ObjectRef("mainCamera");
  p.minimapCamera = r.ObjectRef("minimapCamera", false);
  p.nameDisplayCanvas = r.ObjectRef("nameDisplayCanvas", false);
  p.nameDisplay = r.ObjectRef("nameDisplay", false);
}

}  // namespace

void RegisterSoldierComponents(engine::content::ComponentRegistry& registry) {
  registry.Register<BodyPartCollider>("BodyPartCollider", ReadBodyPartCollider);
  // This type has no author fields, so it is registered without a reader.
  registry.Register<BodyPhysicalCollider>("BodyPhysicalCollider");
  registry.Register<SoldierAnimator>("SoldierAnimator", ReadSoldierAnimator);
  registry.Register<MultiplayerPlayer>("MultiplayerPlayer", ReadMultiplayerPlayer);
}

}  // namespace game

#include "game/soldier/SoldierFactory.h"

#include "engine/core/Layers.h"
#include "engine/net/NetworkTransform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/presentation/BodyPartCollider.h"
#include "game/presentation/BodyPhysicalCollider.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/MultiplayerPlayer.h"

namespace game {

namespace {

engine::GameObject& Child(engine::World& w, engine::GameObject& parent, const char* name, engine::Vec3 pos,
                          bool active = true) {
  engine::GameObject& o = w.CreateObject(name, &parent);
  o.transform().SetLocalPosition(pos);
  o.SetActive(active);
  return o;
}

}  // namespace

engine::GameObject& SoldierFactory::CreatePlayer(engine::World& w) {
  engine::World::CreationScope scope(w);
  engine::GameObject& root = w.CreateObject(kPlayerTemplate);
  root.SetTag("Player");
  if (int players = engine::Layers::Index("Players"); players >= 0) root.SetLayer(players);
  engine::GameObject& model = Child(w, root, "Model", engine::Vec3(0));
  engine::GameObject& stomach = Child(w, model, "Stomach", {0, 1.25f, 0});
  engine::GameObject& cameraHold = Child(w, stomach, "CameraHold", {0, 0.45f, 0.05f});
  engine::GameObject& camera = Child(w, cameraHold, "Camera", engine::Vec3(0));
  engine::GameObject& gunAnchor = Child(w, stomach, "GunAnchor", {0.18f, 0.25f, 0.35f});

  auto& sync = root.AddComponent<engine::net::NetworkTransform>();
  sync.clientAuthority = true;
  sync.pitchTargetPath = "Model/Stomach/CameraHold";

  auto& anim = root.AddComponent<SoldierAnimator>();
  anim.animatedModel = &model;
  anim.stomach = &stomach;
  anim.cameraHold = &cameraHold;
  anim.hips = &Child(w, model, "Hips", {0, 0.95f, 0});
  anim.gunAnchor = &gunAnchor;
  anim.leftIKTarget = &Child(w, stomach, "LeftIKTarget", {-0.05f, 0.25f, 0.55f});
  anim.leftIKHint = &Child(w, stomach, "LeftIKHint", {-0.3f, 0.1f, 0.3f});
  anim.rightIKTarget = &Child(w, stomach, "RightIKTarget", {0.18f, 0.22f, 0.3f});
  anim.rightIKHint = &Child(w, stomach, "RightIKHint", {0.35f, 0.05f, 0.1f});
  anim.knife = &Child(w, stomach, "Knife", {0.2f, 0.2f, 0.4f}, false);
  anim.heldGrenade = &Child(w, stomach, "HeldGrenade", {0.2f, 0.3f, 0.3f}, false);
  anim.heldFlashbang = &Child(w, stomach, "HeldFlashbang", {0.2f, 0.3f, 0.3f}, false);
  anim.soldierMesh = &Child(w, model, "Body", engine::Vec3(0));
  anim.minimapIcon = &Child(w, root, "MinimapIcon", {0, 20, 0}, false);
  engine::GameObject& physical = Child(w, root, "PhysicalCollider", engine::Vec3(0));
  auto& capsule = physical.AddComponent<engine::CapsuleCollider>();
  capsule.radius = 0.35f;
  capsule.height = 1.8f;
  capsule.center = {0, 0.9f, 0};
  physical.AddComponent<BodyPhysicalCollider>();
  anim.playerPhysicalCollider = &physical;
  auto& body = root.AddComponent<engine::RigidBody>();
  body.mass = 70;
  body.freezeRotation = true;

  // Hit zones, each a trigger on the "Players" layer with its body part.
  auto zone = [&](const char* name, engine::GameObject& parent, engine::Vec3 pos, BodyPart part) -> engine::GameObject& {
    engine::GameObject& o = Child(w, parent, name, pos);
    auto& hit = o.AddComponent<BodyPartCollider>();
    hit.animator = &anim;
    hit.bodyPart = ToInt(part);
    return o;
  };
  auto box = [](engine::GameObject& o, engine::Vec3 size) {
    auto& c = o.AddComponent<engine::BoxCollider>();
    c.size = size;
    c.isTrigger = true;
  };
  engine::GameObject& head = zone("HeadHitbox", stomach, {0, 0.45f, 0}, BodyPart::Head);
  auto& sphere = head.AddComponent<engine::SphereCollider>();
  sphere.radius = 0.14f;
  sphere.isTrigger = true;
  box(zone("BodyHitbox", stomach, {0, 0, 0}, BodyPart::Body), {0.45f, 0.65f, 0.28f});
  box(zone("LeftArmHitbox", stomach, {-0.3f, 0, 0.1f}, BodyPart::Arms), {0.12f, 0.6f, 0.12f});
  box(zone("RightArmHitbox", stomach, {0.3f, 0, 0.1f}, BodyPart::Arms), {0.12f, 0.6f, 0.12f});
  box(zone("LegsHitbox", model, {0, 0.48f, 0}, BodyPart::Legs), {0.4f, 0.9f, 0.25f});

  auto& player = root.AddComponent<MultiplayerPlayer>();
  player.mainCamera = &camera;
  player.minimapCamera = &Child(w, root, "MinimapCamera", {0, 50, 0}, false);
  engine::GameObject& canvas = Child(w, root, "NameCanvas", {0, 2.2f, 0});
  player.nameDisplayCanvas = &canvas;
  player.nameDisplay = &Child(w, canvas, "NameDisplay", engine::Vec3(0));
  return root;
}

}  // namespace game

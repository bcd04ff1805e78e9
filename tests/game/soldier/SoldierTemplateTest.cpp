/*
 * Loads the real soldier content into a world, builds a player from it and compares the resulting
 * object tree with the numbers and references the game relies on. The other two tests feed in
 * faulty content: one goes through a component registry and a template library directly, the other
 * through the same install call the first test uses. The order is the same throughout: component
 * types are registered, template text is added, and the references and values are checked before
 * anything is built. A fault has to surface at that check, with enough detail to find it in the
 * JSON.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/TemplateLibrary.h"
#include "engine/core/World.h"
#include "engine/net/NetworkTransform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/presentation/BodyPartCollider.h"
#include "game/presentation/BodyPhysicalCollider.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/GameComponents.h"
#include "game/soldier/GameTemplates.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/soldier/SoldierFactory.h"
#include "tests/support/TestPaths.h"

using namespace game;
using engine::GameObject;
using engine::Vec3;

namespace {

// The path starts below root and leaves out root's own name. A missing object gives null, so
// callers assert on the result before they use it.
GameObject* At(GameObject& root, const char* path) {
  engine::Transform* t = root.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-6f);
  EXPECT_NEAR(a.y, b.y, 1e-6f);
  EXPECT_NEAR(a.z, b.z, 1e-6f);
}

TEST(SoldierTemplate, RealContentBuildsThePlayerWithItsHitZonesCapsuleCameraAndGunAnchor) {
  engine::World world;
  std::string error;
  // Installing comes first because CreatePlayer builds from the templates it puts in the world. A
  // failure ends the test here and prints the content fault.
  ASSERT_TRUE(GameTemplates::Install(world, testsupport::ContentDir(), &error)) << error;
  GameObject& root = SoldierFactory::CreatePlayer(world);
  EXPECT_EQ(root.name(), "Player");
  EXPECT_EQ(root.tag(), "Player");
  auto* anim = root.GetComponent<SoldierAnimator>();
  ASSERT_NE(anim, nullptr);

  // Sphere radius, or box size in x/y/z; every zone is a trigger for queries
  // only (shots find them apart from everything else), owned by the root's
  // animator.
  struct Zone {
    // The path is relative to the player's root, and the position is local to the zone's parent. A
    // radius above 0 means a sphere and leaves size unused; radius 0 means a box, as for the legs
    // with 0.4 x 0.9 x 0.25.
    const char* path;
    BodyPart part;
    Vec3 position;
    float radius;
    Vec3 size;
  };
  const Zone zones[] = {
      {"Model/Stomach/HeadHitbox", BodyPart::Head, {0, 0.45f, 0}, 0.14f, Vec3(0)},
      {"Model/Stomach/BodyHitbox", BodyPart::Body, {0, 0, 0}, 0, {0.45f, 0.65f, 0.28f}},
      {"Model/Stomach/LeftArmHitbox", BodyPart::Arms, {-0.3f, 0, 0.1f}, 0, {0.12f, 0.6f, 0.12f}},
      {"Model/Stomach/RightArmHitbox", BodyPart::Arms, {0.3f, 0, 0.1f}, 0, {0.12f, 0.6f, 0.12f}},
      {"Model/LegsHitbox", BodyPart::Legs, {0, 0.48f, 0}, 0, {0.4f, 0.9f, 0.25f}},
  };
  int hitZones = 0;
  // Counting over the whole world finds what the loop over known paths cannot: a sixth zone
  // somewhere in the template. Comparing the animator also leaves out a zone whose reference did
  // not resolve to this player.
  for (auto* c : world.FindComponents<BodyPartCollider>())
    if (c->animator == anim) ++hitZones;
  EXPECT_EQ(hitZones, 5);
  for (const Zone& z : zones) {
    SCOPED_TRACE(z.path);
    GameObject* o = At(root, z.path);
    ASSERT_NE(o, nullptr);
    ExpectNear(o->transform().localPosition(), z.position);
    auto* hit = o->GetComponent<BodyPartCollider>();
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->bodyPart, ToInt(z.part));
    EXPECT_EQ(hit->animator.get(), anim);
    if (z.radius > 0) {
      auto* s = o->GetComponent<engine::SphereCollider>();
      ASSERT_NE(s, nullptr);
      EXPECT_FLOAT_EQ(s->radius, z.radius);
      EXPECT_TRUE(s->isTrigger);
      EXPECT_TRUE(s->queriesOnly);
    } else {
      auto* b = o->GetComponent<engine::BoxCollider>();
      ASSERT_NE(b, nullptr);
      ExpectNear(b->size, z.size);
      EXPECT_TRUE(b->isTrigger);
      EXPECT_TRUE(b->queriesOnly);
    }
  }

  GameObject* physical = At(root, "PhysicalCollider");
  ASSERT_NE(physical, nullptr);
  EXPECT_EQ(anim->playerPhysicalCollider.get(), physical);
  auto* capsule = physical->GetComponent<engine::CapsuleCollider>();
  ASSERT_NE(capsule, nullptr);
  EXPECT_FLOAT_EQ(capsule->radius, 0.35f);
  EXPECT_FLOAT_EQ(capsule->height, 1.8f);
  // Height 1.8 around a centre at y 0.9 makes an upright capsule reach from 0 to 1.8, so its
  // lowest point is at the object's origin. Changing the height alone would lift or sink the
  // soldier.
  ExpectNear(capsule->center, {0, 0.9f, 0});
  // Unlike the hit zones, this collider is solid: it is what the body touches the world with,
  // while shots look for the triggers.
  EXPECT_FALSE(capsule->isTrigger);
  EXPECT_NE(physical->GetComponent<BodyPhysicalCollider>(), nullptr);
  auto* body = root.GetComponent<engine::RigidBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->mass, 70);
  EXPECT_TRUE(body->freezeRotation);

  // Camera mount: the animator's pitch object, the transform sync's pitch
  // target and the player's camera all agree.
  GameObject* cameraHold = At(root, "Model/Stomach/CameraHold");
  ASSERT_NE(cameraHold, nullptr);
  ExpectNear(cameraHold->transform().localPosition(), {0, 0.45f, 0.05f});
  // References are compared by address, not by name, so a second object called CameraHold
  // elsewhere in the tree would not pass.
  EXPECT_EQ(anim->cameraHold.get(), cameraHold);
  auto* sync = root.GetComponent<engine::net::NetworkTransform>();
  ASSERT_NE(sync, nullptr);
  EXPECT_TRUE(sync->clientAuthority);
  EXPECT_EQ(sync->pitchTarget(), &cameraHold->transform());
  auto* player = root.GetComponent<MultiplayerPlayer>();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->mainCamera.get(), At(root, "Model/Stomach/CameraHold/Camera"));
  EXPECT_EQ(player->nameDisplay.get(), At(root, "NameCanvas/NameDisplay"));
  EXPECT_EQ(player->GetMinimapCamera(), At(root, "MinimapCamera"));

  GameObject* gunAnchor = At(root, "Model/Stomach/GunAnchor");
  ASSERT_NE(gunAnchor, nullptr);
  EXPECT_EQ(anim->gunAnchor.get(), gunAnchor);
  ExpectNear(gunAnchor->transform().localPosition(), {0.18f, 0.25f, 0.35f});
  // Props the animator switches on when used start hidden.
  for (const char* prop : {"Model/Stomach/Knife", "Model/Stomach/HeldGrenade", "Model/Stomach/HeldFlashbang",
                           "MinimapIcon", "MinimapCamera"}) {
    GameObject* o = At(root, prop);
    ASSERT_NE(o, nullptr) << prop;
    // activeSelf reads the object's own flag, so a hidden parent cannot make this pass for a prop
    // that was left switched on.
    EXPECT_FALSE(o->activeSelf()) << prop;
  }
}

// Faults in soldier content fail the check with the file, object and field.
TEST(SoldierTemplate, ContentFaultsNameFileObjectAndField) {
  engine::content::ComponentRegistry registry;
  RegisterGameComponents(registry);
  struct Case {
    const char* components;
    const char* field;
  };
  // Each entry holds one kind of fault: an unknown enum name, a reference to no object, a value
  // out of range, a misspelt key, a required reference left out, or a wrong JSON type. The
  // misspelling in freezeRotaton is deliberate, since an unknown key must be reported and not
  // skipped.
  const Case cases[] = {
      {R"({"type": "BodyPartCollider", "animator": ".", "bodyPart": "Neck"})", "BodyPartCollider.bodyPart"},
      {R"({"type": "BodyPartCollider", "animator": "Nowhere", "bodyPart": "Head"})", "BodyPartCollider.animator"},
      {R"({"type": "SphereCollider", "radius": -1})", "SphereCollider.radius"},
      {R"({"type": "CapsuleCollider", "direction": 3})", "CapsuleCollider.direction"},
      {R"({"type": "BoxCollider", "size": [1, 0, 1]})", "BoxCollider.size"},
      {R"({"type": "RigidBody", "mass": 70, "freezeRotaton": true})", "RigidBody.freezeRotaton"},
      {R"({"type": "SoldierAnimator", "stomach": "Part", "cameraHold": "Part", "hips": "Part",
           "animatedModel": "Part", "playerPhysicalCollider": "Part"})", "SoldierAnimator.gunAnchor"},
      {R"({"type": "NetworkTransform", "clientAuthority": "yes"})", "NetworkTransform.clientAuthority"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // A fresh library for each case keeps the bad template of one from being reported again in the
    // next.
    engine::content::TemplateLibrary library(registry);
    // The component sits on a child, so the reported object must be the full path Bad/Part and not
    // just the root's name.
    const std::string text = std::string(R"({"root": {"name": "Bad", "children": [{"name": "Part", "components": [)") +
                             c.components + "]}]}}";
    engine::content::ContentError error;
    // Adding succeeds even for faulty content, because the text is well-formed JSON; the faults
    // asserted below come from Check.
    ASSERT_TRUE(library.Add(text, "templates/Bad.json", &error)) << error.ToString();
    EXPECT_FALSE(library.Check(&error));
    EXPECT_EQ(error.file, "templates/Bad.json");
    EXPECT_EQ(error.object, "Bad/Part");
    EXPECT_EQ(error.field, c.field);
  }
}

TEST(SoldierTemplate, BrokenContentFolderFailsInstallWithTheFault) {
  const std::string dir = testsupport::MakeTempDir("soldier-templates");
  std::filesystem::create_directories(dir + "/templates");
  // The stream is a temporary that closes at the end of this statement, so the file is fully
  // written before Install reads it.
  std::ofstream(dir + "/templates/Player.json")
      << R"({"root": {"name": "Player", "components": [{"type": "Hovercraft"}]}})";
  engine::World world;
  std::string error;
  EXPECT_FALSE(GameTemplates::Install(world, dir, &error));
  EXPECT_NE(error.find("Player.json"), std::string::npos) << error;
  EXPECT_NE(error.find("unknown component type 'Hovercraft'"), std::string::npos) << error;
  // A failed install must leave no library in the world, so later code cannot build from
  // half-loaded templates.
  EXPECT_EQ(world.Get<engine::content::TemplateLibrary>(), nullptr);
}

}  // namespace

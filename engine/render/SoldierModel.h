#pragma once
// A soldier made of shaded primitives, standing on its object's origin and
// facing +Z: body, head with helmet, arms holding a gun, legs. Each limb is
// its own object pivoting at the shoulder or hip, so presentation code can
// swing and aim them; from farDistance on, one merged mesh in the standing
// pose replaces the parts (one draw instead of fourteen). Team colour: slots 1 to 3 of the body and the helmet
// take the team material; slot 0 (gear, skin, boots) never changes.
#include <memory>
#include <vector>

#include "engine/render/GunModel.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class GameObject;
class World;
class Transform;
}  // namespace engine

namespace engine::render {

class MeshRenderer;

struct SoldierParts {
  GameObject* root = nullptr;
  Transform* body = nullptr;  // torso
  Transform* head = nullptr;
  Transform* leftArm = nullptr;
  Transform* rightArm = nullptr;
  Transform* leftLeg = nullptr;
  Transform* rightLeg = nullptr;
  Transform* gunHold = nullptr;  // the held gun's parent; swap its child to change guns
  MeshRenderer* bodyRenderer = nullptr;
  MeshRenderer* helmetRenderer = nullptr;
  MeshRenderer* gunRenderer = nullptr;
  MeshRenderer* farRenderer = nullptr;  // the whole soldier as one mesh, drawn far away
  // Every renderer whose slots 1.. carry the team colour.
  std::vector<MeshRenderer*> teamRenderers;
};

class SoldierModel {
 public:
  static constexpr float kFarDistance = 24;

  // Builds the shared meshes and base materials (needs a current GL context).
  SoldierModel();

  SoldierParts Build(World& world, GameObject* parent, const MaterialPtr& team,
                     GunShape gun = GunShape::Rifle) const;
  // Replaces slots 1 to 3 of the body, limbs and helmet with `team`.
  static void ApplyTeamMaterial(const SoldierParts& parts, const MaterialPtr& team);
  // Puts another gun in the hands.
  void SetGun(const SoldierParts& parts, GunShape gun) const;
  // A gun model object named "Gun" under parent (e.g. a first-person view).
  GameObject& MakeGun(World& world, GameObject& parent, GunShape gun) const;
  // A lit material in a team colour, e.g. from "#004BFF".
  static MaterialPtr TeamMaterial(const Vec3& colour);

  int triangleCount() const;

 private:
  MeshPtr torso_, head_, helmet_, arm_, leg_, far_;
  MeshPtr guns_[9];
  MaterialPtr gear_, skin_, boots_, metal_, wood_, farBase_;
};

}  // namespace engine::render

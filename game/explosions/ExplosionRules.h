#pragma once
// The explosions' rules, shared by grenades, flashbangs and shells: who a
// blast reaches (within its radius, with no wall or ground between), the
// fall-off damage to soldiers on foot and to vehicles with its credit, the
// blinding of players and the stun of bots, and on clients the effects and
// the hit confirmation. One per world, registered as ExplosionHandler.
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "game/weapons/ExplosionHandler.h"

namespace engine {
class World;
}

namespace game {

class MultiplayerPlayer;
class MultiplayerSoldier;

class ExplosionRules : public ExplosionHandler {
 public:
  // How long an effect object stays before it is removed.
  static constexpr float kEffectLifetime = 5;
  // A player this close to a flashbang is blinded whichever way it looks.
  static constexpr float kFlashPointBlank = 1;

  explicit ExplosionRules(engine::World& world) : world_(world) {}
  // Makes the world's rules and registers them as its ExplosionHandler.
  static ExplosionRules& Install(engine::World& world);

  engine::Handle<engine::Component> Track(MultiplayerSoldier* soldier) const override;
  bool GameStarted() const override;
  bool Blast(const engine::Vec3& centre, const ExplosionFalloff& falloff, engine::Component& sender,
             bool spareSenderVehicle) override;
  void Flash(const engine::Vec3& centre, float playerRadius, float botRadius) override;
  void SpawnEffect(ExplosionEffect effect, const engine::Vec3& at) override;
  void Bounce(const engine::Vec3& at, const std::string& sound) override;
  void ExplodeFeedback(std::uint32_t senderId) override;

  // Whether a blast at centre reaches point: no map geometry (the "Default"
  // layer: ground, walls, floors) lies between them. Parts of `target` (a
  // vehicle's wings, say) do not shield the target itself.
  bool Reaches(const engine::Vec3& centre, const engine::Vec3& point, const engine::Transform* target = nullptr) const;
  // Whether it reaches any of a soldier's body (chest or head).
  bool ReachesSoldier(const engine::Vec3& centre, const MultiplayerSoldier& soldier) const;
  // Whether a player looks toward the point (within 90 degrees of its view).
  static bool Faces(const MultiplayerPlayer& player, const engine::Vec3& point);
  // An explosion's loudness at a distance: full up to 20 m, fading to
  // silence at 300 m.
  static float ExplosionVolume(float distance) {
    return distance <= 20 ? 1.0f : distance >= 300 ? 0.0f : 1.0f - (distance - 20) / 280;
  }

 private:
  engine::World& world_;
  // The roster a blast or a flash walks, kept so that its capacity serves
  // every explosion.
  std::vector<MultiplayerSoldier*> roster_;
};

}  // namespace game

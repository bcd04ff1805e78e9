#pragma once
// An object that walks the navigation mesh toward a destination, moved by
// the world's NavCrowd. Enabled: takes part in the crowd at its position;
// disabled: leaves it. Its height follows the mesh's surface (the terrain).
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/nav/NavAgentType.h"

namespace engine {

class NavCrowd;

class NavAgent : public Component {
 public:
  NavAgentType type;
  bool updatePosition = true;  // the crowd writes the object's position
  bool updateRotation = true;  // and turns it toward where it walks

  // False when no mesh point lies near the destination (nothing changes).
  bool SetDestination(const Vec3& destination);
  const Vec3& destination() const { return destination_; }
  void ResetPath();

  void Stop();    // halts where it is and keeps its destination
  void Resume();  // walks on toward the destination
  bool isStopped() const { return stopped_; }

  // Moves the agent to the mesh point nearest to `position` at once; false
  // (and nothing moves) when no mesh point is near.
  bool Warp(const Vec3& position);

  float speed() const { return type.speed; }
  void SetSpeed(float metresPerSecond);
  void SetType(const NavAgentType& t);

  Vec3 velocity() const;
  // Walking toward a destination it has not reached.
  bool hasPath() const { return hasPath_ && !reached_; }
  bool reached() const { return reached_; }
  float remainingDistance() const;
  bool isOnNavMesh() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class NavCrowd;
  NavCrowd* crowd_ = nullptr;
  int index_ = -1;
  Vec3 destination_{0};
  Vec3 target_{0};  // the destination as placed on the mesh
  bool hasPath_ = false;
  bool reached_ = false;
  bool stopped_ = false;
  // The crowd's last ground sample under the agent: the mesh point it was
  // taken at, the height the agent stood at there, and the ground's rise a
  // metre along the way it came from the sample before.
  bool groundKnown_ = false;
  Vec3 groundAt_{0};
  float groundHeight_ = 0;
  Vec3 groundDirection_{0};
  float groundRise_ = 0;
};

}  // namespace engine

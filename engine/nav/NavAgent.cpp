/*
 * Holds an agent's destination, path flags and movement settings, and passes each change to the
 * NavCrowd that moves it. Enabling adds the agent to the world's crowd and disabling removes it.
 * The code here only reads crowd_, and while it is null settings are just stored, and destinations
 * and warps are refused.
 */
#include "engine/nav/NavAgent.h"

#include "engine/core/World.h"
#include "engine/nav/NavCrowd.h"

namespace engine {

void NavAgent::OnEnable() {
  if (auto* crowd = world().Get<NavCrowd>()) crowd->Add(*this);
}

void NavAgent::OnDisable() {
  if (crowd_) crowd_->Remove(*this);
}

void NavAgent::OnDestroy() {
  if (crowd_) crowd_->Remove(*this);
}

bool NavAgent::SetDestination(const Vec3& destination) {
  if (!crowd_) return false;
  Vec3 placed;
  // The fields are written only after the crowd accepts the target, so a refused request leaves
  // the earlier destination and path as they were.
  if (!crowd_->RequestTarget(*this, destination, &placed)) return false;
  destination_ = destination;
  target_ = placed;
  hasPath_ = true;
  reached_ = false;
  return true;
}

void NavAgent::ResetPath() {
  hasPath_ = false;
  reached_ = false;
  if (crowd_) crowd_->ResetTarget(*this);
}

// The path flags stay untouched, so hasPath() remains true while halted and Resume needs no new
// destination.
void NavAgent::Stop() {
  stopped_ = true;
  if (crowd_) crowd_->ApplyParameters(*this);
}

void NavAgent::Resume() {
  stopped_ = false;
  if (crowd_) crowd_->ApplyParameters(*this);
}

bool NavAgent::Warp(const Vec3& position) {
  if (!crowd_) return false;
  hasPath_ = false;
  reached_ = false;
  return crowd_->Place(*this, position);
}

void NavAgent::SetSpeed(float metresPerSecond) {
  type.speed = metresPerSecond;
  if (crowd_) crowd_->ApplyParameters(*this);
}

void NavAgent::SetType(const NavAgentType& t) {
  type = t;
  if (crowd_) crowd_->ApplyParameters(*this);
}

Vec3 NavAgent::velocity() const { return crowd_ ? crowd_->Velocity(*this) : Vec3(0); }

float NavAgent::remainingDistance() const {
  if (!hasPath()) return 0;
  // The straight line to the target as placed on the mesh, not the length of the way around
  // obstacles.
  return glm::length(target_ - (crowd_ ? crowd_->Position(*this) : transform().position()));
}

bool NavAgent::isOnNavMesh() const { return crowd_ && crowd_->Valid(*this); }

}  // namespace engine

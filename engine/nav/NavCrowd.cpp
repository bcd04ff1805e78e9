/*
 * Steps a Detour crowd along the navigation mesh and copies where it puts each agent into that
 * agent's transform. Each frame OnFrameBegin either runs Update, which steers, or Glide, which
 * only carries transforms on at the last velocity. An agent in agents_ is registered; its index_
 * is its slot in the Detour crowd, and -1 means registered but without a slot. Place gives out
 * slots and asks again for a trip in progress, so Add and SetNavMesh both end in it. crowd_ is
 * null without a usable mesh, and methods then do nothing or return a fallback.
 */
#include "engine/nav/NavCrowd.h"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"

namespace engine {
namespace {

// The radius is capped at maxRadius because the crowd was initialised for agents no wider than
// that. Ranges scale with the capped radius: 0.5 gives a neighbour range of 6 and a path
// optimisation range of 15. Zeroed fields leave the agent on query filter 0, the one RequestTarget
// searches with.
dtCrowdAgentParams ParamsOf(NavAgent& a, float maxRadius) {
  dtCrowdAgentParams p{};
  p.radius = std::clamp(a.type.radius, 0.05f, maxRadius);
  p.height = std::max(a.type.height, 0.1f);
  p.maxAcceleration = std::max(a.type.acceleration, 0.0f);
  p.maxSpeed = a.isStopped() ? 0.0f : std::max(a.type.speed, 0.0f);
  p.collisionQueryRange = p.radius * 12;
  p.pathOptimizationRange = p.radius * 30;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  p.separationWeight = 2;
  p.userData = &a;
  return p;
}

// Ignores height, which Update tests separately.
float Horizontal(const float* a, const Vec3& b) { return std::hypot(a[0] - b.x, a[2] - b.z); }

}  // namespace

NavCrowd::NavCrowd(World& world, std::shared_ptr<NavMesh> mesh, NavCrowdSettings settings)
    : world_(world), mesh_(std::move(mesh)), settings_(settings) {
  // Must come before the loop, since Add puts agents into crowd_ at once.
  Rebuild();
  for (NavAgent* a : world.FindComponents<NavAgent>())
    if (a->isActiveAndEnabled()) Add(*a);
}

NavCrowd::~NavCrowd() {
  // Agents hold a bare pointer back to this crowd, so it is cleared before the crowd goes.
  for (NavAgent* a : agents_) {
    a->crowd_ = nullptr;
    a->index_ = -1;
  }
  dtFreeCrowd(crowd_);
}

// Slot numbers from the old crowd mean nothing afterwards. The first call frees a null crowd,
// which Detour accepts.
void NavCrowd::Rebuild() {
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  if (!mesh_) return;
  crowd_ = dtAllocCrowd();
  if (!crowd_->init(settings_.maxAgents, settings_.maxAgentRadius, mesh_->detour())) {
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    return;
  }
  // Medium-quality avoidance: enough for bots, cheap enough for a hundred.
  dtObstacleAvoidanceParams params = *crowd_->getObstacleAvoidanceParams(0);
  params.velBias = 0.5f;
  params.adaptiveDivs = 5;
  params.adaptiveRings = 2;
  params.adaptiveDepth = 1;
  // Slot 0 is the one ParamsOf selects through obstacleAvoidanceType.
  crowd_->setObstacleAvoidanceParams(0, &params);
}

void NavCrowd::SetNavMesh(std::shared_ptr<NavMesh> mesh) {
  mesh_ = std::move(mesh);
  // Cleared before Place runs; otherwise it would remove an old number from the new crowd, where
  // another agent may already have that slot.
  for (NavAgent* a : agents_) a->index_ = -1;
  Rebuild();
  for (NavAgent* a : agents_) Place(*a, a->transform().position());
}

void NavCrowd::SetGroundHeight(GroundHeight ground) {
  ground_ = std::move(ground);
  for (NavAgent* a : agents_) a->groundKnown_ = false;
}

// Guesses from the last sample when close to it, else queries and stores a new one. With samples
// of 10.0 and then 10.1 taken 0.5 m apart, the rise is 0.2, so 0.3 m further the same way gives
// 10.16 without a query.
Vec3 NavCrowd::Surface(NavAgent& agent, const float* p) const {
  Vec3 v(p[0], p[1], p[2]);
  if (!ground_) return v;
  // Only near the mesh: a bridge or roof above the terrain keeps the mesh height.
  constexpr float kNearMesh = 0.75f;
  const Vec3& at = agent.groundAt_;
  const Vec3 moved(v.x - at.x, 0, v.z - at.z);
  // The height test keeps a sample from one level from serving another directly above or below.
  if (agent.groundKnown_ && math::Magnitude(moved) < kGroundReuse && std::abs(v.y - at.y) < kGroundReuse) {
    const float h = agent.groundHeight_ + agent.groundRise_ * glm::dot(moved, agent.groundDirection_);
    if (std::abs(h - v.y) < kNearMesh) return Vec3(v.x, h, v.z);
  }
  float h = v.y;
  if (auto g = ground_(v); g && std::abs(*g - v.y) < kNearMesh) h = *g;
  const float step = math::Magnitude(moved);
  // Uses the previous sample, so it must run before that is overwritten below. Under 5 cm the
  // division would magnify noise; from 0.8 m on the samples are too far apart, and the ground
  // counts as flat.
  if (agent.groundKnown_ && step > 0.05f && step < 2 * kGroundReuse) {
    agent.groundDirection_ = moved / step;
    agent.groundRise_ = (h - agent.groundHeight_) / step;
  } else {
    agent.groundRise_ = 0;
  }
  agent.groundKnown_ = true;
  agent.groundAt_ = v;
  agent.groundHeight_ = h;
  return Vec3(v.x, h, v.z);
}

void NavCrowd::OnFrameBegin(World& world) {
  const float dt = world.time().deltaTime;
  if (!(settings_.updateInterval > 0)) {
    Update(dt);
    return;
  }
  sinceUpdate_ += dt;
  // The small tolerance absorbs rounding, so frames that should add up to the interval do not wait
  // one frame more.
  if (sinceUpdate_ + 1e-5f >= settings_.updateInterval) {
    // The agents glided on since the last step; the crowd now walks the
    // whole time and puts them where it says.
    Update(sinceUpdate_);
    // Not reduced by the interval: Update was given the whole sum, so a carried remainder would be
    // walked twice.
    sinceUpdate_ = 0;
  } else {
    Glide(dt);
  }
}

// Detour's own position stays put, so the next Update replaces this drift instead of adding to it.
// Height is kept as it was.
void NavCrowd::Glide(float dt) {
  if (!crowd_ || !(dt > 0)) return;
  for (NavAgent* a : agents_) {
    if (a->index_ < 0 || !a->updatePosition) continue;
    const dtCrowdAgent* ag = crowd_->getAgent(a->index_);
    if (!ag || !ag->active || (ag->vel[0] == 0 && ag->vel[2] == 0)) continue;
    Transform& t = a->transform();
    t.SetPosition(t.position() + Vec3(ag->vel[0], 0, ag->vel[2]) * dt);
  }
}

void NavCrowd::Update(float dt) {
  if (!crowd_ || !(dt > 0)) return;
  // A long frame (a hitch, a loading pause) is walked in short steps so
  // agents do not overshoot corners; beyond a quarter second it is dropped.
  dt = std::min(dt, 0.25f);
  // A dt of 0.12 gives ceil(2.4) = 3 steps of 0.04.
  const int steps = static_cast<int>(std::ceil(dt / 0.05f));
  for (int i = 0; i < steps; ++i) crowd_->update(dt / static_cast<float>(steps), nullptr);
  stepping_.assign(agents_.begin(), agents_.end());
  for (NavAgent* a : stepping_) {
    // Also skips an agent that lost its slot earlier in this loop.
    if (a->index_ < 0) continue;
    const dtCrowdAgent* ag = crowd_->getAgent(a->index_);
    if (!ag || !ag->active) continue;
    if (a->hasPath_ && !a->reached_) {
      if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        a->hasPath_ = false;
      } else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        // The corridor ends at the destination, or at the closest reachable point.
        const float* end = ag->corridor.getTarget();
        // With a stopping distance of 0 the agent would have to hit the point exactly.
        const float reach = std::max(a->type.stoppingDistance, 0.1f);
        // The 1 m height limit keeps an agent on the floor above or below the target from counting
        // as arrived.
        if (Horizontal(ag->npos, Vec3(end[0], end[1], end[2])) <= reach && std::abs(ag->npos[1] - end[1]) < 1.0f) {
          a->reached_ = true;
          // Dropping the target ends the steering; Halt then clears the leftover velocity, which
          // Glide would otherwise keep applying.
          crowd_->resetMoveTarget(a->index_);
          Halt(*a);
        }
      }
    }
    if (a->updatePosition) a->transform().SetPosition(Surface(*a, ag->npos) + Vec3(0, a->type.baseOffset, 0));
    // Near standstill the direction is mostly jitter, so the last facing is kept.
    if (a->updateRotation && std::hypot(ag->vel[0], ag->vel[2]) > 0.1f) {
      const float yaw = std::atan2(ag->vel[0], ag->vel[2]) * math::kRad2Deg;
      a->transform().SetRotation(math::AngleAxis(yaw, math::kUp));
    }
  }
}

// Adding twice has no effect. The agent stays registered even if Place finds no mesh nearby.
void NavCrowd::Add(NavAgent& agent) {
  if (std::find(agents_.begin(), agents_.end(), &agent) != agents_.end()) return;
  agents_.push_back(&agent);
  agent.crowd_ = this;
  Place(agent, agent.transform().position());
}

void NavCrowd::Remove(NavAgent& agent) {
  if (crowd_ && agent.index_ >= 0) crowd_->removeAgent(agent.index_);
  agent.index_ = -1;
  agent.crowd_ = nullptr;
  std::erase(agents_, &agent);
}

// False before the removal leaves any old slot in use; false after it leaves the agent with none.
// The search reaches 4 m, or twice the radius for agents wider than 2 m.
bool NavCrowd::Place(NavAgent& agent, const Vec3& position) {
  if (!crowd_ || !mesh_) return false;
  const Vec3 feet = position - Vec3(0, agent.type.baseOffset, 0);
  auto point = mesh_->NearestPoint(feet, std::max(4.0f, agent.type.radius * 2));
  if (!point) return false;  // stays where it was
  if (agent.index_ >= 0) crowd_->removeAgent(agent.index_);
  agent.index_ = -1;
  dtCrowdAgentParams p = ParamsOf(agent, settings_.maxAgentRadius);
  agent.index_ = crowd_->addAgent(&point->x, &p);
  if (agent.index_ < 0) return false;
  agent.groundKnown_ = false;  // a new place: sample the ground afresh
  if (agent.updatePosition) agent.transform().SetPosition(Surface(agent, &point->x) + Vec3(0, agent.type.baseOffset, 0));
  // The new slot starts without a target, so an unfinished trip is requested again, or dropped if
  // that fails.
  if (agent.hasPath_ && !agent.reached_) {
    Vec3 placed;
    if (RequestTarget(agent, agent.destination_, &placed)) agent.target_ = placed;
    else agent.hasPath_ = false;
  }
  return true;
}

// True means only that Detour took the request. The route is worked out in later crowd updates,
// and Update reads the outcome from targetState.
bool NavCrowd::RequestTarget(NavAgent& agent, const Vec3& target, Vec3* placed) {
  if (!crowd_ || agent.index_ < 0) return false;
  if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) return false;
  dtPolyRef ref = 0;
  float nearest[3];
  const dtNavMeshQuery* q = crowd_->getNavMeshQuery();
  if (dtStatusFailed(q->findNearestPoly(&target.x, crowd_->getQueryHalfExtents(), crowd_->getFilter(0), &ref, nearest)) ||
      !ref)
    return false;
  if (!crowd_->requestMoveTarget(agent.index_, ref, nearest)) return false;
  *placed = Vec3(nearest[0], nearest[1], nearest[2]);
  return true;
}

void NavCrowd::ResetTarget(NavAgent& agent) {
  if (!crowd_ || agent.index_ < 0) return;
  crowd_->resetMoveTarget(agent.index_);
  Halt(agent);
}

// Callers must have checked crowd_ and the slot. Without this, a stopped agent would slide on
// while it slows down.
void NavCrowd::Halt(NavAgent& agent) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(agent.index_);
  if (!ag) return;
  for (int i = 0; i < 3; ++i) ag->vel[i] = ag->dvel[i] = ag->nvel[i] = 0;
  ag->desiredSpeed = 0;
}

void NavCrowd::ApplyParameters(NavAgent& agent) {
  if (!crowd_ || agent.index_ < 0) return;
  dtCrowdAgentParams p = ParamsOf(agent, settings_.maxAgentRadius);
  crowd_->updateAgentParameters(agent.index_, &p);
  if (agent.isStopped()) Halt(agent);
}

Vec3 NavCrowd::Velocity(const NavAgent& agent) const {
  if (!crowd_ || agent.index_ < 0) return Vec3(0);
  const dtCrowdAgent* ag = crowd_->getAgent(agent.index_);
  return Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
}

Vec3 NavCrowd::Position(const NavAgent& agent) const {
  if (!crowd_ || agent.index_ < 0) return agent.transform().position();
  const dtCrowdAgent* ag = crowd_->getAgent(agent.index_);
  return Vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
}

bool NavCrowd::Valid(const NavAgent& agent) const {
  if (!crowd_ || agent.index_ < 0) return false;
  const dtCrowdAgent* ag = crowd_->getAgent(agent.index_);
  return ag && ag->active && ag->state == DT_CROWDAGENT_STATE_WALKING;
}

}  // namespace engine

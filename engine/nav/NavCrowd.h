#pragma once
// Moves the NavAgents of one world over its navigation mesh (DetourCrowd),
// at the start of the frame, so the frame's updates see where the agents
// are now. Agents find it with world.Get<NavCrowd>(). The crowd steers every
// frame, or every `updateInterval` seconds: between its steps the agents
// glide on at the velocity it last gave them, so they still move every frame.
//
//   auto mesh = cache.LoadOrBuild(input, settings);
//   world.Emplace<NavCrowd>(world, mesh);
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/nav/NavMesh.h"

class dtCrowd;

namespace engine {

class NavAgent;
class World;

struct NavCrowdSettings {
  int maxAgents = 256;
  float maxAgentRadius = 4;  // the widest agent (vehicles)
  float updateInterval = 0;  // seconds between steering steps; 0: every frame
};

class NavCrowd : public WorldSystem {
 public:
  NavCrowd(World& world, std::shared_ptr<NavMesh> mesh, NavCrowdSettings settings = {});
  ~NavCrowd() override;
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  // A new map: agents are placed again on the new mesh.
  void SetNavMesh(std::shared_ptr<NavMesh> mesh);
  NavMesh* navMesh() const { return mesh_.get(); }

  // The true ground height at a point of the mesh, when known (the terrain
  // or a floor below it): agents stand on it instead of on the mesh's
  // voxel approximation, which can be off by a few decimetres. Within
  // kGroundReuse of its last sample an agent follows the ground's slope
  // between its last two samples instead of asking again, so a standing
  // agent costs no query and a running one a query every few steps.
  using GroundHeight = std::function<std::optional<float>(const Vec3& meshPoint)>;
  void SetGroundHeight(GroundHeight ground);

  void OnFrameBegin(World& world) override;
  // Steers and moves every agent by dt now.
  void Update(float dt);
  void SetUpdateInterval(float seconds) { settings_.updateInterval = seconds; }

  // Used by NavAgent.
  void Add(NavAgent& agent);
  void Remove(NavAgent& agent);
  bool Place(NavAgent& agent, const Vec3& position);
  bool RequestTarget(NavAgent& agent, const Vec3& target, Vec3* placed);
  void ResetTarget(NavAgent& agent);
  void ApplyParameters(NavAgent& agent);
  Vec3 Velocity(const NavAgent& agent) const;
  Vec3 Position(const NavAgent& agent) const;
  bool Valid(const NavAgent& agent) const;
  int agentCount() const { return static_cast<int>(agents_.size()); }

 private:
  void Rebuild();
  void Halt(NavAgent& agent);
  static constexpr float kGroundReuse = 0.4f;  // metres
  Vec3 Surface(NavAgent& agent, const float* meshPoint) const;
  // Moves the agents' transforms on at their current velocity.
  void Glide(float dt);

  World& world_;
  std::shared_ptr<NavMesh> mesh_;
  NavCrowdSettings settings_;
  dtCrowd* crowd_ = nullptr;
  std::vector<NavAgent*> agents_;
  std::vector<NavAgent*> stepping_;  // the agents an update walks: a halt may change agents_
  GroundHeight ground_;
  float sinceUpdate_ = 0;
};

}  // namespace engine

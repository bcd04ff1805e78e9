#pragma once
// A service of a world that takes part in its frame: the physics, the
// navigation, the network endpoint. Hooks run in this order in a frame:
//   OnFrameBegin (network receive) - physics steps: components' OnFixedUpdate
//   then OnFixedStep - OnUpdate pass - routines - OnLateUpdate pass -
//   OnFrameEnd (network send) - end-of-frame destruction.
namespace engine {

class World;

class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void OnFrameBegin(World&) {}
  virtual void OnFixedStep(World&, float /*dt*/) {}
  virtual void OnFrameEnd(World&) {}
};

}  // namespace engine

#pragma once
// The movement template of an agent: soldiers use the defaults, a vehicle
// driver gets its own (wider, faster, slower to turn).
namespace engine {

struct NavAgentType {
  float radius = 0.5f;
  float height = 2.0f;
  float speed = 3.5f;          // metres per second
  float acceleration = 8;      // metres per second squared
  float stoppingDistance = 0;  // arrival counts within this distance (at least 0.1 m)
  float baseOffset = 0;        // the object stands this high above the mesh
};

}  // namespace engine

#pragma once
#include <cstdint>

namespace engine {

// The clock of one world, advanced by World::Step.
struct FrameTime {
  float deltaTime = 0;           // seconds of the current frame
  double time = 0;               // seconds since the world started, at this frame
  // Seconds of the program's clock since the world started: `time` plus
  // what frames cut short after a stall left out. Equal to `time` when the
  // caller steps with the frame time alone (tests).
  double realTime = 0;
  float fixedDeltaTime = 0.02f;  // seconds of one physics step
  double fixedTime = 0;          // simulated physics time
  std::uint64_t frameCount = 0;  // frames stepped so far, the current one included
};

}  // namespace engine

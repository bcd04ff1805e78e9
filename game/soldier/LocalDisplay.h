#pragma once
// What the local player's record asks of this machine's display when the
// player starts: the frame rate and the sun's shadows. The client registers
// its implementation in its world as LocalDisplay; a headless machine has
// none.
namespace game {

class LocalDisplay {
 public:
  virtual ~LocalDisplay() = default;
  virtual void SetTargetFrameRate(int framesPerSecond) = 0;
  // Soft shadows from the sun, or none.
  virtual void SetSunShadows(bool soft) = 0;
};

}  // namespace game

#pragma once
// The interface click sound, as the popups ask for it; the program's sound
// registers one in the world (World::Set<InterfaceClick>).
namespace game {

class InterfaceClick {
 public:
  virtual ~InterfaceClick() = default;
  virtual void PlayClick() = 0;
};

}  // namespace game

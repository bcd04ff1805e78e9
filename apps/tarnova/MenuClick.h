#pragma once
// The interface click of the menu's popups: the synthesised "click" of
// content/audio/sounds.json through the menu world's mixer (made by
// MenuMusic), registered in the world as its InterfaceClick.
#include <string>

#include "engine/audio/AudioClip.h"
#include "game/services/InterfaceClick.h"

namespace engine {
class World;
}
namespace engine::audio {
class AudioSource;
}

namespace tarnova {

class MenuClick : public game::InterfaceClick {
 public:
  MenuClick(engine::World& menuWorld, const std::string& contentDir);
  ~MenuClick() override;
  void PlayClick() override;

 private:
  engine::World& world_;
  engine::audio::AudioSource* source_ = nullptr;
  engine::audio::ClipPtr clip_;
};

}  // namespace tarnova

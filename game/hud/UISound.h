#pragma once
// The interface's click: every button, dropdown and toggle of the world makes
// the same short sound when used, at most once a frame, and none for what the
// scene's own set-up changes in its first frame.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine::audio {
class AudioSource;
}

namespace game {

class UISound : public engine::Component {
 public:
  engine::audio::AudioSource* buttonSound = nullptr;
  bool firstFrame = true;
  bool soundPlayedThisFrame = false;
  // Clicks played (a world without a mixer still counts them).
  int clicks = 0;

  static UISound* instance(const engine::World& world);

  void PlaySound();
  // Binds the click to every button, dropdown and toggle under `root`
  // (inactive ones included); controls made later call Bind themselves.
  void Bind(engine::GameObject& root);

  void OnCreate() override;
  void OnStart() override;
  void OnLateUpdate() override { soundPlayedThisFrame = false; }
  void OnDestroy() override;

 private:
  engine::Routine EndFirstFrame();
};

}  // namespace game

#pragma once
// The ears: positioned sounds are heard from this object's position and
// facing. One per world (usually on the camera).
#include "engine/core/Component.h"

namespace engine::audio {

class AudioListener : public Component {
 public:
  void OnLateUpdate() override;
};

}  // namespace engine::audio

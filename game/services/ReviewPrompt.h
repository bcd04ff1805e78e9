#pragma once
// The store review prompt, one per run: asks the store for a review flow and
// launches it; errors end the attempt without a word. AskAfter delays the
// request by frame time (Update), so it outlives the match that asked.
#include <memory>

#include "game/services/PlatformServices.h"

namespace game {

class ReviewPrompt {
 public:
  explicit ReviewPrompt(PlatformServices& services) : services_(services) {}

  void AskForReview();
  void AskAfter(float seconds);
  void Update(float dt);
  bool pending() const { return delay_ >= 0; }

 private:
  PlatformServices& services_;
  float delay_ = -1;  // below zero: nothing waiting
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace game

/*
 * Counts a requested delay down by frame time, then asks the platform for a review flow, whose
 * callback launches it.
 */
#include "game/services/ReviewPrompt.h"

#include <string>

#include "engine/core/Log.h"

namespace game {

void ReviewPrompt::AskForReview() {
  engine::Log::Info("Asked for review");
  // The callback may run after this object is gone, so it tests this weak copy before touching
  // services_ through this.
  std::weak_ptr<int> alive = alive_;
  services_.RequestReviewFlow([this, alive](PlatformServices::ReviewFlow flow, const std::string& error) {
    if (alive.expired() || !error.empty() || !flow) return;
    services_.LaunchReviewFlow(flow);
  });
}

void ReviewPrompt::AskAfter(float seconds) { delay_ = seconds < 0 ? 0 : seconds; }

void ReviewPrompt::Update(float dt) {
  if (delay_ < 0) return;
  delay_ -= dt;
  if (delay_ > 0) return;
  delay_ = -1;
  AskForReview();
}

}  // namespace game

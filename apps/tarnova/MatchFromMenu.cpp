#include "apps/tarnova/MatchFromMenu.h"

#include "engine/core/Log.h"

namespace tarnova {

void StartMatchFromMenu(const game::MatchRequest& request) {
  // The match window is a separate piece; until it is joined here the menu stays.
  (void)request;
  engine::Log::Info("match window: not available yet");
}

}  // namespace tarnova

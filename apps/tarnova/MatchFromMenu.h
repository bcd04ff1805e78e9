#pragma once
// Leaving the menu for a match: hosting one (with a local player or as a
// dedicated server) or joining one, as the menu asked.
#include "game/frontend/MatchStarter.h"

namespace tarnova {

void StartMatchFromMenu(const game::MatchRequest& request);

}  // namespace tarnova

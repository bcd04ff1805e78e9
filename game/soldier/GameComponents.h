#pragma once
// Registers every component type the game's content may name: physics,
// networking, animation, weapons and the soldier's own. The game, the
// server and tests that load content/templates use this one list, so a
// type added to content is added here once.
namespace engine::content {
class ComponentRegistry;
}

namespace game {

void RegisterGameComponents(engine::content::ComponentRegistry& registry);

}  // namespace game

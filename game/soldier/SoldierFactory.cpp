/*
 * Instantiates the player template from the world's template library and turns a null result into
 * an exception, so callers get a valid reference.
 */
#include "game/soldier/SoldierFactory.h"

#include <stdexcept>
#include <string>

#include "game/soldier/GameTemplates.h"

namespace game {

engine::GameObject& SoldierFactory::CreatePlayer(engine::World& w) {
  engine::GameObject* root = GameTemplates::For(w).Instantiate(kPlayerTemplate, w);
  // Instantiate has logged the missing template.
  if (!root) throw std::runtime_error(std::string("no template named '") + kPlayerTemplate + "'");
  return *root;
}

}  // namespace game

#pragma once
// The vehicle components that content templates may name, with their author fields.
namespace engine::content {
class ComponentRegistry;
}

namespace game {

void RegisterVehicleComponents(engine::content::ComponentRegistry& registry);

}  // namespace game

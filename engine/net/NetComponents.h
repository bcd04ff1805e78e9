#pragma once
// Registers the networking component types that content may name with their
// author fields: "NetworkTransform" (clientAuthority, pitchTargetPath).
namespace engine::content {
class ComponentRegistry;
}

namespace engine::net {

void RegisterNetComponents(content::ComponentRegistry& registry);

}  // namespace engine::net

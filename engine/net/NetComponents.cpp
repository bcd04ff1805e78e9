#include "engine/net/NetComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/net/NetworkTransform.h"

namespace engine::net {

void RegisterNetComponents(content::ComponentRegistry& registry) {
  registry.Register<NetworkTransform>("NetworkTransform", [](NetworkTransform& t, content::FieldReader& r) {
    t.clientAuthority = r.Bool("clientAuthority", t.clientAuthority);
    // Below the transform's own object, which is not always the template's
    // root, so it stays a path the transform resolves on first use.
    t.pitchTargetPath = r.String("pitchTargetPath", t.pitchTargetPath);
  });
}

}  // namespace engine::net

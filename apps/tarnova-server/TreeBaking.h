#pragma once
// `tarnova-server --bake-tree-colliders MAP`: bakes the tree capsules of one
// map of the content folder into its map file.
#include <ostream>
#include <string>

namespace server {

// Exit code: 0 when baked, 1 when the map is unknown or its file cannot be rewritten.
int BakeTreeColliders(const std::string& contentDir, const std::string& mapId, std::ostream& out);

}  // namespace server

#pragma once
// The look of a map built by MapSceneBuilder: terrain in chunks with coarser
// far versions, boxes in their materials, water surfaces, trees, ladders and
// mounted-gun models, added under the map's root (so hiding the root hides
// them), plus the sun, sky and fog of the map's look. Static parts are left
// for the Renderer's static batching.
#include <map>
#include <string>

#include "engine/content/MapDefinition.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace engine::render {

struct RenderSettings;

class MapVisuals {
 public:
  // Needs a current GL context. mapRoot is the object MapSceneBuilder made.
  static void Build(World& world, GameObject& mapRoot, const content::MapDefinition& map);
  // Sky, fog and ambient light of the map; the world's RenderSettings and sun
  // object ("Sun") are created when absent.
  static void ApplyLook(World& world, const content::MapLook& look);
  // Colour of a terrain vertex for a ground material, slope and height.
  static Vec4 GroundColour(const Vec3& base, const Vec3& position, const Vec3& normal, float shoreHeight);
};

}  // namespace engine::render

#pragma once
// Puts a map into the physics world: the colliders of the scene tree that
// MapSceneBuilder made from the same definition. Terrain: a heightfield.
// Boxes and ladders (tag "Ladder"): solid static boxes on their objects'
// layers. Water: trigger volumes on "Water", so soldiers wade in and rays
// may mask them out. Trees: one static trunk capsule each on
// "Ignore Raycast" (the prototype's radius and height, standing on its foot).
#include "engine/content/MapDefinition.h"
#include "engine/core/GameObject.h"

namespace engine {

class MapColliders {
 public:
  // Returns the number of colliders added. `mapRoot` is the object that
  // MapSceneBuilder::Build returned for `map`.
  static int Attach(GameObject& mapRoot, const content::MapDefinition& map);
};

}  // namespace engine

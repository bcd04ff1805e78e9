#pragma once
// Reports the objects whose colliders touch a sphere around its object, on
// the given layers, nearest first (ties by collider creation order). The
// sphere is tested every `refreshInterval` seconds, not every frame; the
// radius may change at any time and counts from the next refresh.
// Disabled (or its object inactive), it reports nothing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Layers.h"

namespace engine {

class GameObject;

class RangeSensor : public Component {
 public:
  float radius = 10;
  LayerMask detectsOnLayers = Layers::kAll;
  float refreshInterval = 0.1f;    // seconds; 0 tests every frame
  bool ignoreOwnHierarchy = true;  // the colliders of its own root object are not reported

  void SetRadius(float r) { radius = r; }
  // The detected objects that still exist, nearest first.
  std::vector<GameObject*> Detected() const;
  bool IsDetected(const GameObject& object) const;
  // Tests the sphere now.
  void Pulse();

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  std::vector<Handle<GameObject>> detected_;
  float sinceRefresh_ = 0;
};

}  // namespace engine

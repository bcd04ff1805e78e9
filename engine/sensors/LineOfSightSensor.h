#pragma once
// Reports the objects it can see: colliders on the detected layers within
// `maxDistance` (and inside the field of view, when one is set) whose
// centre a ray from the sensor reaches without first meeting something of
// another object. Nearest first, each object once.
//
// Cost and refresh rate: the candidates in range are gathered every
// `candidateInterval` seconds from the physics broad phase (no ray); then at
// most `raysPerFrame` candidates get a fresh line test each frame, new
// candidates first, the others in turn. With N candidates every line is
// re-tested at least every ceil(N / raysPerFrame) frames. With `rayFrames`
// above 1 the rays are cast on one frame in that many only, and `phase`
// chooses which: many sensors with different phases share the work out
// over the frames instead of all casting on the same one; the phase also
// shifts each sensor's candidate refreshes after the first. A filter
// (`accepts`) keeps objects the owner has no use for out of the candidates,
// so no line is cast to them.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Layers.h"
#include "engine/core/MathTypes.h"
#include "engine/sensors/SensorOrder.h"

namespace engine {

class Collider;
class GameObject;

class LineOfSightSensor : public Component {
 public:
  float maxDistance = 50;
  float fieldOfView = 0;  // degrees, full cone around the forward axis; 0 or 360+: all round
  LayerMask detectsOnLayers = Layers::kAll;
  LayerMask blocksLineOfSight = Layers::kAll;  // what the sight lines stop at
  float candidateInterval = 0.1f;  // seconds
  int raysPerFrame = 4;
  int rayFrames = 1;  // rays on one frame in this many
  int phase = 0;      // spreads sensors' rays and refreshes over frames
  bool ignoreOwnHierarchy = true;
  // When set, only objects it accepts become candidates (checked as the
  // candidates are gathered).
  std::function<bool(const GameObject&)> accepts;
  // When set, gathers the candidates in place of the broad-phase query: it
  // appends to `out` the colliders on the detected layers that may lie
  // within `radius` of `from`, in collider id order. An owner that already
  // knows what it can look at skips the query over the whole map.
  std::function<void(const Vec3& from, float radius, std::vector<Collider*>& out)> gather;

  void SetMaxDistance(float d) { maxDistance = d; }
  std::vector<GameObject*> Detected() const;
  // Calls f(GameObject&) for each detected object, nearest first, as
  // Detected() lists them, without making a list; f returns false to stop.
  template <class F>
  void ForEachDetected(F&& f) const {
    if (!isActiveAndEnabled()) return;
    for (const auto& h : detected_)
      if (GameObject* o = h.get())
        if (!f(*o)) return;
  }
  bool IsDetected(const GameObject& object) const;
  int candidateCount() const { return static_cast<int>(candidates_.size()); }

  void OnDisable() override;
  void OnUpdate() override;

 private:
  struct Candidate {
    Handle<Collider> collider;
    std::uint64_t id = 0;  // the collider's
    bool tested = false;
    bool visible = false;
  };
  void RefreshCandidates();
  bool InView(const Collider& c, const Vec3& from, const Vec3& forward) const;
  bool LineClear(const Collider& c, const Vec3& from) const;
  void Publish();

  std::vector<Candidate> candidates_;
  std::vector<Candidate> nextCandidates_;  // kept between refreshes, so they do not allocate
  std::vector<Collider*> near_;
  std::vector<Collider*> seen_;
  sensors_internal::NearestScratch nearest_;
  std::vector<Handle<GameObject>> detected_;
  size_t cursor_ = 0;
  float sinceCandidates_ = 1e9f;
  bool refreshed_ = false;  // candidates were gathered since the sensor was enabled
};

}  // namespace engine

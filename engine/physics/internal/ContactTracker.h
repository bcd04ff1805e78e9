#pragma once
// Turns the pairs touching after each physics step into enter, stay and
// exit notifications, delivered in a fixed order (by collider ids) to the
// ContactListener components of the objects involved.
#include <cstdint>
#include <map>
#include <utility>

#include "engine/core/Handle.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine::physics_internal {

class ContactTracker {
 public:
  void Begin() { current_.clear(); }
  // normalOnB points from b toward a; depth is the (negative) separation.
  void Add(Collider* a, Collider* b, bool trigger, const Vec3& point, const Vec3& normalOnB, float distance,
           const Vec3& velocityA, const Vec3& velocityB);
  void Dispatch();
  void Clear() {
    current_.clear();
    previous_.clear();
  }

 private:
  struct Touch {
    Handle<Collider> a, b;
    bool trigger = false;
    Vec3 point{0};
    Vec3 normalOnB{0};
    float distance = 0;
    Vec3 velocityA{0}, velocityB{0};
  };
  enum class Phase { Enter, Stay, Exit };
  using Key = std::pair<std::uint64_t, std::uint64_t>;

  static void Deliver(const Touch& t, Phase phase);
  static void DeliverSide(Collider* self, Collider* other, const Touch& t, bool sideA, Phase phase);

  std::map<Key, Touch> current_;
  std::map<Key, Touch> previous_;
};

}  // namespace engine::physics_internal

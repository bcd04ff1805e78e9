#pragma once
// Turns the pairs touching after each physics step into enter, stay and
// exit notifications, delivered in a fixed order (by collider ids) to the
// ContactListener components of the objects involved. Its lists keep their
// capacity from step to step, so a steady scene allocates nothing here.
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {
class Component;
class ContactListener;
}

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
  using Key = std::pair<std::uint64_t, std::uint64_t>;
  struct Touch {
    Key key;
    std::uint32_t order = 0;  // arrival in this step: the first of equally deep points wins
    Handle<Collider> a, b;
    bool trigger = false;
    Vec3 point{0};
    Vec3 normalOnB{0};
    float distance = 0;
    Vec3 velocityA{0}, velocityB{0};
  };
  enum class Phase { Enter, Stay, Exit };

  // Sorts by pair and keeps the deepest point of each pair.
  static void Merge(std::vector<Touch>& touches);
  static bool Holds(const std::vector<Touch>& sorted, const Key& key);
  void Deliver(const Touch& t, Phase phase);
  void DeliverSide(Collider* self, Collider* other, const Touch& t, bool sideA, Phase phase);
  // The component as a listener, or nullptr. Whether a class listens, and
  // where the listener sits in it, is the same for every object of the
  // class: it is found once per class (a cross cast walks the class's
  // bases) and looked up by type after that.
  ContactListener* AsListener(Component* c);

  std::vector<Touch> current_;   // gathered in this step, in arrival order
  std::vector<Touch> now_;       // being delivered
  std::vector<Touch> previous_;  // delivered in the last step, sorted by pair
  std::vector<Handle<Component>> listeners_;
  struct ListenerType {
    const std::type_info* type;
    bool listens;
    std::ptrdiff_t offset;  // of the listener from the component
  };
  std::vector<ListenerType> types_;
};

}  // namespace engine::physics_internal

#pragma once
// A world's list of the components of one class, in creation order, for
// code that visits all of them often (finding them among every component of
// the world costs a pass over the whole world). The class joins in OnCreate
// and leaves in OnDestroy; `Visit` skips members whose object is inactive,
// as FindComponents does.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

template <class T>
class Roster {
 public:
  static void Join(T& member) {
    Roster& r = Of(member.world());
    r.members_.push_back(&member);
    ++r.version_;
  }
  static void Leave(T& member) {
    if (Roster* r = member.world().template Get<Roster>()) {
      std::erase(r->members_, &member);
      ++r->version_;
    }
  }
  // Moves whenever a member joins or leaves, for callers that keep a copy.
  static std::uint64_t Version(const World& world) {
    const Roster* r = world.Get<Roster>();
    return r ? r->version_ : 0;
  }
  template <class Fn>
  static void Visit(const World& world, Fn&& fn) {
    Roster* r = world.Get<Roster>();
    if (!r) return;
    // By index: a visit may make or destroy a member.
    for (std::size_t i = 0; i < r->members_.size(); ++i)
      if (T* m = r->members_[i]; m->gameObject().activeInHierarchy()) fn(*m);
  }

 private:
  static Roster& Of(World& world) {
    if (Roster* r = world.Get<Roster>()) return *r;
    return world.Emplace<Roster>();
  }
  std::vector<T*> members_;
  std::uint64_t version_ = 0;
};

}  // namespace engine

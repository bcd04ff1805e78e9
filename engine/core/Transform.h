#pragma once
// Position, rotation and scale of a game object relative to its parent, and
// the hierarchy. World values are derived from the parent chain on demand.
#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // Local values, relative to the parent.
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p) { WritePosition(p); }
  void SetLocalRotation(const Quat& r) { WriteRotation(glm::normalize(r)); }
  void SetLocalScale(const Vec3& s) { WriteScale(s); }
  Vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vec3& e);

  // World values.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& r);
  Vec3 eulerAngles() const;
  void SetEulerAngles(const Vec3& e);
  void SetPositionAndRotation(const Vec3& p, const Quat& r);
  // World position and rotation in one walk up the parent chain.
  void GetPositionAndRotation(Vec3* position, Quat* rotation) const;

  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;

  // Rotates by Euler angles about the object's own axes, or the world's.
  void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void Translate(const Vec3& delta, bool worldSpace = true);
  void LookAt(const Vec3& target, const Vec3& up = math::kUp);

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const;
  Vec3 InverseTransformDirection(const Vec3& world) const;
  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;

  // Hierarchy. With keepWorld the object stays where it is in the world.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool keepWorld = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const;
  // Direct or nested child by name; a path "a/b" descends level by level.
  Transform* Find(std::string_view nameOrPath) const;
  Transform* root();
  bool IsChildOf(const Transform& ancestor) const;

  // Change stamps, for code that mirrors world poses elsewhere (the physics
  // world) and must notice what moved without recomputing every pose. A
  // write that changes a local value, and a change of parent, stamps the
  // transform with the current value of one process-wide clock; writing the
  // value already held stamps nothing.
  //
  //   const std::uint64_t reading = Transform::ReadChangeClock();
  //   ... read poses ...
  //   later: if (t.ChangedSince(reading)) ... read t's pose again
  //
  // Takes a reading of the clock: every change after it stamps above it.
  static std::uint64_t ReadChangeClock() { return changeClock_.fetch_add(1, std::memory_order_relaxed); }
  std::uint64_t changeStamp() const { return stamp_; }
  // Whether the world pose may have changed after `reading`: this transform
  // or an ancestor was changed since. With `top`, only the chain below the
  // ancestor `top` counts: whether the pose relative to `top` may have changed.
  bool ChangedSince(std::uint64_t reading, const Transform* top = nullptr) const {
    for (const Transform* t = this; t != top && t; t = t->parent_)
      if (t->stamp_ > reading) return true;
    return false;
  }

 private:
  friend class GameObject;
  friend class World;
  void Touch() { stamp_ = changeClock_.load(std::memory_order_relaxed); }
  void WritePosition(const Vec3& p) {
    if (p != localPosition_) Touch();
    localPosition_ = p;
  }
  void WriteRotation(const Quat& r) {
    if (r != localRotation_) Touch();
    localRotation_ = r;
  }
  void WriteScale(const Vec3& s) {
    if (s != localScale_) Touch();
    localScale_ = s;
  }

  // Atomic only so that worlds on different threads stay free of data
  // races; a transform's own stamp is only touched by its world's thread.
  inline static std::atomic<std::uint64_t> changeClock_{1};
  GameObject* owner_;
  std::uint64_t stamp_ = changeClock_.load(std::memory_order_relaxed);
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0};
  Quat localRotation_ = math::Identity();
  Vec3 localScale_{1};
};

}  // namespace engine

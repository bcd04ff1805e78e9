#pragma once
// Position, rotation and scale of a game object relative to its parent, and
// the hierarchy. World values are derived from the parent chain on demand.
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
  void SetLocalPosition(const Vec3& p) { localPosition_ = p; }
  void SetLocalRotation(const Quat& r) { localRotation_ = glm::normalize(r); }
  void SetLocalScale(const Vec3& s) { localScale_ = s; }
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

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0};
  Quat localRotation_ = math::Identity();
  Vec3 localScale_{1};
};

}  // namespace engine

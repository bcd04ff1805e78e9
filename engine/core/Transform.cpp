/*
 * Stores local values only and derives world values by applying scale, rotation and position of
 * each ancestor in turn, from the nearest up to the root. World setters go the other way: they
 * convert the target into the parent's space and store it through the Write methods, which stamp a
 * change when the value differs. SetParent updates both ends of a parent link and can recompute
 * the local values to hold the world pose.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace engine {

Vec3 Transform::localEulerAngles() const { return math::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vec3& e) { WriteRotation(math::Euler(e)); }

// World values walk the parent chain iteratively: they sit on hot paths
// (every moving collider before each physics update and ray cast).
Vec3 Transform::position() const {
  Vec3 p = localPosition_;
  for (const Transform* t = parent_; t; t = t->parent_)
    p = t->localPosition_ + t->localRotation_ * (t->localScale_ * p);
  return p;
}

Quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  Quat r = localRotation_;
  for (const Transform* t = parent_; t; t = t->parent_) r = t->localRotation_ * r;
  // Rounding in a chain of products drifts from unit length, so the result is normalized; a root
  // returns its stored rotation as it is.
  return glm::normalize(r);
}

void Transform::GetPositionAndRotation(Vec3* position, Quat* rotation) const {
  Vec3 p = localPosition_;
  Quat r = localRotation_;
  for (const Transform* t = parent_; t; t = t->parent_) {
    p = t->localPosition_ + t->localRotation_ * (t->localScale_ * p);
    r = t->localRotation_ * r;
  }
  *position = p;
  *rotation = parent_ ? glm::normalize(r) : r;
}

// Multiplies the scales per axis and ignores rotations, so it is only approximate when a rotated
// child sits below a non-uniform scale.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
  return s;
}

void Transform::SetPosition(const Vec3& p) {
  WritePosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& r) {
  WriteRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * r) : glm::normalize(r));
}

Vec3 Transform::eulerAngles() const { return math::EulerAngles(rotation()); }
void Transform::SetEulerAngles(const Vec3& e) { SetRotation(math::Euler(e)); }

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& r) {
  SetPosition(p);
  SetRotation(r);
}

Vec3 Transform::forward() const { return rotation() * math::kForward; }
Vec3 Transform::right() const { return rotation() * math::kRight; }
Vec3 Transform::up() const { return rotation() * math::kUp; }

void Transform::Rotate(const Vec3& e, bool worldSpace) {
  const Quat q = math::Euler(e);
  if (worldSpace) {
    // Multiplying on the left turns about the world's axes; on the right, as in the other branch,
    // about the object's own.
    SetRotation(q * rotation());
  } else {
    WriteRotation(glm::normalize(localRotation_ * q));
  }
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  const Quat q = math::AngleAxis(degrees, axis);
  // Turns the offset from the point. For 180 degrees about y around (1,0,0), an object at (3,0,0)
  // has offset (2,0,0), which becomes (-2,0,0) and puts it at (-1,0,0). Its own rotation then
  // turns by the same amount.
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::Translate(const Vec3& delta, bool worldSpace) {
  SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
  SetRotation(math::LookRotation(target - position(), up));
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  Vec3 p = local;
  for (const Transform* t = this; t; t = t->parent_)
    p = t->localPosition_ + t->localRotation_ * (t->localScale_ * p);
  return p;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  // The recursion undoes the root first and this transform last, each in the reverse order of
  // TransformPoint: position, rotation, scale. With a parent at x = 10 and scale 2, world x = 12
  // gives (12 - 10) / 2 = 1.
  const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
  // An axis with zero scale has lost its coordinate; it reads as 0 instead of infinity or NaN.
  auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
          safeDiv(unrotated.z, localScale_.z)};
}

// Uses rotation only, so a direction keeps its length whatever the scale of the chain.
Vec3 Transform::TransformDirection(const Vec3& local) const { return rotation() * local; }
Vec3 Transform::InverseTransformDirection(const Vec3& world) const {
  return glm::inverse(rotation()) * world;
}

Mat4 Transform::localToWorldMatrix() const {
  // Matrices apply from right to left, so scale comes first, then rotation, then translation, as
  // in TransformPoint.
  Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1), localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // The world values must be read before the links change, since they depend on the old chain.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  Touch();  // the chain above changed, whatever the local values do
  if (keepWorld) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    // Divides out the new parent's scale: world scale 2 under a parent of scale 4 becomes local
    // 0.5. A zero parent axis gives 0 to avoid the division. Without keepWorld the local values
    // stay and the object moves with its new parent.
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    WriteScale({ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                ps.z != 0 ? worldScale.z / ps.z : 0});
  }
  // Called last, so the owner sees the final links and local values. The early returns above skip
  // it.
  owner_->OnParentChanged();
}

Transform* Transform::GetChild(int i) const {
  return i >= 0 && i < childCount() ? children_[static_cast<size_t>(i)] : nullptr;
}

// In "arm/hand", "arm" must be a direct child, while "hand" may lie deeper below it. The first
// child with a matching name is taken and its siblings are not tried later. An empty path returns
// this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_) {
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    }
    if (!next) {
      if (slash != std::string_view::npos) return nullptr;
      // A plain name also matches deeper descendants, depth first.
      for (Transform* c : cur->children_) {
        if (Transform* deep = c->Find(part)) return deep;
      }
      return nullptr;
    }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// The walk starts at this transform, so it counts as a child of itself; SetParent's cycle check
// relies on the walk up the chain.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

}  // namespace engine

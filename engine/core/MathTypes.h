#pragma once
// Vectors and rotations. Units are metres and degrees; +Y is up, +Z forward,
// +X right. A positive rotation about Y turns forward toward right, about X
// turns forward toward down, about Z turns right toward up. Euler angles
// (x, y, z) rotate about z first, then x, then y, in the parent's axes.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

inline Quat Identity() { return Quat(1, 0, 0, 0); }
Quat AngleAxis(float degrees, const Vec3& axis);
Quat Euler(float x, float y, float z);
inline Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }
// Euler angles of a rotation, each in [0, 360).
Vec3 EulerAngles(const Quat& q);
// Rotation whose forward is `forward` and whose up is as close to `up` as it can be.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float Angle(const Quat& a, const Quat& b);
// Unsigned angle in degrees between two directions.
float Angle(const Vec3& a, const Vec3& b);
// Signed angle in degrees from a to b about axis.
float SignedAngle(const Vec3& a, const Vec3& b, const Vec3& axis);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
float Lerp(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float Clamp(float v, float lo, float hi);
float Clamp01(float v);
// Difference b - a wrapped into (-180, 180].
float DeltaAngle(float a, float b);
float Distance(const Vec3& a, const Vec3& b);
Vec3 Normalized(const Vec3& v);  // zero stays zero
float Magnitude(const Vec3& v);

}  // namespace math
}  // namespace engine

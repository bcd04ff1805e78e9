/*
 * Tells the content registry how to fill box, sphere and capsule colliders and rigid bodies from
 * authored data. Each registered reader passes the member's current value as the fallback, next to
 * the permitted range where there is one, and the collider readers first run a shared step for the
 * common fields.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

using content::FieldReader;

// Ranges of the author fields: offsets within 1000 m, extents 0.001 to
// 10000 m (a shape of zero extent is degenerate for the physics world), mass
// 0.001 to 1000000 kg, drag 0 to 1000, friction 0 to 10, bounciness 0 to 1.
constexpr float kMaxOffset = 1000;
constexpr float kMinExtent = 0.001f;
constexpr float kMaxExtent = 10000;

// Reads what the three collider types have in common. queryTags is left out, since game code sets
// it at run time.
void ReadCollider(Collider& c, FieldReader& r) {
  c.isTrigger = r.Bool("isTrigger", c.isTrigger);
  c.isStatic = r.Bool("isStatic", c.isStatic);
  c.queriesOnly = r.Bool("queriesOnly", c.queriesOnly);
  c.center = r.Vector3("center", c.center, -kMaxOffset, kMaxOffset);
}

}  // namespace

void RegisterPhysicsComponents(content::ComponentRegistry& registry) {
  registry.Register<BoxCollider>("BoxCollider", [](BoxCollider& c, FieldReader& r) {
    ReadCollider(c, r);
    c.size = r.Vector3("size", c.size, kMinExtent, kMaxExtent);
  });
  registry.Register<SphereCollider>("SphereCollider", [](SphereCollider& c, FieldReader& r) {
    ReadCollider(c, r);
    c.radius = r.Float("radius", c.radius, kMinExtent, kMaxExtent);
  });
  registry.Register<CapsuleCollider>("CapsuleCollider", [](CapsuleCollider& c, FieldReader& r) {
    ReadCollider(c, r);
    c.radius = r.Float("radius", c.radius, kMinExtent, kMaxExtent);
    // Height includes both caps: the default 2 with radius 0.5 leaves a straight middle of 1.
    c.height = r.Float("height", c.height, kMinExtent, kMaxExtent);
    c.direction = r.Int("direction", c.direction, 0, 2);  // 0 x, 1 y, 2 z
  });
  registry.Register<RigidBody>("RigidBody", [](RigidBody& b, FieldReader& r) {
    // The lower bound matters because Bullet treats a body of zero mass as static.
    b.mass = r.Float("mass", b.mass, 0.001f, 1e6f);
    b.drag = r.Float("drag", b.drag, 0.0f, 1000.0f);
    b.angularDrag = r.Float("angularDrag", b.angularDrag, 0.0f, 1000.0f);
    b.useGravity = r.Bool("useGravity", b.useGravity);
    b.isKinematic = r.Bool("isKinematic", b.isKinematic);
    b.freezeRotation = r.Bool("freezeRotation", b.freezeRotation);
    b.friction = r.Float("friction", b.friction, 0.0f, 10.0f);
    b.bounciness = r.Float("bounciness", b.bounciness, 0.0f, 1.0f);
  });
}

}  // namespace engine

#include "engine/physics/PhysicsComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

using content::FieldReader;

void ReadCollider(Collider& c, FieldReader& r) {
  c.isTrigger = r.Bool("isTrigger", c.isTrigger);
  c.isStatic = r.Bool("isStatic", c.isStatic);
  c.center = r.Vector3("center", c.center);
}

// A shape of zero or negative extent would give the physics world a
// degenerate shape, so content must not make one.
void Positive(FieldReader& r, const char* field, float value) {
  if (r.ok() && !(value > 0)) r.Fail(field, "must be above 0");
}

}  // namespace

void RegisterPhysicsComponents(content::ComponentRegistry& registry) {
  registry.Register<BoxCollider>("BoxCollider", [](BoxCollider& c, FieldReader& r) {
    ReadCollider(c, r);
    c.size = r.Vector3("size", c.size);
    if (r.ok() && !(c.size.x > 0 && c.size.y > 0 && c.size.z > 0)) r.Fail("size", "every extent must be above 0");
  });
  registry.Register<SphereCollider>("SphereCollider", [](SphereCollider& c, FieldReader& r) {
    ReadCollider(c, r);
    c.radius = r.Float("radius", c.radius);
    Positive(r, "radius", c.radius);
  });
  registry.Register<CapsuleCollider>("CapsuleCollider", [](CapsuleCollider& c, FieldReader& r) {
    ReadCollider(c, r);
    c.radius = r.Float("radius", c.radius);
    Positive(r, "radius", c.radius);
    c.height = r.Float("height", c.height);
    Positive(r, "height", c.height);
    c.direction = r.Int("direction", c.direction);
    if (r.ok() && (c.direction < 0 || c.direction > 2)) r.Fail("direction", "must be 0 (x), 1 (y) or 2 (z)");
  });
  registry.Register<RigidBody>("RigidBody", [](RigidBody& b, FieldReader& r) {
    b.mass = r.Float("mass", b.mass);
    Positive(r, "mass", b.mass);
    b.drag = r.Float("drag", b.drag);
    b.angularDrag = r.Float("angularDrag", b.angularDrag);
    b.useGravity = r.Bool("useGravity", b.useGravity);
    b.isKinematic = r.Bool("isKinematic", b.isKinematic);
    b.freezeRotation = r.Bool("freezeRotation", b.freezeRotation);
    b.friction = r.Float("friction", b.friction);
    b.bounciness = r.Float("bounciness", b.bounciness);
  });
}

}  // namespace engine

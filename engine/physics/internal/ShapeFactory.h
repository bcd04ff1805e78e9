#pragma once
// Makes the Bullet shape of a collider description at a given scale.
#include "engine/physics/ShapeDesc.h"
#include "engine/physics/internal/Proxy.h"

namespace engine::physics_internal {

// False (and no shape) when the description cannot make a shape, such as an
// empty mesh or a heightfield whose sizes do not match.
bool MakeShape(const ShapeDesc& desc, const Vec3& scale, OwnedShape* out);
// Whether the shape can be part of a moving body's compound.
bool IsConvexKind(ShapeDesc::Kind kind);

}  // namespace engine::physics_internal

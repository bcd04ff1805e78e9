/*
 * Turns a collider description into a Bullet shape, with the scale baked into its dimensions or
 * vertices. Heightfields and meshes first copy their data into the caller's OwnedShape, because
 * the Bullet objects built on top only point at those arrays. The arrays must therefore stay in
 * place for as long as the shape lives. The offset is the identity except for heightfields, which
 * Bullet centres on their own middle.
 */
#include "engine/physics/internal/ShapeFactory.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/internal/BulletMath.h"

namespace engine::physics_internal {
namespace {

// Replaces NaN and infinity, so one bad number cannot spread into the bounds Bullet computes.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

bool IsConvexKind(ShapeDesc::Kind kind) {
  return kind == ShapeDesc::Kind::Box || kind == ShapeDesc::Kind::Sphere || kind == ShapeDesc::Kind::Capsule;
}

bool MakeShape(const ShapeDesc& d, const Vec3& scaleIn, OwnedShape* out) {
  // The sign of the scale is dropped for the symmetric shapes and the heightfield; the mesh case
  // reads scaleIn instead, so a negative scale mirrors it.
  const Vec3 s = glm::abs(scaleIn);
  out->offset.setIdentity();
  switch (d.kind) {
    case ShapeDesc::Kind::Box: {
      Vec3 half = glm::max(glm::abs(d.size) * s * 0.5f, Vec3(1e-4f));
      out->shape = std::make_unique<btBoxShape>(ToBt(half));
      return true;
    }
    case ShapeDesc::Kind::Sphere: {
      float r = std::max(std::abs(Finite(d.radius, 0)) * std::max({s.x, s.y, s.z}), 1e-4f);
      out->shape = std::make_unique<btSphereShape>(r);
      return true;
    }
    case ShapeDesc::Kind::Capsule: {
      const int axis = std::clamp(d.direction, 0, 2);
      const float along = s[axis];
      const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      float r = std::max(std::abs(Finite(d.radius, 0)) * across, 1e-4f);
      // The described height includes both caps, but Bullet wants only the part between them:
      // height 2 and radius 0.5 give 1. A capsule shorter than its two caps becomes a sphere.
      float cylinder = std::max(std::abs(Finite(d.height, 0)) * along - 2 * r, 0.0f);
      if (axis == 0) out->shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (axis == 2) out->shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      else out->shape = std::make_unique<btCapsuleShape>(r, cylinder);
      return true;
    }
    case ShapeDesc::Kind::Heightfield: {
      if (!d.grid || !d.grid->valid()) return false;
      const HeightGrid& g = *d.grid;
      out->floats.resize(g.heights.size());
      float lo = 1e30f, hi = -1e30f;
      for (size_t i = 0; i < g.heights.size(); ++i) {
        float h = Finite(g.heights[i], 0) * s.y;
        out->floats[i] = h;
        lo = std::min(lo, h);
        hi = std::max(hi, h);
      }
      if (hi - lo < 1e-3f) hi = lo + 1e-3f;  // Bullet needs a height range
      auto hf = std::make_unique<btHeightfieldTerrainShape>(g.samplesX, g.samplesZ, out->floats.data(), lo, hi, 1,
                                                            false);
      // Heights were already multiplied by s.y, so the vertical scale stays 1.
      hf->setLocalScaling(btVector3(g.cellSizeX * s.x, 1, g.cellSizeZ * s.z));
      hf->buildAccelerator();
      // Moves the shape so that sample (0, 0) sits at the collider's origin: 5 samples 2 apart
      // need a shift of 4.
      out->offset.setOrigin(btVector3((g.samplesX - 1) * g.cellSizeX * s.x * 0.5f, (lo + hi) * 0.5f,
                                      (g.samplesZ - 1) * g.cellSizeZ * s.z * 0.5f));
      out->gridX = g.samplesX;
      out->gridZ = g.samplesZ;
      out->cellX = g.cellSizeX * s.x;
      out->cellZ = g.cellSizeZ * s.z;
      out->gridCorner = -out->offset.getOrigin();
      out->shape = std::move(hf);
      return true;
    }
    case ShapeDesc::Kind::Mesh: {
      if (!d.mesh || !d.mesh->valid()) return false;
      const TriangleMesh& m = *d.mesh;
      // The values are appended, so out->floats must arrive empty.
      out->floats.reserve(m.vertices.size() * 3);
      for (const Vec3& v : m.vertices) {
        out->floats.push_back(Finite(v.x, 0) * scaleIn.x);
        out->floats.push_back(Finite(v.y, 0) * scaleIn.y);
        out->floats.push_back(Finite(v.z, 0) * scaleIn.z);
      }
      out->ints.assign(m.indices.begin(), m.indices.end());
      out->meshInterface = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(out->ints.size() / 3), out->ints.data(), 3 * static_cast<int>(sizeof(int)),
          static_cast<int>(m.vertices.size()), out->floats.data(), 3 * static_cast<int>(sizeof(float)));
      out->shape = std::make_unique<btBvhTriangleMeshShape>(out->meshInterface.get(), true);
      return true;
    }
  }
  return false;
}

}  // namespace engine::physics_internal

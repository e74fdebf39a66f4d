/*
 * Turns a collider's geometry and scale into plain scaled dimensions, then derives the Bullet
 * shape, volume, inertia, bounds and inside test from them. Bake comes first: the later steps work
 * from its BakedShape, so absolute scale and minimum sizes are settled in one place.
 * ComputeMassProperties combines Volume and UnitInertia over the shapes placed in a body. No state
 * is shared between the functions; ResizeShape alone changes an object passed to it.
 */
#include "engine/physics/collider_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/physics/bullet_math.h"

namespace duvetta::physics_detail {
namespace {

constexpr float kMinDimension = 1e-4f;
constexpr float kMaxBoxMargin = 0.04f;

// Takes a fifth of the thinnest half extent, capped at 0.04: a half extent of 0.1 gives 0.02, and
// from 0.2 upward the cap holds.
float BoxMargin(const btVector3& halfExtents) {
  float smallest = std::min({halfExtents.x(), halfExtents.y(), halfExtents.z()});
  return std::min(kMaxBoxMargin, 0.2f * smallest);
}

}  // namespace

BakedShape Bake(const ColliderGeometry& geometry) {
  BakedShape baked;
  baked.shape = geometry.shape;
  // Sizes use the absolute scale, so mirroring cannot turn them negative; the centre below keeps
  // the sign and moves to the mirrored side.
  const Vector3 s{std::fabs(geometry.scale.x), std::fabs(geometry.scale.y), std::fabs(geometry.scale.z)};
  baked.center = ToBt(Vector3::Scale(geometry.center, geometry.scale));
  switch (geometry.shape) {
    case ColliderShape::Box: {
      Vector3 half = Vector3::Scale(geometry.size, s) * 0.5f;
      baked.halfExtents =
          btVector3(std::max(std::fabs(half.x), kMinDimension), std::max(std::fabs(half.y), kMinDimension),
                    std::max(std::fabs(half.z), kMinDimension));
      break;
    }
    case ColliderShape::Sphere:
      baked.radius = std::max(std::fabs(geometry.radius) * std::max({s.x, s.y, s.z}), kMinDimension);
      break;
    case ColliderShape::Capsule: {
      // Length follows the scale along the axis, radius the larger of the other two. Radius 0.5
      // and height 2 along y at scale (1, 2, 3) give radius 1.5, height 4 and halfHeight 0.5.
      const int axis = static_cast<int>(geometry.direction);
      const float along = s[axis];
      const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      baked.axis = axis;
      baked.radius = std::max(std::fabs(geometry.radius) * across, kMinDimension);
      // Height includes both caps, so it is raised to at least one diameter; a shorter one would
      // make halfHeight negative. At that limit the capsule is a sphere.
      const float height = std::max(std::fabs(geometry.height) * along, 2 * baked.radius);
      baked.halfHeight = height * 0.5f - baked.radius;
      break;
    }
  }
  return baked;
}

std::unique_ptr<btConvexInternalShape> MakeShape(const BakedShape& baked) {
  switch (baked.shape) {
    case ColliderShape::Box: {
      auto box = std::make_unique<btBoxShape>(baked.halfExtents);
      box->setMargin(BoxMargin(baked.halfExtents));
      return box;
    }
    case ColliderShape::Sphere: return std::make_unique<btSphereShape>(baked.radius);
    case ColliderShape::Capsule:
      // Bullet measures capsule height between the cap centres, so the caps are left out here.
      if (baked.axis == 0) return std::make_unique<btCapsuleShapeX>(baked.radius, 2 * baked.halfHeight);
      if (baked.axis == 2) return std::make_unique<btCapsuleShapeZ>(baked.radius, 2 * baked.halfHeight);
      return std::make_unique<btCapsuleShape>(baked.radius, 2 * baked.halfHeight);
  }
  return nullptr;
}

// The casts rely on before describing the shape passed in. Two capsules also give false, with the
// shape left untouched.
bool ResizeShape(btConvexInternalShape& shape, const BakedShape& before, const BakedShape& after) {
  if (before.shape != after.shape) return false;
  if (after.shape == ColliderShape::Box) {
    auto& box = static_cast<btBoxShape&>(shape);
    const btScalar margin = box.getMargin();
    // The inner box is set with the old margin because setMargin then rebalances it to keep the
    // outer size. Shrinking from 0.5 to 0.1: 0.1 - 0.04 = 0.06, then 0.06 + 0.04 - 0.02 = 0.08,
    // which with the new margin 0.02 is 0.1 again.
    box.setImplicitShapeDimensions(after.halfExtents - btVector3(margin, margin, margin));
    box.setMargin(BoxMargin(after.halfExtents));
    return true;
  }
  if (after.shape == ColliderShape::Sphere) {
    static_cast<btSphereShape&>(shape).setUnscaledRadius(after.radius);
    return true;
  }
  return false;
}

float Volume(const BakedShape& baked) {
  constexpr float pi = std::numbers::pi_v<float>;
  switch (baked.shape) {
    case ColliderShape::Box: return 8 * baked.halfExtents.x() * baked.halfExtents.y() * baked.halfExtents.z();
    case ColliderShape::Sphere: return 4.0f / 3.0f * pi * baked.radius * baked.radius * baked.radius;
    case ColliderShape::Capsule: {
      const float r = baked.radius, h = baked.halfHeight;
      return pi * r * r * 2 * h + 4.0f / 3.0f * pi * r * r * r;
    }
  }
  return 0;
}

btVector3 UnitInertia(const BakedShape& baked) {
  constexpr float pi = std::numbers::pi_v<float>;
  switch (baked.shape) {
    case ColliderShape::Box: {
      const btVector3 e = baked.halfExtents;
      const float v = Volume(baked);
      return btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(), e.x() * e.x() + e.y() * e.y()) *
             (v / 3.0f);
    }
    case ColliderShape::Sphere: {
      const float i = 0.4f * Volume(baked) * baked.radius * baked.radius;
      return btVector3(i, i, i);
    }
    case ColliderShape::Capsule: {
      // A cylinder of length 2h plus two hemispherical caps.
      const float r = baked.radius, h = baked.halfHeight;
      const float cylinder = pi * r * r * 2 * h;
      const float caps = 4.0f / 3.0f * pi * r * r * r;
      const float along = cylinder * r * r / 2 + caps * 0.4f * r * r;
      // Each cap's centre of mass lies 3r/8 beyond its flat face; moving the axis there from the
      // sphere's centre adds h^2 + 0.75 h r.
      const float across = cylinder * (r * r / 4 + h * h / 3) + caps * (0.4f * r * r + h * h + 0.75f * h * r);
      btVector3 inertia(across, across, across);
      inertia[baked.axis] = along;
      return inertia;
    }
  }
  return btVector3(0, 0, 0);
}

Aabb Bounds(const BakedShape& baked, const btTransform& shapeWorld) {
  const btVector3 c = shapeWorld.getOrigin();
  const btMatrix3x3& r = shapeWorld.getBasis();
  btVector3 extents(0, 0, 0);
  switch (baked.shape) {
    case ColliderShape::Box:
      for (int i = 0; i < 3; ++i)
        extents[i] = std::fabs(r[i][0]) * baked.halfExtents.x() + std::fabs(r[i][1]) * baked.halfExtents.y() +
                     std::fabs(r[i][2]) * baked.halfExtents.z();
      break;
    case ColliderShape::Sphere: extents = btVector3(baked.radius, baked.radius, baked.radius); break;
    case ColliderShape::Capsule: {
      const btVector3 axis = r.getColumn(baked.axis);
      for (int i = 0; i < 3; ++i) extents[i] = std::fabs(axis[i]) * baked.halfHeight + baked.radius;
      break;
    }
  }
  return Aabb{FromBt(c - extents), FromBt(c + extents)};
}

bool Contains(const BakedShape& baked, const btTransform& shapeWorld, const btVector3& point) {
  const btVector3 local = shapeWorld.invXform(point);
  switch (baked.shape) {
    case ColliderShape::Box:
      return std::fabs(local.x()) < baked.halfExtents.x() && std::fabs(local.y()) < baked.halfExtents.y() &&
             std::fabs(local.z()) < baked.halfExtents.z();
    case ColliderShape::Sphere: return local.length2() < baked.radius * baked.radius;
    case ColliderShape::Capsule: {
      btVector3 nearest(0, 0, 0);
      // Finds the closest point on the segment between the cap centres; with halfHeight 0 this is
      // the centre, as for a sphere.
      nearest[baked.axis] = std::clamp(static_cast<float>(local[baked.axis]), -baked.halfHeight, baked.halfHeight);
      return (local - nearest).length2() < baked.radius * baked.radius;
    }
  }
  return false;
}

MassProperties ComputeMassProperties(std::span<const ShapeInBody> shapes, float mass,
                                     const std::optional<btVector3>& fixedCenter) {
  MassProperties result;
  result.centerOfMassFrame.setIdentity();
  float totalVolume = 0;
  for (const ShapeInBody& s : shapes) totalVolume += Volume(*s.baked);
  if (shapes.empty() || totalVolume <= 0) {
    if (fixedCenter) result.centerOfMassFrame.setOrigin(*fixedCenter);
    result.inertia = btVector3(mass, mass, mass);
    return result;
  }
  const float density = mass / totalVolume;
  // The shape's own axes are already principal, so no tensor has to be diagonalized.
  if (shapes.size() == 1 && !fixedCenter) {
    result.centerOfMassFrame = shapes[0].frame;
    result.inertia = UnitInertia(*shapes[0].baked) * density;
    return result;
  }

  btVector3 center(0, 0, 0);
  for (const ShapeInBody& s : shapes) center += s.frame.getOrigin() * Volume(*s.baked);
  center /= totalVolume;

  btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (const ShapeInBody& s : shapes) {
    const float shapeMass = density * Volume(*s.baked);
    const btVector3 own = UnitInertia(*s.baked) * density;
    const btMatrix3x3& r = s.frame.getBasis();
    btMatrix3x3 rotated = r.scaled(own) * r.transpose();
    // Distances are taken from the volume centre even when fixedCenter is given; that one only
    // replaces the frame's origin at the end.
    const btVector3 d = s.frame.getOrigin() - center;
    // Parallel axes: m (|d|^2 E - d d^T).
    btMatrix3x3 offset(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),  //
                       -d.y() * d.x(), d.dot(d) - d.y() * d.y(), -d.y() * d.z(),  //
                       -d.z() * d.x(), -d.z() * d.y(), d.dot(d) - d.z() * d.z());
    for (int i = 0; i < 3; ++i) tensor[i] += rotated[i] + offset[i] * shapeMass;
  }
  btMatrix3x3 principal;
  principal.setIdentity();
  tensor.diagonalize(principal, btScalar(1e-5), 20);
  // Keeps tiny or rounded-off moments from reaching zero for a positive mass: at 1 kg, no moment
  // falls below 1e-7.
  const float floor = 1e-7f * mass;
  result.inertia = btVector3(std::max<float>(tensor[0][0], floor), std::max<float>(tensor[1][1], floor),
                             std::max<float>(tensor[2][2], floor));
  result.centerOfMassFrame.setBasis(principal);
  result.centerOfMassFrame.setOrigin(fixedCenter ? *fixedCenter : center);
  return result;
}

}  // namespace duvetta::physics_detail

// Collider geometry (internal): scale baking, Bullet shapes, volumes and
// inertia, exact bounds and point-inside tests, and the mass properties of a
// set of shapes.
#pragma once

#include <memory>
#include <optional>
#include <span>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics.h"

namespace duvetta::physics_detail {

// A collider's dimensions with the object's scale baked in.
struct BakedShape {
  ColliderShape shape = ColliderShape::Box;
  btVector3 center{0, 0, 0};       // scaled offset in the collider's frame
  btVector3 halfExtents{0, 0, 0};  // box
  float radius = 0;                // sphere, capsule
  float halfHeight = 0;            // capsule: half the distance between the cap centres
  int axis = 1;                    // capsule: 0 x, 1 y, 2 z
};

BakedShape Bake(const ColliderGeometry& geometry);

// A Bullet shape centred on the shape frame (the collider frame moved by the
// baked centre). Box margins shrink for small boxes so edges stay sharp.
std::unique_ptr<btConvexInternalShape> MakeShape(const BakedShape& baked);
// Resizes shape to baked when both are boxes or both spheres; false otherwise.
bool ResizeShape(btConvexInternalShape& shape, const BakedShape& before, const BakedShape& after);

float Volume(const BakedShape& baked);
// Diagonal inertia of the shape at density 1, in the shape frame.
btVector3 UnitInertia(const BakedShape& baked);

// Exact world bounds of the shape placed at shapeWorld.
Aabb Bounds(const BakedShape& baked, const btTransform& shapeWorld);
// Whether a world point lies strictly inside the shape placed at shapeWorld.
bool Contains(const BakedShape& baked, const btTransform& shapeWorld, const btVector3& point);

struct ShapeInBody {
  const BakedShape* baked;
  btTransform frame;  // shape frame in the body's pivot frame
};

struct MassProperties {
  btTransform centerOfMassFrame;  // pivot -> centre-of-mass frame along the principal axes
  btVector3 inertia;              // principal moments, kg*m^2
};

// Mass properties of `mass` spread over the shapes at uniform density. A
// single shape gives its own frame. No shapes: unit inertia per kilogram at
// the pivot. fixedCenter moves the centre, keeping the shapes' inertia.
MassProperties ComputeMassProperties(std::span<const ShapeInBody> shapes, float mass,
                                     const std::optional<btVector3>& fixedCenter);

}  // namespace duvetta::physics_detail

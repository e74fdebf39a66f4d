// Helpers shared by the physics tests.
#pragma once

#include <cmath>

#include "engine/physics/physics.h"

namespace duvetta::physics_test {

// Fifty steps make one second, a figure that the expected values in the tests are built on.
inline constexpr float kDt = 0.02f;
inline constexpr float kG = 9.81f;

// Rotation of `radians` about a unit axis.
inline Quaternion AxisAngle(Vector3 axis, float radians) {
  // The half angle is what a quaternion stores: a quarter turn about y gives (0, 0.707, 0, 0.707).
  // An axis that is not of unit length would give a quaternion that is not one either.
  const float s = std::sin(radians / 2);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(radians / 2)};
}

inline ColliderDesc Box(Vector3 size, Vector3 position = {}) {
  ColliderDesc d;
  d.geometry.shape = ColliderShape::Box;
  d.geometry.size = size;
  d.pose.position = position;
  return d;
}

inline ColliderDesc Sphere(float radius, Vector3 position = {}) {
  ColliderDesc d;
  d.geometry.shape = ColliderShape::Sphere;
  d.geometry.radius = radius;
  d.pose.position = position;
  return d;
}

inline ColliderDesc Capsule(float radius, float height, Axis direction, Vector3 position = {}) {
  ColliderDesc d;
  d.geometry.shape = ColliderShape::Capsule;
  d.geometry.radius = radius;
  d.geometry.height = height;
  d.geometry.direction = direction;
  d.pose.position = position;
  return d;
}

inline BodyDesc BodyAt(Vector3 position, float mass = 1.0f) {
  BodyDesc d;
  d.pose.position = position;
  d.mass = mass;
  return d;
}

// A static floor whose top face is at y = 0.
inline ColliderId AddFloor(PhysicsWorld& world, float size = 40.0f) {
  // The empty body handle makes the collider static, and its position is then in world space. The
  // box is 1 m thick and centred at -0.5, which puts the top at 0.
  return world.AddCollider({}, Box({size, 1, size}, {0, -0.5f, 0}));
}

// A dynamic body with one collider.
inline BodyId AddBody(PhysicsWorld& world, const BodyDesc& body, const ColliderDesc& collider) {
  const BodyId id = world.CreateBody(body);
  world.AddCollider(id, collider);
  return id;
}

inline void StepFor(PhysicsWorld& world, int steps) {
  // What each step returns is dropped, so tests that count collisions or joint breaks call Step
  // themselves.
  for (int i = 0; i < steps; ++i) world.Step(kDt);
}

inline float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }

}  // namespace duvetta::physics_test

// A level's worth of physics for the determinism test and the physics
// benchmark: ragdolls of 11 bodies lying side by side on a kinematic bed,
// each held to the bed by its hips joint, above a static floor.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/physics/physics.h"

namespace duvetta::physics_test {

struct RagdollPart {
  const char* name;
  int parent;     // index of the parent part; -1 for the hips
  Vector3 joint;  // pivot relative to the parent's pivot (hips: to the ragdoll's origin)
  ColliderGeometry shape;
  float mass;
};

// The ragdoll lies on its back along z, head towards +z; every pivot is a joint.
inline std::vector<RagdollPart> RagdollParts() {
  auto box = [](Vector3 size, Vector3 center) {
    ColliderGeometry g;
    g.shape = ColliderShape::Box;
    g.size = size;
    g.center = center;
    return g;
  };
  auto sphere = [](float radius, Vector3 center) {
    ColliderGeometry g;
    g.shape = ColliderShape::Sphere;
    g.radius = radius;
    g.center = center;
    return g;
  };
  auto capsule = [](float radius, float height, Axis axis, Vector3 center) {
    ColliderGeometry g;
    g.shape = ColliderShape::Capsule;
    g.radius = radius;
    g.height = height;
    g.direction = axis;
    g.center = center;
    return g;
  };
  return {
      {"hips", -1, {0, 0, 0}, box({0.32f, 0.2f, 0.24f}, {0, 0, 0}), 4},
      {"spine", 0, {0, 0, 0.12f}, box({0.34f, 0.2f, 0.32f}, {0, 0, 0.16f}), 4},
      {"head", 1, {0, 0, 0.34f}, sphere(0.12f, {0, 0, 0.13f}), 1.5f},
      {"upperArm.L", 1, {-0.19f, 0, 0.28f}, capsule(0.055f, 0.3f, Axis::X, {-0.15f, 0, 0}), 0.8f},
      {"lowerArm.L", 3, {-0.3f, 0, 0}, capsule(0.05f, 0.3f, Axis::X, {-0.15f, 0, 0}), 0.6f},
      {"upperArm.R", 1, {0.19f, 0, 0.28f}, capsule(0.055f, 0.3f, Axis::X, {0.15f, 0, 0}), 0.8f},
      {"lowerArm.R", 5, {0.3f, 0, 0}, capsule(0.05f, 0.3f, Axis::X, {0.15f, 0, 0}), 0.6f},
      {"upperLeg.L", 0, {-0.09f, 0, -0.1f}, capsule(0.07f, 0.44f, Axis::Z, {0, 0, -0.22f}), 1.6f},
      {"lowerLeg.L", 7, {0, 0, -0.44f}, capsule(0.06f, 0.44f, Axis::Z, {0, 0, -0.22f}), 1.2f},
      {"upperLeg.R", 0, {0.09f, 0, -0.1f}, capsule(0.07f, 0.44f, Axis::Z, {0, 0, -0.22f}), 1.6f},
      {"lowerLeg.R", 9, {0, 0, -0.44f}, capsule(0.06f, 0.44f, Axis::Z, {0, 0, -0.22f}), 1.2f},
  };
}

// Layout of the scene, shared with the raw-Bullet reference.
struct RagdollSceneLayout {
  static constexpr float kSpacing = 1.3f;
  static constexpr float kBedTop = 0.5f;
  static constexpr Vector3 kBedSize{7.5f, 0.5f, 2.6f};
  static constexpr float kBedJointLimit = 0.3f;
  static constexpr float kDriveSpring = 30, kDriveDamper = 3;
  static Vector3 Origin(int ragdoll, int count) {
    return {(ragdoll - (count - 1) * 0.5f) * kSpacing, kBedTop + 0.125f, 0};
  }
  // World pivot of a part of a ragdoll at origin.
  static Vector3 Pivot(const std::vector<RagdollPart>& parts, int index, Vector3 origin) {
    Vector3 p = origin;
    for (int i = index; i >= 0; i = parts[i].parent) p += parts[i].joint;
    return p;
  }
};

struct RagdollScene {
  BodyId bed;
  std::vector<BodyId> bodies;  // every ragdoll body, in creation order
  std::vector<JointId> joints;
};

inline RagdollScene BuildRagdollScene(PhysicsWorld& world, int ragdolls) {
  using L = RagdollSceneLayout;
  RagdollScene scene;
  ColliderDesc floor;
  floor.geometry.size = {40, 1, 40};
  floor.pose.position = {0, -0.5f, 0};
  floor.tag = world.FindOrAddTag("Floor");
  world.AddCollider({}, floor);

  BodyDesc bedBody;
  bedBody.pose.position = {0, L::kBedTop - L::kBedSize.y / 2, 0};
  bedBody.isKinematic = true;
  scene.bed = world.CreateBody(bedBody);
  ColliderDesc bed;
  bed.geometry.size = L::kBedSize;
  world.AddCollider(scene.bed, bed);

  const std::vector<RagdollPart> parts = RagdollParts();
  for (int r = 0; r < ragdolls; ++r) {
    const Vector3 origin = L::Origin(r, ragdolls);
    std::vector<BodyId> ids;
    for (int i = 0; i < static_cast<int>(parts.size()); ++i) {
      BodyDesc body;
      body.pose.position = L::Pivot(parts, i, origin);
      body.mass = parts[i].mass;
      body.solverIterations = 10;
      body.solverVelocityIterations = 10;
      body.maxAngularVelocity = 50;
      const BodyId id = world.CreateBody(body);
      ColliderDesc collider;
      collider.geometry = parts[i].shape;
      collider.layer = 8;
      world.AddCollider(id, collider);
      ids.push_back(id);
      scene.bodies.push_back(id);

      ConfigurableJointDesc joint;
      joint.body = id;
      if (parts[i].parent < 0) {
        joint.connectedBody = scene.bed;
        joint.xMotion = joint.yMotion = joint.zMotion = JointMotion::Limited;
        joint.linearLimit = {L::kBedJointLimit, 0, 0.05f};
      } else {
        joint.connectedBody = ids[parts[i].parent];
        joint.xMotion = joint.yMotion = joint.zMotion = JointMotion::Locked;
        joint.angularXMotion = joint.angularYMotion = joint.angularZMotion = JointMotion::Limited;
        joint.lowAngularXLimit.limit = -30;
        joint.highAngularXLimit.limit = 60;
        joint.angularYLimit.limit = 30;
        joint.angularZLimit.limit = 30;
        joint.slerpDrive = {L::kDriveSpring, L::kDriveDamper};
      }
      scene.joints.push_back(world.CreateConfigurableJoint(joint));
    }
  }
  return scene;
}

// FNV-1a over the bits of every body's pose and velocities.
inline uint64_t StateHash(const PhysicsWorld& world, const std::vector<BodyId>& bodies) {
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&](const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  };
  for (BodyId id : bodies) {
    const RigidPose pose = world.GetPose(id);
    const Vector3 v = world.GetVelocity(id), w = world.GetAngularVelocity(id);
    mix(&pose, sizeof pose);
    mix(&v, sizeof v);
    mix(&w, sizeof w);
  }
  return hash;
}

}  // namespace duvetta::physics_test

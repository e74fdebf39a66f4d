// The ragdoll scene of ragdoll_scene.h made of scene objects and components:
// each ragdoll a hierarchy of parts (hips under the ragdoll's root, every part
// under its parent part), each part a Rigidbody, a collider and a
// ConfigurableJoint to its parent part (the hips' joint to the kinematic bed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/components.h"
#include "tests/engine/physics/ragdoll_scene.h"

namespace duvetta::physics_test {

// The pointers refer to components that belong to their game objects. Nothing here frees them, and
// they must not be used once those objects are destroyed.
struct RagdollObjects {
  Rigidbody* bed = nullptr;
  std::vector<Rigidbody*> bodies;  // every ragdoll part, in creation order
};

// Adds the component that matches the shape and returns it as the base type, so the centre is set
// in one place for all of them. A shape that is neither box nor sphere is built as a capsule.
inline Collider* AddCollider(GameObject& go, const ColliderGeometry& g) {
  Collider* c = nullptr;
  if (g.shape == ColliderShape::Box) {
    auto* box = go.AddComponent<BoxCollider>();
    box->SetSize(g.size);
    c = box;
  } else if (g.shape == ColliderShape::Sphere) {
    auto* sphere = go.AddComponent<SphereCollider>();
    sphere->SetRadius(g.radius);
    c = sphere;
  } else {
    auto* capsule = go.AddComponent<CapsuleCollider>();
    capsule->SetRadius(g.radius);
    capsule->SetHeight(g.height);
    capsule->SetDirection(g.direction);
    c = capsule;
  }
  c->SetCenter(g.center);
  return c;
}

inline RagdollObjects BuildRagdollObjects(int ragdolls) {
  using L = RagdollSceneLayout;
  RagdollObjects scene;
  GameObject* floor = GameObject::Create("Floor");
  floor->SetTag("Floor");
  // The floor is 1 m thick, so a centre at -0.5 puts its top at y = 0. It gets a collider but no
  // Rigidbody.
  floor->GetTransform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});

  GameObject* bed = GameObject::Create("Bed");
  // The centre is lowered by half the thickness, so that the top face comes out at kBedTop.
  bed->GetTransform().SetPosition({0, L::kBedTop - L::kBedSize.y / 2, 0});
  scene.bed = bed->AddComponent<Rigidbody>();
  // A kinematic body is not moved by forces, so the hips can pull on their joints without dragging
  // the bed along.
  scene.bed->SetKinematic(true);
  bed->AddComponent<BoxCollider>()->SetSize(L::kBedSize);

  const std::vector<RagdollPart> parts = RagdollParts();
  for (int r = 0; r < ragdolls; ++r) {
    GameObject* root = GameObject::Create("Ragdoll" + std::to_string(r));
    root->GetTransform().SetPosition(L::Origin(r, ragdolls));
    // Holds the bodies of the current ragdoll, indexed by part. A part's parent index refers to
    // this list and not to scene.bodies, which runs on across ragdolls.
    std::vector<Rigidbody*> own;
    for (const RagdollPart& part : parts) {
      // The parent's body must already exist, so RagdollParts has to list each parent before its
      // children. A negative index marks the hips, which go under the ragdoll's root.
      Transform& parent = part.parent < 0 ? root->GetTransform() : own[size_t(part.parent)]->GetTransform();
      GameObject* go = GameObject::Create(part.name, &parent);
      go->SetLayer(8);
      // The object was created under its parent, so this offset is measured from the parent part,
      // or from the root for the hips.
      go->GetTransform().SetLocalPosition(part.joint);
      auto* rb = go->AddComponent<Rigidbody>();
      rb->SetMass(part.mass);
      rb->SetSolverIterations(10);
      rb->SetSolverVelocityIterations(10);
      rb->SetMaxAngularVelocity(50);
      AddCollider(*go, part.shape);
      auto* joint = go->AddComponent<ConfigurableJoint>();
      if (part.parent < 0) {
        joint->SetConnectedBody(scene.bed);
        // The hips may drift within kBedJointLimit of their anchor, whereas the other parts are
        // locked in position and can just turn within angular limits, drawn by the slerp drive.
        joint->SetLinearMotion(JointMotion::Limited, JointMotion::Limited, JointMotion::Limited);
        joint->SetLinearLimit({L::kBedJointLimit, 0, 0.05f});
      } else {
        joint->SetConnectedBody(own[size_t(part.parent)]);
        joint->SetLinearMotion(JointMotion::Locked, JointMotion::Locked, JointMotion::Locked);
        joint->SetAngularMotion(JointMotion::Limited, JointMotion::Limited, JointMotion::Limited);
        joint->SetAngularLimits({-30}, {60}, {30}, {30});
        joint->SetSlerpDrive({L::kDriveSpring, L::kDriveDamper});
      }
      // Appending in part order keeps both lists aligned: body n of the scene is part n modulo the
      // part count of ragdoll n divided by that count.
      own.push_back(rb);
      scene.bodies.push_back(rb);
    }
  }
  return scene;
}

// FNV-1a over the bits of every part's transform pose and body velocities.
inline uint64_t StateHash(const std::vector<Rigidbody*>& bodies) {
  uint64_t hash = 1469598103934665603ull;
  // Works on raw bytes, so a difference in the last bit of a float changes the hash, and so does 0
  // against -0, although these compare equal. The order of the bodies matters too.
  auto mix = [&](const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  };
  for (const Rigidbody* rb : bodies) {
    const Vector3 p = rb->GetTransform().Position(), v = rb->Velocity(), w = rb->AngularVelocity();
    const Quaternion q = rb->GetTransform().Rotation();
    // Hashing whole objects relies on Vector3 and Quaternion having no padding, whose bytes could
    // differ between equal values.
    mix(&p, sizeof p);
    mix(&q, sizeof q);
    mix(&v, sizeof v);
    mix(&w, sizeof w);
  }
  return hash;
}

}  // namespace duvetta::physics_test

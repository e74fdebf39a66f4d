// The Physics system's state, shared by its step and the components' files.
#pragma once

#include <vector>

#include "engine/physics/components.h"

namespace duvetta {

inline uint64_t PackObjectId(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }
inline ObjectId UnpackObjectId(uint64_t v) { return {uint32_t(v >> 32), uint32_t(v)}; }

struct Physics::Impl {
  PhysicsWorld world;
  std::vector<Rigidbody*> bodies;  // enabled, kept parents first before write-back
  std::vector<Collider*> colliders;
  std::vector<Joint*> joints;
  bool queriesHitTriggers = false;
  // Dispatch scratch, kept to avoid allocating each step.
  std::vector<ObjectId> receivers;
  std::vector<ContactPoint> flipped;
  std::vector<Collider*> moved;

  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddJoint(Joint& j);
  void RemoveJoint(Joint& j);
  // Makes the joint's world joint when its bodies exist.
  void TryMakeJoint(Joint& j);
  void DestroyWorldJoint(Joint& j);
  // Seats the joint's anchors again when its own body was teleported or a scale changed.
  void SyncJoint(Joint& j);

  // The nearest enabled body on the collider's object or above it.
  static Rigidbody* OwnerOf(const Collider& c);
  void Attach(Collider& c);
  void Detach(Collider& c);
  // Teleports the body when its transform moved since the last sync.
  void SyncBody(Rigidbody& rb);
  void SyncCollider(Collider& c);
  void PushTransforms();
  void WriteBack();
  void Dispatch(const StepEvents& events);

  Collider* ColliderOf(ColliderId id) const;
  Rigidbody* BodyOf(BodyId id) const;
  QueryTriggers Triggers(QueryTriggerInteraction q) const {
    if (q == QueryTriggerInteraction::UseGlobal)
      return queriesHitTriggers ? QueryTriggers::Collide : QueryTriggers::Ignore;
    return q == QueryTriggerInteraction::Collide ? QueryTriggers::Collide : QueryTriggers::Ignore;
  }
};

}  // namespace duvetta

// The limbs model of a ragdoll: its bones grouped into six limb chains, each
// bone with its share of a spread force and its tracker flags, and the
// questions other code asks of a chain in the ground (XZ) plane.
//
// A 2D point in the XZ plane carries world x in its first component and world
// z in its second. A bone's position is the centre of its collider's world
// bounds (the collider is looked up once and cached until it is destroyed), so
// the queries do no component search. ChainController::chains() is the
// authored array itself; its order is the order callers visit the chains.
//
// ActiveRagdoll drives configurable joints so that the physical bones follow
// an animated skeleton's local rotations, once armed by Init.
// Main thread only.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/physics/components.h"
#include "game/data/character_type.h"

namespace duvetta {

// One bone of a limb chain.
struct CharacterBone {
  static void Describe(TypeBuilder<CharacterBone>& t);

  Handle<Rigidbody> bone;
  float forcePortion = 0;    // share of a force spread over the chain
  bool trackBone = false;    // carries an on-screen limb tracker
  bool mainTracker = false;  // that tracker is the main one (with trackBone only)

  // World centre of the bone collider's bounds (zero without a collider).
  Vector3 position() const;

 private:
  Collider* RbCollider() const;
  mutable Handle<Collider> rbCollider;  // cache, not stored
};

struct LimbsChain {
  static void Describe(TypeBuilder<LimbsChain>& t);

  eBonesChain chainType = eBonesChain::l_arm;
  std::vector<CharacterBone> chain;  // in authored order

  // Mean (x, z) of the bones' positions; the chain must not be empty.
  Vector2 GetAvgPosOfChainInXZPlane() const;
  // Squared XZ distance from pos (x, z) to the closest bone; on ties the earlier bone.
  // An empty chain logs "No elements in limbs chain" and gives 0.
  float GetSqrDistToClosestBoneInXZPlane(Vector2 pos) const;
};

class ChainController : public Component {
 public:
  static void Describe(TypeBuilder<ChainController>& t);

  std::vector<LimbsChain>& chains() { return bonesChains; }
  const std::vector<LimbsChain>& chains() const { return bonesChains; }
  // The first chain of the type; a type the character lacks throws std::out_of_range.
  LimbsChain& GetChainByType(eBonesChain type);
  // The editing rule: a chain with more than one tracked bone loses every tracker flag
  // (error "Only one bone in limbs chain can be tracked"); untracked bones lose mainTracker.
  // Returns the number of chains that had too many tracked bones.
  int OnValidate();

 private:
  std::vector<LimbsChain> bonesChains;
};

// Sets configurable-joint targets in the joint's own space.
struct ConfigurableJointExtensions {
  // Drives the joint's body to targetLocalRotation, given its local rotation
  // startLocalRotation when the joint was set up.
  static void SetTargetRotationLocal(ConfigurableJoint& joint, Quaternion targetLocalRotation,
                                     Quaternion startLocalRotation);
  // The rotation written by SetTargetRotationLocal (for a joint with these axes).
  static Quaternion TargetRotationLocal(Vector3 axis, Vector3 secondaryAxis, Quaternion targetLocalRotation,
                                        Quaternion startLocalRotation);
};

// Makes joints follow the local rotations of an animated skeleton's bones.
class ActiveRagdoll : public Component {
 public:
  static void Describe(TypeBuilder<ActiveRagdoll>& t);
  // Arms the component once: records each joint object's local rotation and raises its
  // body's solver iterations (10 and 10) and maximum angular speed (50 rad/s).
  void Init();
  void PhysicsUpdate() override;
  bool IsInited() const { return inited; }

  std::vector<Handle<ConfigurableJoint>> _joints;
  std::vector<Handle<Transform>> _animatedBones;  // one per joint, same order

 private:
  std::vector<Quaternion> _initialJointsRotation;
  bool inited = false;
};

// Marks an animated bone; keeps the configurable joint of its object.
class AnimatedBone : public Component {
 public:
  void Awake() override;
  ConfigurableJoint* Joint() const { return _joint.Get(); }

 private:
  Handle<ConfigurableJoint> _joint;
};

}  // namespace duvetta

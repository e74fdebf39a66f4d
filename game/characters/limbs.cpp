/*
 * Answers ground-plane questions about limb chains and turns an animated skeleton's local
 * rotations into joint targets. Both chain queries read bones through CharacterBone::position,
 * which finds a bone's collider on first use and keeps it. OnValidate repairs the tracker flags of
 * authored chains. On the ragdoll side Init records the start rotations once, and PhysicsUpdate
 * then combines them with the animated rotations; until Init has run, it does nothing.
 */
#include "game/characters/limbs.h"

#include <stdexcept>

#include "engine/core/log.h"

namespace duvetta {

void CharacterBone::Describe(TypeBuilder<CharacterBone>& t) {
  t.Field("bone", &CharacterBone::bone);
  t.Field("forcePortion", &CharacterBone::forcePortion).Finite();
  t.Field("trackBone", &CharacterBone::trackBone);
  t.Field("mainTracker", &CharacterBone::mainTracker);
}

// A miss is not remembered: a body without a collider is searched again at each call, and a
// destroyed collider is looked up anew.
Collider* CharacterBone::RbCollider() const {
  if (Collider* cached = rbCollider.Get()) return cached;
  Rigidbody* body = bone.Get();
  if (!body) return nullptr;
  rbCollider = body->GetComponent<Collider>();
  return rbCollider.Get();
}

Vector3 CharacterBone::position() const {
  Collider* collider = RbCollider();
  return collider ? collider->Bounds().Center() : Vector3{};
}

void LimbsChain::Describe(TypeBuilder<LimbsChain>& t) {
  t.Field("chainType", &LimbsChain::chainType);
  t.Field("chain", &LimbsChain::chain).AtLeast(1);
}

// Height is dropped, so bones at (0, 5, 2) and (4, 1, 6) give (2, 4). A bone without a collider
// still counts in the divisor, as a point at the world origin.
Vector2 LimbsChain::GetAvgPosOfChainInXZPlane() const {
  if (chain.empty()) throw std::logic_error("The mean position of an empty limbs chain is asked");
  Vector2 sum;
  for (const CharacterBone& b : chain) {
    Vector3 p = b.position();
    sum += Vector2{p.x, p.z};
  }
  return sum / float(chain.size());
}

static float SqrDistXZ(Vector3 bone, Vector2 pos) {
  float dx = bone.x - pos.x;
  // The second component of pos holds a world z, so it pairs with bone.z.
  float dz = bone.z - pos.y;
  return dx * dx + dz * dz;
}

float LimbsChain::GetSqrDistToClosestBoneInXZPlane(Vector2 pos) const {
  if (chain.size() == 1) return SqrDistXZ(chain[0].position(), pos);
  if (chain.empty()) {
    Log::Error("No elements in limbs chain");
    return 0;
  }
  float best = SqrDistXZ(chain[0].position(), pos);
  for (size_t i = 1; i < chain.size(); ++i) {
    float d = SqrDistXZ(chain[i].position(), pos);
    if (d < best) best = d;  // an equal distance keeps the earlier bone
  }
  return best;
}

void ChainController::Describe(TypeBuilder<ChainController>& t) {
  t.Field("bonesChains", &ChainController::bonesChains).AtLeast(1);
}

LimbsChain& ChainController::GetChainByType(eBonesChain type) {
  for (LimbsChain& c : bonesChains)
    if (c.chainType == type) return c;
  throw std::out_of_range("The character has no limbs chain of type " + std::to_string(int(type)));
}

int ChainController::OnValidate() {
  int faulty = 0;
  for (LimbsChain& c : bonesChains) {
    int tracked = 0;
    for (const CharacterBone& b : c.chain) tracked += b.trackBone ? 1 : 0;
    if (tracked > 1) {
      // The flags do not tell which bone was meant, so all of them go; the loop below then clears
      // mainTracker on the whole chain too.
      for (CharacterBone& b : c.chain) b.trackBone = false;
      Log::Error("Only one bone in limbs chain can be tracked", this);
      ++faulty;
    }
    for (CharacterBone& b : c.chain)
      if (!b.trackBone) b.mainTracker = false;
  }
  return faulty;
}

Quaternion ConfigurableJointExtensions::TargetRotationLocal(Vector3 axis, Vector3 secondaryAxis,
                                                            Quaternion targetLocalRotation,
                                                            Quaternion startLocalRotation) {
  Vector3 right = axis;
  // Two cross products build an orthogonal frame, so secondaryAxis need not be perpendicular to
  // axis. It must not be parallel to it, or the product is zero and gives no direction.
  Vector3 forward = Vector3::Cross(axis, secondaryAxis).Normalized();
  Vector3 up = Vector3::Cross(forward, right).Normalized();
  Quaternion worldToJointSpace = Quaternion::LookRotation(forward, up);
  // The outer factors express the turn in the joint's own axes. The middle is the inverse target
  // times the start, so a target equal to the start gives identity.
  return Quaternion::Inverse(worldToJointSpace) * Quaternion::Inverse(targetLocalRotation) * startLocalRotation *
         worldToJointSpace;
}

void ConfigurableJointExtensions::SetTargetRotationLocal(ConfigurableJoint& joint, Quaternion targetLocalRotation,
                                                         Quaternion startLocalRotation) {
  if (joint.configuredInWorldSpace)
    Log::Error(
        "SetTargetRotationLocal should not be used with joints that are configured in world space. For world space "
        "joints, use SetTargetRotation.",
        &joint);
  joint.SetTargetRotation(TargetRotationLocal(joint.axis, joint.secondaryAxis, targetLocalRotation, startLocalRotation));
}

void ActiveRagdoll::Describe(TypeBuilder<ActiveRagdoll>& t) {
  t.Field("_joints", &ActiveRagdoll::_joints);
  t.Field("_animatedBones", &ActiveRagdoll::_animatedBones);
}

void ActiveRagdoll::Init() {
  if (inited) return;
  // Sized to _joints even where a joint is missing, so index i means the same joint in both lists.
  // PhysicsUpdate relies on this without a bounds check: _joints must not grow after Init.
  _initialJointsRotation.assign(_joints.size(), Quaternion::Identity());
  for (size_t i = 0; i < _joints.size(); ++i) {
    ConfigurableJoint* joint = _joints[i].Get();
    if (!joint) continue;
    _initialJointsRotation[i] = joint->GetTransform().LocalRotation();
    if (Rigidbody* body = joint->GetComponent<Rigidbody>()) {
      body->SetSolverIterations(10);
      body->SetSolverVelocityIterations(10);
      body->SetMaxAngularVelocity(50);
    }
  }
  inited = true;
}

void ActiveRagdoll::PhysicsUpdate() {
  if (!inited) return;
  for (size_t i = 0; i < _joints.size(); ++i) {
    ConfigurableJoint* joint = _joints[i].Get();
    // A joint with no counterpart in _animatedBones is left undriven.
    Transform* animated = i < _animatedBones.size() ? _animatedBones[i].Get() : nullptr;
    if (!joint || !animated) continue;
    ConfigurableJointExtensions::SetTargetRotationLocal(*joint, animated->LocalRotation(), _initialJointsRotation[i]);
  }
}

void AnimatedBone::Awake() { _joint = GetComponent<ConfigurableJoint>(); }

}  // namespace duvetta

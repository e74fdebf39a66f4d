// Joints: the configurable joint on Bullet's 6-DOF constraint (locks, free
// axes, angular limits) plus LimitDriveConstraint (spherical linear limit,
// slerp drive); the fixed joint; breaking.
//
// In the 6-DOF constraint body A is the connected body (or the world anchor)
// and body B the joint's own body, so its angles are those of the own frame
// relative to the connected frame.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/physics/bullet_math.h"
#include "engine/physics/world_impl.h"

namespace duvetta {

using namespace physics_detail;

namespace {

// A Limited linear limit shorter than this (m) locks the axes.
constexpr float kLockLimit = 1e-4f;
// The 6-DOF constraint's Euler y angle must stay clear of +-90 degrees.
constexpr float kMaxYAngle = 89.0f;
// Share of a locked or limited axis' error removed per step. Bullet's 6-DOF
// limits also cap the approach speed at kStopErp * gap / dt (0.2, its default,
// makes every limited joint sluggish), and stop a joint dead when it would
// cross a limit within the step, so a fast joint halts up to one step short.
constexpr float kStopErp = 0.8f;

float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// Columns: axis, secondary axis made orthogonal to it, and their cross product.
btMatrix3x3 JointBasis(Vector3 axis, Vector3 secondary) {
  btVector3 x = ToBt(axis);
  // An axis of nearly zero length cannot be normalised, so X takes its place.
  x = x.length2() > 1e-12f ? x.normalized() : btVector3(1, 0, 0);
  btVector3 y = ToBt(secondary);
  // Takes away the part along x: axis (1,0,0) with secondary (1,1,0) leaves (0,1,0).
  y -= x * x.dot(y);
  // A secondary axis parallel to the first leaves nothing to normalise. Any perpendicular will do
  // then; the z found here is dropped and computed again below.
  if (y.length2() < 1e-10f) {
    btVector3 z;
    btPlaneSpace1(x, y, z);
  }
  y.normalize();
  const btVector3 z = x.cross(y);
  // The constructor takes its values row by row, so each row lists one component of x, y and z.
  return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

// Compares just the fields that place the joint's frames. Under auto-configuration the connected
// anchor is left out, because SeatJoint overwrites the stored one and it would differ from the
// caller's on nearly every call.
bool FramesDiffer(const ConfigurableJointDesc& a, const ConfigurableJointDesc& b) {
  return a.body != b.body || a.connectedBody != b.connectedBody || !(a.anchor == b.anchor) || !(a.axis == b.axis) ||
         !(a.secondaryAxis == b.secondaryAxis) || a.configuredInWorldSpace != b.configuredInWorldSpace ||
         a.autoConfigureConnectedAnchor != b.autoConfigureConnectedAnchor ||
         (!b.autoConfigureConnectedAnchor && !(a.connectedAnchor == b.connectedAnchor));
}

}  // namespace

// ---- Impl -------------------------------------------------------------------

void PhysicsWorld::Impl::SeatJoint(JointRecord& joint) {
  // Both frames are worked out in pivot space from where the bodies are now, so the present
  // relative rotation becomes the joint's zero. The own body must be alive; a connected body that
  // is not found means the world.
  const BodyRecord* own = bodies.Get(joint.desc.body);
  const BodyRecord* connected = bodies.Get(joint.desc.connectedBody);
  const btTransform ownPivot = PivotOf(*own);
  const btTransform connectedPivot = connected ? PivotOf(*connected) : btTransform::getIdentity();
  if (joint.fixed) {
    joint.frameOwn.setIdentity();
    // The own pivot as seen from the connected one. Unrotated, with the connected body at (0,1,0)
    // and the own at (0,3,0), the origin is (0,2,0), and that offset is what the joint holds.
    joint.frameConnected = connectedPivot.inverse() * ownPivot;
    return;
  }
  btMatrix3x3 basis = JointBasis(joint.desc.axis, joint.desc.secondaryAxis);
  // The axes were given in world space; the transpose of a rotation is its inverse and brings them
  // into the own body's frame.
  if (joint.desc.configuredInWorldSpace) basis = ownPivot.getBasis().transpose() * basis;
  joint.frameOwn = btTransform(basis, ToBt(joint.desc.anchor));
  const btTransform ownFrameWorld = ownPivot * joint.frameOwn;
  // The result is written into desc, so GetConfigurableJoint returns the anchor in use and not the
  // one passed in.
  if (joint.desc.autoConfigureConnectedAnchor)
    joint.desc.connectedAnchor = FromBt(connectedPivot.inverse() * ownFrameWorld.getOrigin());
  // Both frames share one world orientation here, so the joint angles start at zero. The origins
  // may still lie apart when the connected anchor was given by the caller, and the joint then
  // pulls them together.
  joint.frameConnected =
      btTransform(connectedPivot.getBasis().transpose() * ownFrameWorld.getBasis(), ToBt(joint.desc.connectedAnchor));
}

// The world holds plain pointers to the constraints, so they must leave it before they are freed.
// The record itself stays, and a joint without constraints passes through unchanged.
void PhysicsWorld::Impl::RemoveJointConstraints(JointRecord& joint) {
  if (joint.added) {
    world.removeConstraint(joint.sixDof.get());
    if (joint.extra) world.removeConstraint(joint.extra.get());
    joint.added = false;
  }
  joint.sixDof.reset();
  joint.extra.reset();
}

void PhysicsWorld::Impl::BuildJoint(JointRecord& joint) {
  // Clearing first lets the same method serve new joints and rebuilt ones.
  RemoveJointConstraints(joint);
  BodyRecord& own = *bodies.Get(joint.desc.body);
  BodyRecord* connected = bodies.Get(joint.desc.connectedBody);
  btRigidBody& ownBody = *own.rigidBody;
  btRigidBody& connectedBody = connected ? *connected->rigidBody : worldAnchor;
  // Stored frames are relative to the pivot, while Bullet wants them relative to the centre of
  // mass. With the centre 0.5 above the pivot, an anchor at the pivot becomes (0,-0.5,0).
  const btTransform ownFrame = own.comFrame.inverse() * joint.frameOwn;
  const btTransform connectedFrame =
      connected ? connected->comFrame.inverse() * joint.frameConnected : joint.frameConnected;
  joint.sixDof =
      std::make_unique<btGeneric6DofSpring2Constraint>(connectedBody, ownBody, connectedFrame, ownFrame, RO_XYZ);
  // Bullet writes the applied forces through this pointer at each solve, so the record must not
  // move in memory; the handle pool keeps records on the heap for that.
  joint.sixDof->setJointFeedback(&joint.sixDofFeedback);
  for (int axis = 0; axis < 6; ++axis) joint.sixDof->setParam(BT_CONSTRAINT_STOP_ERP, kStopErp, axis);
  if (!joint.fixed) {
    // The own body comes first here but second in the 6-DOF constraint. CheckJoints depends on
    // this when it picks the side to read.
    joint.extra = std::make_unique<LimitDriveConstraint>(ownBody, connectedBody, ownFrame, connectedFrame);
    joint.extra->setJointFeedback(&joint.extraFeedback);
    joint.extra->SetStepSize(stepSize);
  }
  ConfigureJoint(joint);
  const bool ignoreCollisions = !joint.desc.enableCollision;
  world.addConstraint(joint.sixDof.get(), ignoreCollisions);
  if (joint.extra) world.addConstraint(joint.extra.get(), ignoreCollisions);
  joint.added = true;
  joint.force = joint.torque = btVector3(0, 0, 0);
  // New constraints do not have their iteration count yet; UpdateJointIterations gives it to them.
  jointIterationsDirty = true;
  // Contacts the two bodies already have would otherwise linger.
  if (ignoreCollisions) RefreshProxy(ownBody);
}

// Sends limits and drive to constraints that already exist and leaves the frames alone, so
// settings can change without a rebuild. It needs sixDof, and extra too unless the joint is fixed.
void PhysicsWorld::Impl::ConfigureJoint(JointRecord& joint) {
  btGeneric6DofSpring2Constraint& sixDof = *joint.sixDof;
  if (joint.fixed) {
    for (int axis = 0; axis < 6; ++axis) sixDof.setLimit(axis, 0, 0);
    return;
  }
  const ConfigurableJointDesc& d = joint.desc;
  const JointMotion linear[3] = {d.xMotion, d.yMotion, d.zMotion};
  // A limit of 0.00005 would leave a sphere too small to be of use, so the limited axes are locked
  // outright.
  const bool lockLimited = d.linearLimit.limit < kLockLimit;
  unsigned limited = 0;
  for (int i = 0; i < 3; ++i) {
    if (linear[i] == JointMotion::Locked || (linear[i] == JointMotion::Limited && lockLimited)) {
      sixDof.setLimit(i, 0, 0);
    } else {
      // In Bullet a low bound above the high one means a free axis. The mask collects the limited
      // axes: with y and z limited it is binary 110, or 6.
      sixDof.setLimit(i, 1, -1);  // free here; a limited axis is held by the extra constraint
      if (linear[i] == JointMotion::Limited) limited |= 1u << i;
    }
  }
  auto setAngular = [&](int axis, JointMotion motion, float low, float high, float bounce) {
    if (motion == JointMotion::Locked) {
      sixDof.setLimit(3 + axis, 0, 0);
    } else if (motion == JointMotion::Limited) {
      // Sorting the bounds matters: 30 and -20 passed in that order would read as a free axis,
      // while sorted they give -20 to 30.
      sixDof.setLimit(3 + axis, Radians(std::min(low, high)), Radians(std::max(low, high)));
    } else {
      sixDof.setLimit(3 + axis, 1, -1);
    }
    sixDof.setBounce(3 + axis, std::clamp(bounce, 0.0f, 1.0f));
  };
  // One bounce value serves both stops of the axis, so the larger one is used.
  setAngular(0, d.angularXMotion, d.lowAngularXLimit.limit, d.highAngularXLimit.limit,
             std::max(d.lowAngularXLimit.bounciness, d.highAngularXLimit.bounciness));
  // The sign is dropped and the size capped: -40 gives -40 to 40, and 120 gives -89 to 89. The z
  // limit below has no cap.
  const float y = std::min(std::fabs(d.angularYLimit.limit), kMaxYAngle);
  setAngular(1, d.angularYMotion, -y, y, d.angularYLimit.bounciness);
  const float z = std::fabs(d.angularZLimit.limit);
  setAngular(2, d.angularZMotion, -z, z, d.angularZLimit.bounciness);

  joint.extra->SetLinearLimit(limited, d.linearLimit.limit, d.linearLimit.bounciness, d.linearLimit.contactDistance);
  // SetJointTargetRotation passes the same inverted rotation; the two calls must stay alike.
  joint.extra->SetDrive(ToBtRotation(d.targetRotation).inverse(), d.slerpDrive.spring, d.slerpDrive.damper,
                        d.slerpDrive.maximumForce);
}

// Moves the frames of live constraints without taking them out of the world. A broken joint has
// none, so only its record keeps the new frames.
void PhysicsWorld::Impl::ApplyJointFrames(JointRecord& joint) {
  if (!joint.sixDof) return;
  const BodyRecord& own = *bodies.Get(joint.desc.body);
  const BodyRecord* connected = bodies.Get(joint.desc.connectedBody);
  const btTransform ownFrame = own.comFrame.inverse() * joint.frameOwn;
  const btTransform connectedFrame =
      connected ? connected->comFrame.inverse() * joint.frameConnected : joint.frameConnected;
  // The two constraints take their bodies in opposite order, and so their frames too.
  joint.sixDof->setFrames(connectedFrame, ownFrame);
  if (joint.extra) joint.extra->SetFrames(ownFrame, connectedFrame);
}

// When a body's centre of mass shifts, the pivot frames in the record still hold but the ones
// Bullet was given do not. This walks all joints to find those on the body.
void PhysicsWorld::Impl::RefreshJointFrames(BodyId body) {
  joints.ForEach([&](JointId, JointRecord& joint) {
    if (joint.desc.body == body || joint.desc.connectedBody == body) ApplyJointFrames(joint);
  });
}

void PhysicsWorld::Impl::UpdateJointIterations() {
  auto iterationsOf = [&](BodyId id) {
    const BodyRecord* body = bodies.Get(id);
    // A missing or kinematic body asks for no iterations of its own.
    if (!body || body->settings.isKinematic) return 0;
    return body->settings.solverIterations + body->settings.solverVelocityIterations;
  };
  joints.ForEach([&](JointId, JointRecord& joint) {
    if (!joint.sixDof) return;
    // The most demanding party decides: with 10 for the world, 6+1 for the own body and 20+1 for
    // the connected one, the joint gets 21.
    const int iterations =
        std::max({solverIterations, iterationsOf(joint.desc.body), iterationsOf(joint.desc.connectedBody)});
    joint.sixDof->setOverrideNumSolverIterations(iterations);
    if (joint.extra) joint.extra->setOverrideNumSolverIterations(iterations);
  });
  jointIterationsDirty = false;
}

// Must run after the solver, since it reads the feedback of that step. It stores each joint's
// force and torque for the getters and takes out the joints that exceeded their break limits.
void PhysicsWorld::Impl::CheckJoints() {
  joints.ForEach([&](JointId id, JointRecord& joint) {
    if (!joint.added) return;
    const BodyRecord& own = *bodies.Get(joint.desc.body);
    const btRigidBody& ownBody = *own.rigidBody;
    const btRigidBody& connectedBody = joint.sixDof->getRigidBodyA();
    // With no active body the feedback still holds values from an earlier solve, which must not be
    // reported or break the joint. The world anchor counts as inactive.
    if (!ownBody.isActive() && (&connectedBody == &worldAnchor || !connectedBody.isActive())) {
      joint.force = joint.torque = btVector3(0, 0, 0);  // not solved this step
      return;
    }
    // The own body is B in the 6-DOF constraint and A in the extra one; the two shares add up to
    // the whole load on it.
    btVector3 force = joint.sixDofFeedback.m_appliedForceBodyB;
    btVector3 torque = joint.sixDofFeedback.m_appliedTorqueBodyB;
    if (joint.extra) {
      force += joint.extraFeedback.m_appliedForceBodyA;
      torque += joint.extraFeedback.m_appliedTorqueBodyA;
    }
    const btVector3 anchor = PivotOf(own) * joint.frameOwn.getOrigin();
    // Moves the torque from the centre of mass to the anchor. A force (0,10,0) at an anchor 2 m
    // along x gives 20 about z at the centre, and taking that away leaves 0 at the anchor.
    torque -= (anchor - ownBody.getCenterOfMassPosition()).cross(force);
    joint.force = force;
    joint.torque = torque;
    // The comparison is strict, so a load equal to the limit holds and an infinite limit is never
    // passed.
    if (force.length() > joint.desc.breakForce || torque.length() > joint.desc.breakTorque) {
      // The record outlives the break, so the handle stays valid and its force can still be read
      // until DestroyJoint. Destroying it here would also change the pool while it is being
      // walked.
      RemoveJointConstraints(joint);
      joint.broken = true;
      jointBreaks.push_back({id, force.length(), torque.length()});
    }
  });
}

// ---- PhysicsWorld: joints ---------------------------------------------------

JointId PhysicsWorld::CreateConfigurableJoint(const ConfigurableJointDesc& desc) {
  Impl& w = *impl_;
  if (!w.bodies.Get(desc.body)) return {};
  // A null connected body means the world. A handle that is not null must name another live body,
  // or no joint is made and the null id comes back.
  if (!desc.connectedBody.IsNull() && (desc.connectedBody == desc.body || !w.bodies.Get(desc.connectedBody))) return {};
  auto record = std::make_unique<Impl::JointRecord>();
  record->desc = desc;
  // The reference stays good after the move below, because only ownership of the heap record
  // changes hands.
  Impl::JointRecord& joint = *record;
  const JointId id = w.joints.Create(std::move(record));
  // Seating comes first, as BuildJoint reads the frames it stores.
  w.SeatJoint(joint);
  w.BuildJoint(joint);
  return id;
}

JointId PhysicsWorld::CreateFixedJoint(const FixedJointDesc& desc) {
  Impl& w = *impl_;
  if (!w.bodies.Get(desc.body)) return {};
  if (!desc.connectedBody.IsNull() && (desc.connectedBody == desc.body || !w.bodies.Get(desc.connectedBody))) return {};
  auto record = std::make_unique<Impl::JointRecord>();
  record->fixed = true;
  // A fixed joint fills the same desc as a configurable one, so break checks, getters and setters
  // can read either kind. Its anchor and axes stay unused, as SeatJoint takes the pose directly.
  ConfigurableJointDesc& d = record->desc;
  d.body = desc.body;
  d.connectedBody = desc.connectedBody;
  d.xMotion = d.yMotion = d.zMotion = JointMotion::Locked;
  d.angularXMotion = d.angularYMotion = d.angularZMotion = JointMotion::Locked;
  d.breakForce = desc.breakForce;
  d.breakTorque = desc.breakTorque;
  d.enableCollision = desc.enableCollision;
  d.userData = desc.userData;
  Impl::JointRecord& joint = *record;
  const JointId id = w.joints.Create(std::move(record));
  w.SeatJoint(joint);
  w.BuildJoint(joint);
  return id;
}

void PhysicsWorld::DestroyJoint(JointId id) {
  Impl::JointRecord* joint = impl_->joints.Get(id);
  if (!joint) return;
  // The constraints point into the record for their feedback, so they go before it does.
  impl_->RemoveJointConstraints(*joint);
  impl_->joints.Destroy(id);
}

bool PhysicsWorld::IsValid(JointId joint) const { return impl_->joints.Get(joint) != nullptr; }

const ConfigurableJointDesc* PhysicsWorld::GetConfigurableJoint(JointId id) const {
  const Impl::JointRecord* joint = impl_->joints.Get(id);
  // Points into the joint's record, so it must not be kept past DestroyJoint. Fixed joints give
  // null.
  return joint && !joint->fixed ? &joint->desc : nullptr;
}

void PhysicsWorld::SetConfigurableJoint(JointId id, const ConfigurableJointDesc& desc) {
  Impl& w = *impl_;
  Impl::JointRecord* joint = w.joints.Get(id);
  if (!joint || joint->fixed || !w.bodies.Get(desc.body)) return;
  if (!desc.connectedBody.IsNull() && (desc.connectedBody == desc.body || !w.bodies.Get(desc.connectedBody))) return;
  // Has to be asked before desc is overwritten. A change of frames seats the joint at the bodies'
  // present poses, which also makes their present relative rotation the new zero.
  const bool reseat = FramesDiffer(joint->desc, desc);
  // The world takes the collision flag only when a constraint is added, so changing it needs a
  // rebuild even with the same frames.
  const bool rebuild = reseat || joint->desc.enableCollision != desc.enableCollision;
  const Vector3 connectedAnchor = joint->desc.connectedAnchor;
  joint->desc = desc;
  if (reseat) {
    w.SeatJoint(*joint);
  } else if (desc.autoConfigureConnectedAnchor) {
    // The joint was not seated again, so the computed anchor is put back in place of the caller's,
    // which auto-configuration ignores.
    joint->desc.connectedAnchor = connectedAnchor;
  }
  // A broken joint takes the new settings into its record but gets no constraints back.
  if (joint->broken) return;
  if (rebuild) {
    w.BuildJoint(*joint);
  } else {
    w.ConfigureJoint(*joint);
  }
}

void PhysicsWorld::SetJointLinearLimit(JointId id, const SoftJointLimit& limit) {
  Impl::JointRecord* joint = impl_->joints.Get(id);
  if (!joint || joint->fixed) return;
  joint->desc.linearLimit = limit;
  // Without constraints, as after a break, only the record changes.
  if (joint->sixDof) impl_->ConfigureJoint(*joint);
}

void PhysicsWorld::SetJointTargetRotation(JointId id, Quaternion targetRotation) {
  Impl::JointRecord* joint = impl_->joints.Get(id);
  if (!joint || joint->fixed) return;
  joint->desc.targetRotation = targetRotation;
  // Sends the drive alone and skips the limits, which keeps frequent target changes cheap.
  if (joint->extra) {
    const JointDrive& drive = joint->desc.slerpDrive;
    joint->extra->SetDrive(ToBtRotation(targetRotation).inverse(), drive.spring, drive.damper, drive.maximumForce);
  }
}

void PhysicsWorld::SetJointSlerpDrive(JointId id, const JointDrive& drive) {
  Impl::JointRecord* joint = impl_->joints.Get(id);
  if (!joint || joint->fixed) return;
  joint->desc.slerpDrive = drive;
  if (joint->sixDof) impl_->ConfigureJoint(*joint);
}

// Works for fixed joints too; a null id ties the joint to the world. The joint is seated anew, so
// the bodies keep their present relative rotation. A connected anchor set by the caller keeps its
// numbers, which now count in the new body's frame.
void PhysicsWorld::SetJointConnectedBody(JointId id, BodyId connectedBody) {
  Impl& w = *impl_;
  Impl::JointRecord* joint = w.joints.Get(id);
  if (!joint) return;
  if (!connectedBody.IsNull() && (connectedBody == joint->desc.body || !w.bodies.Get(connectedBody))) return;
  joint->desc.connectedBody = connectedBody;
  w.SeatJoint(*joint);
  if (!joint->broken) w.BuildJoint(*joint);
}

// Only the origins of the frames move. Their rotations stay, so unlike SeatJoint this does not
// reset the zero of the joint angles.
void PhysicsWorld::SetJointAnchors(JointId id, Vector3 anchor, Vector3 connectedAnchor) {
  Impl& w = *impl_;
  Impl::JointRecord* joint = w.joints.Get(id);
  if (!joint || joint->fixed) return;
  ConfigurableJointDesc& d = joint->desc;
  d.anchor = anchor;
  joint->frameOwn.setOrigin(ToBt(anchor));
  if (d.autoConfigureConnectedAnchor) {
    const Impl::BodyRecord* connected = w.bodies.Get(d.connectedBody);
    const btTransform connectedPivot = connected ? w.PivotOf(*connected) : btTransform::getIdentity();
    // Takes the new anchor to the world through the body's present pose, then into the connected
    // frame, so the two anchors coincide. The caller's connected anchor is not used in this case.
    const btVector3 anchorWorld = w.PivotOf(*w.bodies.Get(d.body)) * joint->frameOwn.getOrigin();
    d.connectedAnchor = FromBt(connectedPivot.inverse() * anchorWorld);
  } else {
    d.connectedAnchor = connectedAnchor;
  }
  joint->frameConnected.setOrigin(ToBt(d.connectedAnchor));
  w.ApplyJointFrames(*joint);
}

void PhysicsWorld::SetJointBreakForce(JointId id, float breakForce) {
  // Read by the next CheckJoints; the constraints need no update.
  if (Impl::JointRecord* joint = impl_->joints.Get(id)) joint->desc.breakForce = breakForce;
}

void PhysicsWorld::SetJointBreakTorque(JointId id, float breakTorque) {
  if (Impl::JointRecord* joint = impl_->joints.Get(id)) joint->desc.breakTorque = breakTorque;
}

BodyId PhysicsWorld::GetJointBody(JointId id) const {
  const Impl::JointRecord* joint = impl_->joints.Get(id);
  return joint ? joint->desc.body : BodyId{};
}

BodyId PhysicsWorld::GetJointConnectedBody(JointId id) const {
  const Impl::JointRecord* joint = impl_->joints.Get(id);
  return joint ? joint->desc.connectedBody : BodyId{};
}

bool PhysicsWorld::IsJointBroken(JointId id) const {
  const Impl::JointRecord* joint = impl_->joints.Get(id);
  return joint && joint->broken;
}

// Gives what CheckJoints stored last: zero after a build or while the joint sleeps, and for a
// broken joint the force that broke it.
Vector3 PhysicsWorld::GetJointForce(JointId id) const {
  const Impl::JointRecord* joint = impl_->joints.Get(id);
  return joint ? FromBt(joint->force) : Vector3{};
}

// Taken about the joint's anchor, not the body's centre of mass.
Vector3 PhysicsWorld::GetJointTorque(JointId id) const {
  const Impl::JointRecord* joint = impl_->joints.Get(id);
  return joint ? FromBt(joint->torque) : Vector3{};
}

// An id that is no longer alive also gives 0, so 0 alone does not show that the joint exists.
uint64_t PhysicsWorld::GetJointUserData(JointId id) const {
  const Impl::JointRecord* joint = impl_->joints.Get(id);
  return joint ? joint->desc.userData : 0;
}

void PhysicsWorld::SetJointUserData(JointId id, uint64_t userData) {
  if (Impl::JointRecord* joint = impl_->joints.Get(id)) joint->desc.userData = userData;
}

}  // namespace duvetta

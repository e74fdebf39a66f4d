// The part of a configurable joint that Bullet's 6-DOF constraint cannot do
// (internal): the spherical linear limit and the slerp drive.
//
// Body A is the joint's own body, body B the connected body (or a static
// anchor for the world). Frames are in the bodies' centre-of-mass frames.
//
// Linear limit: one row when the anchors, measured in the limited axes of the
// connected frame, are farther apart than limit - contactDistance, or would
// pass the limit within the step. The row only pulls the anchors together; it
// lets them close at most the remaining gap in one step, pulls an overshoot
// back by a share of it per step (at most 10 m/s), and sends back
// `bounciness` of the approach speed when the limit is hit. The row is
// linear, but swinging along the sphere carries the body outwards by
// v^2 dt^2 / 2d per step; that drift is taken off the allowed growth, so a
// fast swing does not creep out of the limit.
//
// Slerp drive: three angular rows (world x, y, z) turning A's frame towards
// B's frame times the target. Each row is an implicitly integrated spring and
// damper: the velocity it aims for is the one a backward-Euler spring step
// gives, and its impulse is bounded by that spring's own impulse and by
// maximumForce * dt, so a load can bend it and any stiffness stays stable.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace duvetta::physics_detail {

class LimitDriveConstraint : public btTypedConstraint {
 public:
  LimitDriveConstraint(btRigidBody& own, btRigidBody& connected, const btTransform& frameOwn,
                       const btTransform& frameConnected);

  void SetFrames(const btTransform& frameOwn, const btTransform& frameConnected);
  // limitedAxes: bit i set for axis i of the connected frame; 0 switches the limit off.
  void SetLinearLimit(unsigned limitedAxes, float limit, float bounciness, float contactDistance);
  // target: the wanted rotation of A's frame relative to B's frame.
  void SetDrive(const btQuaternion& target, float spring, float damper, float maxForce);
  // The step length the next solve uses (for the predictive activation).
  void SetStepSize(float dt) { stepSize_ = dt; }

  void getInfo1(btConstraintInfo1* info) override;
  void getInfo2(btConstraintInfo2* info) override;
  // BT_CONSTRAINT_STOP_ERP sets the share of an overshoot the limit removes per step.
  void setParam(int num, btScalar value, int axis = -1) override;
  btScalar getParam(int num, int axis = -1) const override;

 private:
  bool DriveActive() const;

  btTransform frameOwn_, frameConnected_;
  unsigned limitedAxes_ = 0;
  float limit_ = 0, bounciness_ = 0, contactDistance_ = 0;
  float limitErp_ = 0.5f;
  btQuaternion target_ = btQuaternion::getIdentity();
  float spring_ = 0, damper_ = 0, maxForce_ = 0;
  float stepSize_ = 0.02f;

  // Filled by getInfo1 for getInfo2.
  bool limitRow_ = false;
  btVector3 normal_, armOwn_, armConnected_;
  float distance_ = 0, rate_ = 0;
  float drift_ = 0;  // growth of the distance in one step from the sideways motion alone
};

}  // namespace duvetta::physics_detail

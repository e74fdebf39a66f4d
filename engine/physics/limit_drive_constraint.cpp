/*
 * Feeds Bullet's solver up to four rows per step: one keeping two anchors within a distance, three
 * turning one body's frame towards a target relative to the other. The setters just store
 * settings. getInfo1 measures the anchors, decides which rows are needed and caches the limit's
 * geometry; getInfo2 writes the rows from that cache, so it must run after getInfo1 with unchanged
 * settings. The stored step length has to match the solver's, since getInfo1 predicts with it and
 * getInfo2 with info->fps.
 */
#include "engine/physics/limit_drive_constraint.h"

#include <algorithm>
#include <cmath>

namespace duvetta::physics_detail {
namespace {

// Below this approach speed (m/s) a limit hit does not bounce.
constexpr float kBounceThreshold = 0.2f;
// An overshoot is pulled back at most this fast (m/s), so a limit tightened
// far below the current distance reels the body in instead of flinging it.
constexpr float kMaxCorrectionSpeed = 10.0f;

// Rotation vector (axis times angle, shortest way) of q.
btVector3 RotationVector(btQuaternion q) {
  // q and -q are the same rotation; w >= 0 selects the one of at most half a turn.
  if (q.w() < 0) q = -q;
  const btVector3 v(q.x(), q.y(), q.z());
  const float s = v.length();
  // Near zero, sin(angle / 2) is about angle / 2, so 2v is the rotation vector and the division by
  // s is avoided.
  if (s < 1e-7f) return v * 2;
  const float angle = 2 * std::atan2(s, static_cast<float>(q.w()));
  return v * (angle / s);
}

}  // namespace

LimitDriveConstraint::LimitDriveConstraint(btRigidBody& own, btRigidBody& connected, const btTransform& frameOwn,
                                           const btTransform& frameConnected)
    : btTypedConstraint(D6_CONSTRAINT_TYPE, own, connected), frameOwn_(frameOwn), frameConnected_(frameConnected) {}

void LimitDriveConstraint::SetFrames(const btTransform& frameOwn, const btTransform& frameConnected) {
  frameOwn_ = frameOwn;
  frameConnected_ = frameConnected;
}

void LimitDriveConstraint::SetLinearLimit(unsigned limitedAxes, float limit, float bounciness, float contactDistance) {
  limitedAxes_ = limitedAxes;
  limit_ = std::max(limit, 0.0f);
  bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
  contactDistance_ = std::max(contactDistance, 0.0f);
}

void LimitDriveConstraint::SetDrive(const btQuaternion& target, float spring, float damper, float maxForce) {
  target_ = target.normalized();
  spring_ = std::max(spring, 0.0f);
  damper_ = std::max(damper, 0.0f);
  maxForce_ = std::max(maxForce, 0.0f);
}

// Both getInfo passes call this, so the row count and the rows written agree. A damper alone is
// enough to keep the drive on.
bool LimitDriveConstraint::DriveActive() const {
  if ((spring_ <= 0 && damper_ <= 0) || maxForce_ <= 0) return false;
  return m_rbA.getInvMass() > 0 || m_rbB.getInvMass() > 0;
}

void LimitDriveConstraint::getInfo1(btConstraintInfo1* info) {
  limitRow_ = false;
  if (limitedAxes_ != 0) {
    const btTransform own = m_rbA.getCenterOfMassTransform() * frameOwn_;
    const btTransform connected = m_rbB.getCenterOfMassTransform() * frameConnected_;
    const btVector3 separation = own.getOrigin() - connected.getOrigin();
    btVector3 inLimited(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
      if (!(limitedAxes_ & (1u << i))) continue;
      const btVector3 axis = connected.getBasis().getColumn(i);
      inLimited += axis * axis.dot(separation);
    }
    distance_ = inLimited.length();
    // Coincident anchors give no direction to pull along, so the limit gets no row.
    if (distance_ > 1e-6f) {
      normal_ = inLimited / distance_;  // from the connected anchor towards the own anchor
      armOwn_ = own.getOrigin() - m_rbA.getCenterOfMassPosition();
      armConnected_ = connected.getOrigin() - m_rbB.getCenterOfMassPosition();
      const btVector3 velocityOwn = m_rbA.getLinearVelocity() + m_rbA.getAngularVelocity().cross(armOwn_);
      const btVector3 velocityConnected = m_rbB.getLinearVelocity() + m_rbB.getAngularVelocity().cross(armConnected_);
      const btVector3 relative = velocityOwn - velocityConnected;
      rate_ = normal_.dot(relative);  // growth of the distance, m/s
      // Rounding can make rate_ squared exceed the full squared speed; the clamp keeps the drift
      // from going negative.
      const float sideways = std::max(relative.length2() - rate_ * rate_, 0.0f);
      // At 4 m/s sideways, 2 m apart and a 0.02 s step: 16 * 0.0004 / 4 = 0.0016 m.
      drift_ = sideways * stepSize_ * stepSize_ / (2 * distance_);
      limitRow_ =
          distance_ > limit_ - contactDistance_ || distance_ + std::max(rate_, 0.0f) * stepSize_ + drift_ >= limit_;
    }
  }
  info->m_numConstraintRows = (limitRow_ ? 1 : 0) + (DriveActive() ? 3 : 0);
  info->nub = 0;
}

void LimitDriveConstraint::getInfo2(btConstraintInfo2* info) {
  const int skip = info->rowskip;
  int row = 0;
  const float dt = 1.0f / info->fps;

  if (limitRow_) {
    // J v = -(growth of the distance); the impulse (>= 0) pulls the anchors together.
    const btVector3 angularOwn = armOwn_.cross(normal_);
    const btVector3 angularConnected = armConnected_.cross(normal_);
    for (int k = 0; k < 3; ++k) {
      info->m_J1linearAxis[k] = -normal_[k];
      info->m_J1angularAxis[k] = -angularOwn[k];
      info->m_J2linearAxis[k] = normal_[k];
      info->m_J2angularAxis[k] = angularConnected[k];
    }
    const float excess = distance_ - limit_;
    // With limit 1 and fps 50, distance 0.9 gives -5, allowing 5 m/s of growth; distance 1.1 at
    // the default ERP gives 2.5 m/s inwards.
    float target = excess > 0 ? std::min(limitErp_ * excess * info->fps, kMaxCorrectionSpeed) : excess * info->fps;
    target += drift_ * info->fps;
    // The bounce can only raise the target, so a stronger overshoot correction still wins.
    if (bounciness_ > 0 && rate_ > kBounceThreshold && distance_ + rate_ * dt >= limit_)
      target = std::max(target, bounciness_ * rate_);
    info->m_constraintError[0] = target;
    info->m_lowerLimit[0] = 0;
    info->m_upperLimit[0] = SIMD_INFINITY;
    row = 1;
  }

  if (DriveActive()) {
    const btQuaternion own = (m_rbA.getCenterOfMassTransform() * frameOwn_).getRotation();
    const btQuaternion connected = (m_rbB.getCenterOfMassTransform() * frameConnected_).getRotation();
    // World-space rotation from the target pose to the current one; the spring works against it.
    const btVector3 error = RotationVector(own * (connected * target_).inverse());
    const btVector3 relativeSpin = m_rbA.getAngularVelocity() - m_rbB.getAngularVelocity();
    const float maxImpulse = maxForce_ * dt;
    for (int i = 0; i < 3; ++i, ++row) {
      btVector3 axis(0, 0, 0);
      axis[i] = 1;
      const float inverseInertia =
          axis.dot(m_rbA.getInvInertiaTensorWorld() * axis) + axis.dot(m_rbB.getInvInertiaTensorWorld() * axis);
      btScalar* j1 = info->m_J1angularAxis + row * skip;
      btScalar* j2 = info->m_J2angularAxis + row * skip;
      j1[i] = 1;
      j2[i] = -1;
      // getInfo1 already counted this row, so an axis neither body can turn about still needs one,
      // with zero impulse bounds.
      if (inverseInertia <= 0) {
        info->m_lowerLimit[row * skip] = 0;
        info->m_upperLimit[row * skip] = 0;
        continue;
      }
      const float inertia = 1.0f / inverseInertia;
      const float spin = relativeSpin[i];
      // Backward Euler: I (w' - w) = -dt (k (theta + dt w') + d w').
      const float wanted = (inertia * spin - dt * spring_ * error[i]) / (inertia + dt * damper_ + dt * dt * spring_);
      // Inertia 1, spring 100, no damper, error 0.5, at rest, dt 0.02: wanted is -1 / 1.04, about
      // -0.96, and so is the impulse. The bounds become [-0.96, 0], or [-0.2, 0] with maxForce_
      // 10.
      const float impulse = inertia * (wanted - spin);
      info->m_constraintError[row * skip] = wanted;
      info->m_lowerLimit[row * skip] = std::max(std::min(impulse, 0.0f), -maxImpulse);
      info->m_upperLimit[row * skip] = std::min(std::max(impulse, 0.0f), maxImpulse);
    }
  }
}

void LimitDriveConstraint::setParam(int num, btScalar value, int /*axis*/) {
  // Other parameters are ignored; a share above 1 would pull past the limit.
  if (num == BT_CONSTRAINT_STOP_ERP) limitErp_ = std::clamp(static_cast<float>(value), 0.0f, 1.0f);
}

btScalar LimitDriveConstraint::getParam(int num, int /*axis*/) const {
  return num == BT_CONSTRAINT_STOP_ERP ? limitErp_ : 0;
}

}  // namespace duvetta::physics_detail

// Reading the ragdolls of a running level for the stability test: every
// configurable joint of the character bones with the pose it was made in, and
// how far each one is now beyond what it allows.
//
// A bone joint's anchor is its bone's pivot, held in the parent bone's frame
// where the bone was authored; its angles are the bone frame's Euler angles
// (x, then y, then z, as Bullet's 6-DOF joint measures them) relative to the
// parent frame as it was at set-up. The bed joint holds the hips pivot within
// its linear limit of where the hips were when it was tied to the bed.
// Angular overshoot counts as the distance the bone's far end travels beyond
// the limit, so one tolerance in metres covers both kinds.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/components.h"

namespace duvetta::content_test {

struct JointProbe {
  std::string name;
  ConfigurableJoint* joint = nullptr;
  Rigidbody* body = nullptr;
  Transform* connected = nullptr;  // the parent bone, or the bed
  Vector3 anchorInConnected;       // where the pivot belongs, in the connected frame
  Quaternion restRelative;         // connected^-1 * own at set-up
  Quaternion basis;                // the joint frame in the bone's frame
  float lowX = 0, highX = 0, y = 0, z = 0;
  bool angularLimited = false;
  float reach = 0;  // pivot to the collider's far end (m)
};

// Euler angles (radians) of a rotation as Bullet's matrixToEulerXYZ reads them.
inline Vector3 EulerXYZ(Quaternion q) {
  const Vector3 ex = q * Vector3{1, 0, 0}, ey = q * Vector3{0, 1, 0}, ez = q * Vector3{0, 0, 1};
  const float m20 = std::clamp(ex.z, -1.0f, 1.0f);
  return {std::atan2(-ey.z, ez.z), std::asin(m20), std::atan2(-ex.y, ex.x)};
}

inline Quaternion BasisOf(Vector3 axis, Vector3 secondary) {
  const Vector3 x = axis.Normalized();
  const Vector3 y = (secondary - x * Vector3::Dot(x, secondary)).Normalized();
  return Quaternion::LookRotation(Vector3::Cross(x, y), y);
}

inline float ReachOf(const Rigidbody& rb) {
  float reach = 0;
  const Transform& t = rb.GetTransform();
  std::vector<Collider*> colliders;
  rb.GetGameObject().GetComponents(colliders);
  for (Collider* c : colliders) {
    const Aabb box = c->Bounds();
    const Vector3 e = box.Extents();
    reach = std::max(reach, Vector3::Distance(t.Position(), box.Center()) + std::max({e.x, e.y, e.z}));
  }
  return reach;
}

// Records every joint on a character bone (layer 8) as it is now: call it right
// after the joints were made and the hips tied to the bed.
inline std::vector<JointProbe> ProbeJoints() {
  std::vector<JointProbe> probes;
  for (ConfigurableJoint* j : FindObjectsOfType<ConfigurableJoint>()) {
    if (j->GetGameObject().Layer() != 8 || !j->ConnectedBody()) continue;
    JointProbe p;
    p.name = j->GetGameObject().Name();
    p.joint = j;
    p.body = j->GetGameObject().GetComponent<Rigidbody>();
    p.connected = &j->ConnectedBody()->GetTransform();
    const Transform& own = j->GetTransform();
    p.anchorInConnected = p.connected->InverseTransformPoint(own.TransformPoint(j->anchor));
    p.restRelative = Quaternion::Inverse(p.connected->Rotation()) * own.Rotation();
    p.basis = BasisOf(j->axis, j->secondaryAxis);
    p.angularLimited = j->AngularXMotion() == JointMotion::Limited;
    p.lowX = j->LowAngularXLimit().limit;
    p.highX = j->HighAngularXLimit().limit;
    p.y = std::fabs(j->AngularYLimit().limit);
    p.z = std::fabs(j->AngularZLimit().limit);
    p.reach = ReachOf(*p.body);
    probes.push_back(p);
  }
  return probes;
}

struct JointError {
  float linear = 0;   // m beyond the linear limit (or apart, when locked)
  float angular = 0;  // m the far end is beyond the angular limits
};

inline JointError Measure(const JointProbe& p) {
  JointError e;
  const Transform& own = p.body->GetTransform();
  const float apart = Vector3::Distance(own.Position(), p.connected->TransformPoint(p.anchorInConnected));
  const float limit = p.joint->XMotion() == JointMotion::Limited ? p.joint->LinearLimit().limit : 0;  // it may be freed
  e.linear = std::max(0.0f, apart - limit);
  if (p.angularLimited) {
    const Quaternion relative = Quaternion::Inverse(p.connected->Rotation()) * own.Rotation();
    const Quaternion connectedFrame = p.restRelative * p.basis;
    const Vector3 a = EulerXYZ(Quaternion::Inverse(connectedFrame) * relative * p.basis) * (180 / 3.14159265f);
    const float lowX = std::min(p.lowX, p.highX), highX = std::max(p.lowX, p.highX);
    const float over = std::max({0.0f, a.x - highX, lowX - a.x, std::fabs(a.y) - p.y, std::fabs(a.z) - p.z});
    e.angular = over * 3.14159265f / 180 * p.reach;
  }
  return e;
}

}  // namespace duvetta::content_test

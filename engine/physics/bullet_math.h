// Conversions between the engine's math types and Bullet's (internal).
#pragma once

#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics.h"

namespace duvetta::physics_detail {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// A unit rotation for Bullet (a zero quaternion becomes the identity).
inline btQuaternion ToBtRotation(Quaternion q) { return ToBt(q.Normalized()); }
inline btTransform ToBt(const RigidPose& p) { return btTransform(ToBtRotation(p.rotation), ToBt(p.position)); }
inline RigidPose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }

}  // namespace duvetta::physics_detail

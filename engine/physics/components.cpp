// Rigidbody, collider and joint components: their serialized fields and their
// calls, forwarded to the run's world while they are enabled.

#include "engine/physics/scene_internal.h"

namespace duvetta {

// ---- Registration ---------------------------------------------------------------

void PhysicMaterial::Describe(TypeBuilder<PhysicMaterial>& t) {
  t.Field("friction", &PhysicMaterial::friction);
  t.Field("bounciness", &PhysicMaterial::bounciness);
  t.Field("frictionCombine", &PhysicMaterial::frictionCombine);
  t.Field("bounceCombine", &PhysicMaterial::bounceCombine);
}

void SoftJointLimit::Describe(TypeBuilder<SoftJointLimit>& t) {
  // The limit only has to be finite, not non-negative, because the low angular X limit uses this
  // type too and may need a negative value.
  t.Field("limit", &SoftJointLimit::limit).Finite();
  t.Field("bounciness", &SoftJointLimit::bounciness).Range(0, 1);
  t.Field("contactDistance", &SoftJointLimit::contactDistance).NonNegative();
}

void JointDrive::Describe(TypeBuilder<JointDrive>& t) {
  t.Field("spring", &JointDrive::spring).NonNegative();
  t.Field("damper", &JointDrive::damper).NonNegative();
  t.Field("maximumForce", &JointDrive::maximumForce).NonNegative();
}

// The strings name the serialized fields independently of the members, so a member can be renamed
// freely while a changed string no longer matches saved data.
void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass_).Positive();
  t.Field("drag", &Rigidbody::drag_).NonNegative();
  t.Field("angularDrag", &Rigidbody::angularDrag_).NonNegative();
  t.Field("useGravity", &Rigidbody::useGravity_);
  t.Field("isKinematic", &Rigidbody::isKinematic_);
  t.Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity_).NonNegative();
  t.Field("sleepThreshold", &Rigidbody::sleepThreshold_).NonNegative();
  t.Field("solverIterations", &Rigidbody::solverIterations_);
  t.Field("solverVelocityIterations", &Rigidbody::solverVelocityIterations_);
}

void Collider::Describe(TypeBuilder<Collider>& t) {
  t.Field("center", &Collider::center_).Finite();
  t.Field("isTrigger", &Collider::isTrigger_);
  t.Field("material", &Collider::material_);
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) { t.Field("size", &BoxCollider::size_).Positive(); }

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
  t.Field("radius", &SphereCollider::radius_).Positive();
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
  t.Field("radius", &CapsuleCollider::radius_).Positive();
  t.Field("height", &CapsuleCollider::height_).Positive();
  t.Field("direction", &CapsuleCollider::direction_);
}

void Joint::Describe(TypeBuilder<Joint>& t) {
  t.Field("connectedBody", &Joint::connectedBody_);
  // Unlike the drive and limit numbers, the break thresholds are registered without a constraint.
  t.Field("breakForce", &Joint::breakForce_);
  t.Field("breakTorque", &Joint::breakTorque_);
  t.Field("enableCollision", &Joint::enableCollision_);
}

// Adds no fields: Create needs just the break thresholds and collision flag that Joint holds.
void FixedJoint::Describe(TypeBuilder<FixedJoint>&) {}

void ConfigurableJoint::Describe(TypeBuilder<ConfigurableJoint>& t) {
  t.Field("anchor", &ConfigurableJoint::anchor).Finite();
  t.Field("connectedAnchor", &ConfigurableJoint::connectedAnchor).Finite();
  t.Field("autoConfigureConnectedAnchor", &ConfigurableJoint::autoConfigureConnectedAnchor);
  t.Field("axis", &ConfigurableJoint::axis).Finite();
  t.Field("secondaryAxis", &ConfigurableJoint::secondaryAxis).Finite();
  t.Field("configuredInWorldSpace", &ConfigurableJoint::configuredInWorldSpace);
  t.Field("xMotion", &ConfigurableJoint::xMotion_);
  t.Field("yMotion", &ConfigurableJoint::yMotion_);
  t.Field("zMotion", &ConfigurableJoint::zMotion_);
  t.Field("angularXMotion", &ConfigurableJoint::angularXMotion_);
  t.Field("angularYMotion", &ConfigurableJoint::angularYMotion_);
  t.Field("angularZMotion", &ConfigurableJoint::angularZMotion_);
  t.Field("linearLimit", &ConfigurableJoint::linearLimit_);
  t.Field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit_);
  t.Field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit_);
  t.Field("angularYLimit", &ConfigurableJoint::angularYLimit_);
  t.Field("angularZLimit", &ConfigurableJoint::angularZLimit_);
  t.Field("targetRotation", &ConfigurableJoint::targetRotation_).Finite();
  t.Field("slerpDrive", &ConfigurableJoint::slerpDrive_);
}

// ---- Rigidbody ------------------------------------------------------------------

void Rigidbody::OnEnable() { Physics::Get().impl_->AddBody(*this); }

// Uses Find and checks it, where OnEnable uses Get, so disabling a body after the physics is gone
// does nothing.
void Rigidbody::OnDisable() {
  if (Physics* physics = Physics::Find()) physics->impl_->RemoveBody(*this);
}

// Gives the world only while this component holds a body handle and the physics exists. The calls
// below rely on null here to tell that there is no body to act on: setters then skip the world and
// getters return a fallback.
PhysicsWorld* Rigidbody::WorldIfLive() const {
  if (!state_.value.body) return nullptr;
  Physics* physics = Physics::Find();
  return physics ? &physics->impl_->world : nullptr;
}

// Stores the authored value and forwards it to the live body.
#define DUVETTA_BODY_SETTER(Method, field, WorldCall)                            \
  void Rigidbody::Method(decltype(field) value) {                                \
    field = value;                                                               \
    if (PhysicsWorld* w = WorldIfLive()) w->WorldCall(state_.value.body, value); \
  }
// The field is written before the world is looked up, so a value set while there is no body is
// kept: SetMass(5) on a disabled component leaves mass_ at 5 and makes no world call.
DUVETTA_BODY_SETTER(SetMass, mass_, SetMass)
DUVETTA_BODY_SETTER(SetDrag, drag_, SetDrag)
DUVETTA_BODY_SETTER(SetAngularDrag, angularDrag_, SetAngularDrag)
DUVETTA_BODY_SETTER(SetUseGravity, useGravity_, SetUseGravity)
DUVETTA_BODY_SETTER(SetKinematic, isKinematic_, SetKinematic)
DUVETTA_BODY_SETTER(SetMaxAngularVelocity, maxAngularVelocity_, SetMaxAngularVelocity)
DUVETTA_BODY_SETTER(SetSleepThreshold, sleepThreshold_, SetSleepThreshold)
DUVETTA_BODY_SETTER(SetSolverIterations, solverIterations_, SetSolverIterations)
DUVETTA_BODY_SETTER(SetSolverVelocityIterations, solverVelocityIterations_, SetSolverVelocityIterations)
#undef DUVETTA_BODY_SETTER

Vector3 Rigidbody::Velocity() const {
  const PhysicsWorld* w = WorldIfLive();
  return w ? w->GetVelocity(state_.value.body) : Vector3{};
}

// There is no field behind this value, unlike the setters above: without a live body the call is
// dropped and not remembered for a later enable.
void Rigidbody::SetVelocity(Vector3 velocity) {
  if (PhysicsWorld* w = WorldIfLive()) w->SetVelocity(state_.value.body, velocity);
}

Vector3 Rigidbody::AngularVelocity() const {
  const PhysicsWorld* w = WorldIfLive();
  return w ? w->GetAngularVelocity(state_.value.body) : Vector3{};
}

void Rigidbody::SetAngularVelocity(Vector3 angularVelocity) {
  if (PhysicsWorld* w = WorldIfLive()) w->SetAngularVelocity(state_.value.body, angularVelocity);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  const PhysicsWorld* w = WorldIfLive();
  return w ? w->GetPointVelocity(state_.value.body, worldPoint) : Vector3{};
}

// Reads the pose held by the world while the body is live, and the transform's otherwise, so the
// result is usable in both states.
Vector3 Rigidbody::Position() const {
  const PhysicsWorld* w = WorldIfLive();
  return w ? w->GetPose(state_.value.body).position : GetTransform().Position();
}

// The world takes whole poses, so the current rotation is read back and sent along; otherwise
// moving the body would also reset its orientation. Without a live body nothing happens, and the
// transform is not moved in its place.
void Rigidbody::SetPosition(Vector3 position) {
  if (PhysicsWorld* w = WorldIfLive())
    w->SetPose(state_.value.body, {position, w->GetPose(state_.value.body).rotation});
}

Quaternion Rigidbody::Rotation() const {
  const PhysicsWorld* w = WorldIfLive();
  return w ? w->GetPose(state_.value.body).rotation : GetTransform().Rotation();
}

void Rigidbody::SetRotation(Quaternion rotation) {
  if (PhysicsWorld* w = WorldIfLive())
    w->SetPose(state_.value.body, {w->GetPose(state_.value.body).position, rotation});
}

Vector3 Rigidbody::CenterOfMass() const {
  const PhysicsWorld* w = WorldIfLive();
  return w ? w->GetCenterOfMass(state_.value.body) : Vector3{};
}

// The override is handed to the world and not stored in the component, so it has to be set while
// the body is live.
void Rigidbody::SetCenterOfMass(Vector3 localCenter) {
  if (PhysicsWorld* w = WorldIfLive()) w->SetCenterOfMass(state_.value.body, localCenter);
}

void Rigidbody::ResetCenterOfMass() {
  if (PhysicsWorld* w = WorldIfLive()) w->ResetCenterOfMass(state_.value.body);
}

// Falls back to the transform's position, which agrees with CenterOfMass returning a zero local
// offset in the same state.
Vector3 Rigidbody::WorldCenterOfMass() const {
  const PhysicsWorld* w = WorldIfLive();
  return w ? w->GetWorldCenterOfMass(state_.value.body) : GetTransform().Position();
}

// Returns zero on all axes without a live body, so a caller that divides by a component must check
// first.
Vector3 Rigidbody::InertiaTensor() const {
  const PhysicsWorld* w = WorldIfLive();
  return w ? w->GetInertiaTensor(state_.value.body) : Vector3{};
}

// Forces and torques, here and in the calls below, are not queued: one applied without a live body
// is lost.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (PhysicsWorld* w = WorldIfLive()) w->AddForce(state_.value.body, force, mode);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
  if (PhysicsWorld* w = WorldIfLive()) w->AddRelativeForce(state_.value.body, force, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
  if (PhysicsWorld* w = WorldIfLive()) w->AddForceAtPosition(state_.value.body, force, position, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (PhysicsWorld* w = WorldIfLive()) w->AddTorque(state_.value.body, torque, mode);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
  if (PhysicsWorld* w = WorldIfLive()) w->AddRelativeTorque(state_.value.body, torque, mode);
}

// Goes through the world's own MovePosition and not through SetPose as SetPosition does, so the
// two are not interchangeable. The rotation is not read or sent.
void Rigidbody::MovePosition(Vector3 position) {
  if (PhysicsWorld* w = WorldIfLive()) w->MovePosition(state_.value.body, position);
}

void Rigidbody::MoveRotation(Quaternion rotation) {
  if (PhysicsWorld* w = WorldIfLive()) w->MoveRotation(state_.value.body, rotation);
}

void Rigidbody::Sleep() {
  if (PhysicsWorld* w = WorldIfLive()) w->Sleep(state_.value.body);
}

void Rigidbody::WakeUp() {
  if (PhysicsWorld* w = WorldIfLive()) w->WakeUp(state_.value.body);
}

// The flag is recorded even without a live body, so the request outlasts the call.
void Rigidbody::SetFrozen(bool frozen) {
  frozen_.value = frozen;
  if (PhysicsWorld* w = WorldIfLive()) w->SetFrozen(state_.value.body, frozen);
}

// False without a live body, so "not sleeping" does not prove that the body is being simulated.
bool Rigidbody::IsSleeping() const {
  const PhysicsWorld* w = WorldIfLive();
  return w && w->IsSleeping(state_.value.body);
}

// ---- Colliders ------------------------------------------------------------------

namespace {
// The id is tested first, so a collider that is not in the world costs no lookup. The check for a
// current Runtime must precede Current(), as setters may run when there is none.
PhysicsWorld* WorldFor(ColliderId id) {
  if (!id) return nullptr;
  Physics* physics = Runtime::HasCurrent() ? Runtime::Current().Find<Physics>() : nullptr;
  return physics ? &Physics::World() : nullptr;
}
}  // namespace

void Collider::OnEnable() { Physics::Get().impl_->AddCollider(*this); }

void Collider::OnDisable() {
  if (Physics* physics = Physics::Find()) physics->impl_->RemoveCollider(*this);
}

// The owner is trusted only while the collider has an id, so one left over from an earlier
// registration is not returned.
Rigidbody* Collider::AttachedRigidbody() const { return state_.value.id ? state_.value.owner.Get() : nullptr; }

// Sends the full geometry to the world after a dimension changes. Setters must store their field
// before calling this, because Geometry() reads the fields back.
void Collider::GeometryChanged() {
  if (PhysicsWorld* w = WorldFor(state_.value.id)) {
    ColliderGeometry geometry = Geometry();
    // Geometry() leaves the scale at its default, so the one recorded for this collider is filled
    // in. Without it, a sphere of radius 0.5 on an object scaled by 2 would lose its baked radius
    // of 1 on the next edit.
    geometry.scale = state_.value.scale;
    w->SetColliderGeometry(state_.value.id, geometry);
  }
}

void Collider::SetCenter(Vector3 center) {
  center_ = center;
  GeometryChanged();
}

// Only the flag goes to the world; the dimensions are unaffected, so GeometryChanged is not
// needed.
void Collider::SetTrigger(bool isTrigger) {
  isTrigger_ = isTrigger;
  if (PhysicsWorld* w = WorldFor(state_.value.id)) w->SetColliderTrigger(state_.value.id, isTrigger);
}

void Collider::SetMaterial(const PhysicMaterial& material) {
  material_ = material;
  if (PhysicsWorld* w = WorldFor(state_.value.id)) w->SetColliderMaterial(state_.value.id, material);
}

Aabb Collider::Bounds() const {
  const PhysicsWorld* w = WorldFor(state_.value.id);
  return w ? w->GetColliderBounds(state_.value.id) : Aabb{};
}

// Works on the axis-aligned world box, not on the collider's surface, so for a sphere or a rotated
// box the result can lie off the shape. Without a world collider it uses a default Aabb.
Vector3 Collider::ClosestPointOnBounds(Vector3 point) const { return Bounds().ClosestPoint(point); }

// Reports the size as authored, before scaling; the scale is left for the caller to set, as
// GeometryChanged does.
ColliderGeometry BoxCollider::Geometry() const {
  ColliderGeometry g;
  g.shape = ColliderShape::Box;
  g.center = Center();
  g.size = size_;
  return g;
}

void BoxCollider::SetSize(Vector3 size) {
  size_ = size;
  GeometryChanged();
}

ColliderGeometry SphereCollider::Geometry() const {
  ColliderGeometry g;
  g.shape = ColliderShape::Sphere;
  g.center = Center();
  g.radius = radius_;
  return g;
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  GeometryChanged();
}

ColliderGeometry CapsuleCollider::Geometry() const {
  ColliderGeometry g;
  g.shape = ColliderShape::Capsule;
  g.center = Center();
  g.radius = radius_;
  // The height is the full length with both caps: radius 0.5 and height 2 leave a straight part of
  // 1. Bake raises a height below one diameter.
  g.height = height_;
  g.direction = direction_;
  return g;
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  GeometryChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  GeometryChanged();
}

void CapsuleCollider::SetDirection(Axis direction) {
  direction_ = direction;
  GeometryChanged();
}

// ---- Joints ---------------------------------------------------------------------

void Joint::OnEnable() { Physics::Get().impl_->AddJoint(*this); }

void Joint::OnDisable() {
  if (Physics* physics = Physics::Find()) physics->impl_->RemoveJoint(*this);
}

// Depends on the joint's id and not on its registered flag, since a joint can be registered while
// no world joint has been made for it.
PhysicsWorld* Joint::WorldIfMade() const {
  if (!state_.value.id) return nullptr;
  Physics* physics = Physics::Find();
  return physics ? &physics->impl_->world : nullptr;
}

void Joint::SetConnectedBody(Rigidbody* body) {
  connectedBody_ = body;
  // Before registration it is enough to store the body. The test is on registered, not on the id,
  // so a joint still waiting to be made gets another attempt with the new body.
  if (!state_.value.registered) return;
  // Made again against the new body, from the poses as they are now.
  Physics::Impl& w = *Physics::Get().impl_;
  // The old joint has to go first, while the component still holds its id; making the new one
  // first would leave two constraints on the body.
  w.DestroyWorldJoint(*this);
  w.TryMakeJoint(*this);
}

// Changes the threshold on the existing joint, so its frames are kept, unlike with
// SetConnectedBody.
void Joint::SetBreakForce(float force) {
  breakForce_ = force;
  if (PhysicsWorld* w = WorldIfMade()) w->SetJointBreakForce(state_.value.id, force);
}

void Joint::SetBreakTorque(float torque) {
  breakTorque_ = torque;
  if (PhysicsWorld* w = WorldIfMade()) w->SetJointBreakTorque(state_.value.id, torque);
}

// Zero can mean either an unloaded joint or one that has not been made.
Vector3 Joint::CurrentForce() const {
  const PhysicsWorld* w = WorldIfMade();
  return w ? w->GetJointForce(state_.value.id) : Vector3{};
}

Vector3 Joint::CurrentTorque() const {
  const PhysicsWorld* w = WorldIfMade();
  return w ? w->GetJointTorque(state_.value.id) : Vector3{};
}

JointId FixedJoint::Create(PhysicsWorld& world, BodyId body, BodyId connected) {
  FixedJointDesc desc;
  desc.body = body;
  desc.connectedBody = connected;
  desc.breakForce = breakForce_;
  desc.breakTorque = breakTorque_;
  desc.enableCollision = enableCollision_;
  return world.CreateFixedJoint(desc);
}

// Gathers the current fields into one description, for both Create and ApplySettings. The anchors
// are scaled on the way, so the description holds different values from the authored fields
// whenever the scale is not 1.
ConfigurableJointDesc ConfigurableJoint::Desc(BodyId body, BodyId connected) const {
  ConfigurableJointDesc d;
  d.body = body;
  d.connectedBody = connected;
  d.anchor = PivotAnchor();
  d.connectedAnchor = PivotConnectedAnchor();
  d.autoConfigureConnectedAnchor = autoConfigureConnectedAnchor;
  d.axis = axis;
  d.secondaryAxis = secondaryAxis;
  d.configuredInWorldSpace = configuredInWorldSpace;
  d.xMotion = xMotion_;
  d.yMotion = yMotion_;
  d.zMotion = zMotion_;
  d.angularXMotion = angularXMotion_;
  d.angularYMotion = angularYMotion_;
  d.angularZMotion = angularZMotion_;
  d.linearLimit = linearLimit_;
  d.lowAngularXLimit = lowAngularXLimit_;
  d.highAngularXLimit = highAngularXLimit_;
  d.angularYLimit = angularYLimit_;
  d.angularZLimit = angularZLimit_;
  d.targetRotation = targetRotation_;
  d.slerpDrive = slerpDrive_;
  d.breakForce = breakForce_;
  d.breakTorque = breakTorque_;
  d.enableCollision = enableCollision_;
  return d;
}

JointId ConfigurableJoint::Create(PhysicsWorld& world, BodyId body, BodyId connected) {
  return world.CreateConfigurableJoint(Desc(body, connected));
}

// Anchors are authored in the object's unscaled space, while the body frame carries no scale: (0,
// 0.5, 0) on an object scaled by 2 becomes (0, 1, 0).
Vector3 ConfigurableJoint::PivotAnchor() const { return Vector3::Scale(anchor, GetTransform().WorldScale()); }

Vector3 ConfigurableJoint::PivotConnectedAnchor() const {
  // The connected anchor is scaled by the other body's transform, not this one's. With no
  // connected body there is no transform to apply, so it passes unchanged.
  const Rigidbody* connected = connectedBody_.Get();
  return connected ? Vector3::Scale(connectedAnchor, connected->GetTransform().WorldScale()) : connectedAnchor;
}

// Recomputes both anchors from the present scales for a joint that already exists. The id is
// passed on without a check, so call it only after the joint has been made.
void ConfigurableJoint::SeatAnchors(PhysicsWorld& world) {
  world.SetJointAnchors(WorldJoint(), PivotAnchor(), PivotConnectedAnchor());
}

// Rebuilds the whole description and sends it to a joint already made. Before that it does
// nothing, as Create will read the same fields through Desc later.
void ConfigurableJoint::ApplySettings() {
  PhysicsWorld* w = WorldIfMade();
  if (!w) return;
  const ConfigurableJointDesc* current = w->GetConfigurableJoint(WorldJoint());
  if (!current) return;
  // The frames stay as they were made; only motions, limits and the drive change.
  ConfigurableJointDesc d = Desc(current->body, current->connectedBody);
  // Desc has just read the authored anchors and axes, which are public and may have been edited,
  // or rescaled, since the joint was made. Putting the world's values back stops a change of
  // limits from shifting the joint.
  d.anchor = current->anchor;
  d.connectedAnchor = current->connectedAnchor;
  d.autoConfigureConnectedAnchor = current->autoConfigureConnectedAnchor;
  d.axis = current->axis;
  d.secondaryAxis = current->secondaryAxis;
  d.configuredInWorldSpace = current->configuredInWorldSpace;
  w->SetConfigurableJoint(WorldJoint(), d);
}

// All three fields are stored before the single ApplySettings call, so the world does not see a
// mix of old and new axes.
void ConfigurableJoint::SetLinearMotion(JointMotion x, JointMotion y, JointMotion z) {
  xMotion_ = x;
  yMotion_ = y;
  zMotion_ = z;
  ApplySettings();
}

void ConfigurableJoint::SetAngularMotion(JointMotion x, JointMotion y, JointMotion z) {
  angularXMotion_ = x;
  angularYMotion_ = y;
  angularZMotion_ = z;
  ApplySettings();
}

// A single limit has its own world call, so the full description need not be rebuilt.
void ConfigurableJoint::SetLinearLimit(const SoftJointLimit& limit) {
  linearLimit_ = limit;
  if (PhysicsWorld* w = WorldIfMade()) w->SetJointLinearLimit(WorldJoint(), limit);
}

void ConfigurableJoint::SetAngularLimits(const SoftJointLimit& lowX, const SoftJointLimit& highX,
                                         const SoftJointLimit& y, const SoftJointLimit& z) {
  lowAngularXLimit_ = lowX;
  highAngularXLimit_ = highX;
  angularYLimit_ = y;
  angularZLimit_ = z;
  ApplySettings();
}

void ConfigurableJoint::SetTargetRotation(Quaternion rotation) {
  targetRotation_ = rotation;
  if (PhysicsWorld* w = WorldIfMade()) w->SetJointTargetRotation(WorldJoint(), rotation);
}

void ConfigurableJoint::SetSlerpDrive(const JointDrive& drive) {
  slerpDrive_ = drive;
  if (PhysicsWorld* w = WorldIfMade()) w->SetJointSlerpDrive(WorldJoint(), drive);
}

// ---- FreezeWhenSettled ---------------------------------------------------------

void FreezeWhenSettled::Describe(TypeBuilder<FreezeWhenSettled>& t) {
  t.Field("maxSpeed", &FreezeWhenSettled::maxSpeed).NonNegative();
  t.Field("maxAngularSpeed", &FreezeWhenSettled::maxAngularSpeed).NonNegative();
  t.Field("settleSeconds", &FreezeWhenSettled::settleSeconds).NonNegative();
  // Registered without a constraint because it is compared with a world y coordinate, which may be
  // negative.
  t.Field("maxHeight", &FreezeWhenSettled::maxHeight);
}

// Freezes all bodies below this object together once they have stayed slow and low enough for
// settleSeconds. A single body over a limit restarts the wait for the whole group.
void FreezeWhenSettled::PhysicsUpdate() {
  // The list is a member reused between steps; clearing it drops the bodies found last time, so
  // children added or removed since are accounted for.
  bodies_.clear();
  GetComponentsInChildren(bodies_);
  // Limits are squared to compare with SqrMagnitude without a square root: a maxSpeed of 0.1 is
  // tested as 0.01.
  const float maxSpeed2 = maxSpeed * maxSpeed, maxSpin2 = maxAngularSpeed * maxAngularSpeed;
  for (const Rigidbody* rb : bodies_) {
    if (rb->IsKinematic() || rb->IsFrozen()) continue;
    // A sleeping body counts as settled without a speed test, but only at or below maxHeight. One
    // asleep higher up falls through to the next test and resets the timer.
    if (rb->IsSleeping() && rb->WorldCenterOfMass().y <= maxHeight) continue;
    if (rb->Velocity().SqrMagnitude() > maxSpeed2 || rb->AngularVelocity().SqrMagnitude() > maxSpin2 ||
        rb->WorldCenterOfMass().y > maxHeight) {
      settledSeconds_ = 0;
      return;
    }
  }
  // Reached only when no body exceeded a limit in this step. With settleSeconds 1 and a step of
  // 0.02 it takes about 50 quiet steps in a row; with 0, the first one is enough. An empty list
  // also counts as quiet.
  settledSeconds_ += Time::FixedDeltaTime();
  if (settledSeconds_ < settleSeconds) return;
  for (Rigidbody* rb : bodies_)
    if (!rb->IsKinematic()) rb->SetFrozen(true);
  // Removes just this component, after the bodies are frozen, so the check runs once and does not
  // freeze them again if something releases them later.
  Destroy(this);
}

}  // namespace duvetta

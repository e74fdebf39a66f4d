// Rigid bodies: creation, mass properties, poses, velocities, forces, sleep.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/physics/bullet_math.h"
#include "engine/physics/world_impl.h"

namespace duvetta {

using namespace physics_detail;

namespace {

// Run after setMassProps, which marks a body of mass 0 as static. A kinematic body is given mass 0
// but has to count as a mover, so the static flag is cleared in both cases.
void ApplyKinematicFlags(btRigidBody& rb, bool kinematic) {
  int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
  if (kinematic) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
  }
  rb.setCollisionFlags(flags);
}

// Limits a description before anything is built from it. A mass of 0, -3, NaN or infinity becomes
// 1e-7, because later code divides by the mass (impulses in AddForce, the ratio in SetMass).
BodyDesc Sanitized(BodyDesc desc) {
  desc.mass = std::isfinite(desc.mass) && desc.mass > 1e-7f ? desc.mass : 1e-7f;
  desc.drag = std::max(desc.drag, 0.0f);
  desc.angularDrag = std::max(desc.angularDrag, 0.0f);
  desc.maxAngularVelocity = std::max(desc.maxAngularVelocity, 0.0f);
  desc.sleepThreshold = std::max(desc.sleepThreshold, 0.0f);
  desc.solverIterations = std::max(desc.solverIterations, 1);
  desc.solverVelocityIterations = std::max(desc.solverVelocityIterations, 0);
  return desc;
}

}  // namespace

// ---- Impl -------------------------------------------------------------------

void PhysicsWorld::Impl::ApplyMassProperties(BodyRecord& body) {
  btRigidBody& rb = *body.rigidBody;
  const float mass = body.settings.mass;
  // Mass 0 gives Bullet a zero inverse mass, so neither forces nor contacts push the body.
  // settings.mass and inertia keep their real values, ready for the call that makes the body
  // dynamic again.
  if (body.settings.isKinematic || body.frozen) {
    rb.setMassProps(0, btVector3(0, 0, 0));
  } else {
    rb.setMassProps(mass, body.inertia);
  }
  // Has to follow setMassProps, whose static flag for mass 0 it takes away.
  ApplyKinematicFlags(rb, body.settings.isKinematic);
  // A frozen body really is static, so it gets back the flag that the line above has just cleared.
  if (body.frozen) rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
  // Recomputes the world-space inverse inertia from the new local values; the angular impulses in
  // AddForceAtPosition and AddTorque multiply by it.
  rb.updateInertiaTensor();
  // The threshold is kinetic energy per unit of mass, while Bullet wants speeds. Linear: v*v/2 =
  // e, so e = 0.005 gives 0.1. Angular: I*w*w/(2*m) = e, so mass 2 and largest inertia 0.5 give
  // sqrt(2 * 0.005 * 2 / 0.5), about 0.14 * 1.41 = 0.2. Taking the largest inertia gives the
  // lowest, strictest angular limit.
  const float energy = body.settings.sleepThreshold;
  const float largest = std::max({body.inertia.x(), body.inertia.y(), body.inertia.z()});
  rb.setSleepingThresholds(std::sqrt(2 * energy), std::sqrt(2 * energy * mass / largest));
}

// Derives again all that depends on the attached colliders: shape, mass properties, layer filter,
// triggers and joint frames. The pivot stays where it is in the world, even when the centre of
// mass moves inside the body.
void PhysicsWorld::Impl::RebuildBody(BodyId id, BodyRecord& body) {
  btRigidBody& rb = *body.rigidBody;
  // Taken before comFrame changes, because the rigid body stores the centre-of-mass pose and the
  // old comFrame is needed to get from there to the pivot.
  const btTransform pivot = PivotOf(body);

  std::vector<ColliderId> solid;
  std::vector<ShapeInBody> shapes;
  uint32_t layers = 0, mask = 0;
  bool hasTriggers = false;
  for (ColliderId cid : body.colliders) {
    const ColliderRecord* c = colliders.Get(cid);
    // Stale ids and disabled colliders add neither shape, mass nor layers.
    if (!c || !c->desc.enabled) continue;
    // Triggers add no mass and no solid shape; SyncTriggers moves their own collision objects
    // along with the body.
    if (c->desc.isTrigger) {
      hasTriggers = true;
      continue;
    }
    solid.push_back(cid);
    shapes.push_back({&c->baked, c->frame});
    // The body filters as the union of its solid colliders: it has each of their layers and
    // collides with whatever at least one of them collides with.
    layers |= LayerBit(c->desc.layer);
    mask |= layerMasks[c->desc.layer];
  }
  body.hasTriggers = hasTriggers;

  const MassProperties mass = ComputeMassProperties(shapes, body.settings.mass, body.fixedCenter);
  body.comFrame = mass.centerOfMassFrame;
  body.inertia = mass.inertia;

  btCollisionShape* shape;
  // A fixed centre rules out the shortcut, since the collider's frame need not lie at that centre.
  // A body without solid colliders also takes the other branch and ends up with an empty compound.
  if (solid.size() == 1 && !body.fixedCenter) {
    // The collider's own shape frame is the centre-of-mass frame: no compound.
    body.single = solid[0];
    body.compoundChildren.clear();
    shape = colliders.Get(solid[0])->shape.get();
  } else {
    // The compound is reused for the body's whole life, so the children of the last build are
    // taken out first.
    body.single = {};
    btCompoundShape& compound = *body.compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    // Children are placed relative to the centre of mass, which is the compound's origin. With the
    // centre at x = 2, a collider at x = 3 in the body becomes a child at x = 1.
    const btTransform toCom = body.comFrame.inverse();
    for (ColliderId cid : solid) {
      ColliderRecord* c = colliders.Get(cid);
      compound.addChildShape(toCom * c->frame, c->shape.get());
    }
    // Filled in the same order as the compound, so child i of the shape belongs to
    // compoundChildren[i].
    body.compoundChildren = solid;
    shape = &compound;
  }
  // Compares only the pointer, before it is replaced: a compound with other children counts as the
  // same shape and goes on to the plain box update below.
  const bool shapeChanged = rb.getCollisionShape() != shape;
  rb.setCollisionShape(shape);
  // Needs the inertia stored above, and comes before the pose so that the pose call works out the
  // world inertia from the new values.
  ApplyMassProperties(body);
  // Puts the pivot back where it was: with the pivot at x = 10 and the centre moving from 0 to 2
  // in the body, the rigid body moves to x = 12.
  rb.setCenterOfMassTransform(pivot * body.comFrame);

  // Has to be worked out before the two stored masks are overwritten.
  const bool filterChanged = layers != body.layerBits || mask != body.collideMask;
  body.layerBits = layers;
  body.collideMask = mask;
  // A body without a broadphase handle is not in the world, so there is no proxy or box to update.
  if (rb.getBroadphaseHandle()) {
    if (shapeChanged || filterChanged) {
      RefreshProxy(rb);
    } else {
      world.updateSingleAabb(&rb);
    }
  }
  // The trigger poses and joint frames depend on hasTriggers, comFrame and the body pose, so both
  // calls wait until these are final.
  SyncTriggers(body);
  RefreshJointFrames(id);
  aabbsDirty = true;
}

// Carries the body's trigger objects to its current pose and copies its awake or asleep state to
// them. Call it after a change to either; it relies on hasTriggers from the last RebuildBody.
void PhysicsWorld::Impl::SyncTriggers(const BodyRecord& body) {
  if (!body.hasTriggers) return;
  const btTransform pivot = PivotOf(body);
  const bool awake = body.rigidBody->isActive();
  for (ColliderId cid : body.colliders) {
    ColliderRecord* c = colliders.Get(cid);
    if (!c || !c->object || !c->object->getBroadphaseHandle()) continue;
    const btTransform transform = pivot * c->frame;
    c->object->setWorldTransform(transform);
    // Keeps the interpolation pose equal to the real one, so the jump is not taken for motion.
    c->object->setInterpolationWorldTransform(transform);
    // The forced form is needed because setActivationState does not leave the states that disable
    // deactivation or simulation.
    c->object->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
    world.updateSingleAabb(c->object.get());
  }
}

// ---- PhysicsWorld: bodies ---------------------------------------------------

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
  Impl& w = *impl_;
  auto record = std::make_unique<Impl::BodyRecord>();
  record->settings = Sanitized(desc);
  // No tree over the children (false) and no space reserved (0). The empty compound serves as the
  // shape until colliders are attached and RebuildBody runs.
  record->compound = std::make_unique<btCompoundShape>(false, 0);
  const float mass = record->settings.mass;
  record->inertia = btVector3(mass, mass, mass);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, record->compound.get(), record->inertia);
  info.m_friction = 0.6f;
  record->rigidBody = std::make_unique<btRigidBody>(info);
  btRigidBody& rb = *record->rigidBody;
  rb.setCenterOfMassTransform(ToBt(desc.pose));
  // Makes Bullet call the contact-added callback for this body's contacts.
  rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  // The record lives on the heap, so this reference and rb stay good after the pointer is moved
  // into the store; record itself is empty from then on.
  Impl::BodyRecord& body = *record;
  const BodyId id = w.bodies.Create(std::move(record));
  // Lets code that gets only a Bullet object find the record: the first index is the slot in
  // bodies, the second tells the kind of object.
  rb.setUserIndex(static_cast<int>(id.index));
  rb.setUserIndex2(kBodyObject);
  // Has to come before addRigidBody, which sorts the body as static or moving by the flags set
  // here.
  w.ApplyMassProperties(body);
  // A kinematic body must not fall asleep, or Bullet would stop following the poses it is given.
  if (body.settings.isKinematic) rb.setActivationState(DISABLE_DEACTIVATION);
  // Group 1 and mask -1 are the same for each body; the layers are kept apart, in layerBits and
  // collideMask.
  w.world.addRigidBody(&rb, 1, -1);
  w.jointIterationsDirty = true;
  return id;
}

void PhysicsWorld::DestroyBody(BodyId id) {
  Impl& w = *impl_;
  Impl::BodyRecord* body = w.bodies.Get(id);
  if (!body) return;
  // Joints are collected first and changed afterwards, so the store is not altered while ForEach
  // walks it. A joint with this body on both sides counts as owned.
  std::vector<JointId> owned, connected;
  w.joints.ForEach([&](JointId jid, Impl::JointRecord& joint) {
    if (joint.desc.body == id)
      owned.push_back(jid);
    else if (joint.desc.connectedBody == id)
      connected.push_back(jid);
  });
  // Joints go before the rigid body, since Bullet's constraints refer to it. Owned joints die with
  // the body; the others live on with no connected body.
  for (JointId jid : owned) DestroyJoint(jid);
  for (JointId jid : connected) SetJointConnectedBody(jid, {});
  w.world.removeRigidBody(body->rigidBody.get());
  for (ColliderId cid : body->colliders) {
    Impl::ColliderRecord* c = w.colliders.Get(cid);
    if (!c) continue;
    // Contacts are stored by collider index, so they are dropped before that index can pass to a
    // new collider.
    w.contacts.DropCollider(cid.index);
    w.RemoveColliderObject(*c);
  }
  // A copy, because the list lies in the record that the next line destroys. The body goes before
  // its colliders: its compound points to shapes that they own.
  const std::vector<ColliderId> attached = body->colliders;
  w.bodies.Destroy(id);
  for (ColliderId cid : attached) w.colliders.Destroy(cid);
}

bool PhysicsWorld::IsValid(BodyId body) const { return impl_->bodies.Get(body) != nullptr; }

// Gives the pivot's pose, not the centre of mass; an invalid id gives a default pose.
RigidPose PhysicsWorld::GetPose(BodyId id) const {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  return body ? FromBt(impl_->PivotOf(*body)) : RigidPose{};
}

// Moves the body at once and leaves its velocity alone; MovePosition and MoveRotation store a
// target instead.
void PhysicsWorld::SetPose(BodyId id, const RigidPose& pose) {
  Impl& w = *impl_;
  Impl::BodyRecord* body = w.bodies.Get(id);
  if (!body) return;
  btRigidBody& rb = *body->rigidBody;
  rb.setCenterOfMassTransform(ToBt(pose) * body->comFrame);
  // Kinematic bodies are awake already, and a frozen one must stay asleep.
  if (!body->settings.isKinematic && !body->frozen) rb.activate(true);
  w.world.updateSingleAabb(&rb);
  w.SyncTriggers(*body);
}

void PhysicsWorld::MovePosition(BodyId id, Vector3 position) {
  Impl::BodyRecord* body = impl_->bodies.Get(id);
  if (!body) return;
  // Queued only if neither move is waiting, so MovePosition followed by MoveRotation makes one
  // entry carrying both. A second call of the same kind replaces the first target.
  if (!body->movePosition && !body->moveRotation) impl_->pendingMoves.push_back(id);
  body->movePosition = ToBt(position);
}

void PhysicsWorld::MoveRotation(BodyId id, Quaternion rotation) {
  Impl::BodyRecord* body = impl_->bodies.Get(id);
  if (!body) return;
  if (!body->movePosition && !body->moveRotation) impl_->pendingMoves.push_back(id);
  body->moveRotation = ToBtRotation(rotation);
}

std::vector<BodyId> PhysicsWorld::Bodies() const {
  std::vector<BodyId> ids;
  ids.reserve(size_t(impl_->bodies.Alive()));
  impl_->bodies.ForEach([&](BodyId id, const Impl::BodyRecord&) { ids.push_back(id); });
  return ids;
}

// Hashes 18 floats: position, the 3x3 rotation and both velocities. Comparing bits makes it exact:
// 0.0 and -0.0 give different hashes. An invalid id gives 0.
uint64_t PhysicsWorld::StateHash(BodyId id) const {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  if (!body) return 0;
  uint64_t h = 14695981039346656037ull;  // FNV-1a over each float's bits
  auto add = [&h](btScalar v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Takes the bytes lowest first by shifting, so the result does not depend on the machine's
    // byte order.
    for (int i = 0; i < 4; ++i) h = (h ^ ((bits >> (8 * i)) & 0xff)) * 1099511628211ull;
  };
  auto addVector = [&](const btVector3& v) {
    add(v.x());
    add(v.y());
    add(v.z());
  };
  const btRigidBody& rb = *body->rigidBody;
  const btTransform& t = rb.getCenterOfMassTransform();
  addVector(t.getOrigin());
  for (int row = 0; row < 3; ++row) addVector(t.getBasis()[row]);
  addVector(rb.getLinearVelocity());
  addVector(rb.getAngularVelocity());
  return h;
}

Vector3 PhysicsWorld::GetVelocity(BodyId id) const {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  return body ? FromBt(body->rigidBody->getLinearVelocity()) : Vector3{};
}

// Ignored for kinematic and frozen bodies. Setting zero does not wake a sleeping body.
void PhysicsWorld::SetVelocity(BodyId id, Vector3 velocity) {
  Impl::BodyRecord* body = impl_->bodies.Get(id);
  if (!body || body->settings.isKinematic || body->frozen) return;
  body->rigidBody->setLinearVelocity(ToBt(velocity));
  if (velocity.SqrMagnitude() > 0) body->rigidBody->activate(true);
}

Vector3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  return body ? FromBt(body->rigidBody->getAngularVelocity()) : Vector3{};
}

void PhysicsWorld::SetAngularVelocity(BodyId id, Vector3 angularVelocity) {
  Impl::BodyRecord* body = impl_->bodies.Get(id);
  if (!body || body->settings.isKinematic || body->frozen) return;
  body->rigidBody->setAngularVelocity(ToBt(angularVelocity));
  if (angularVelocity.SqrMagnitude() > 0) body->rigidBody->activate(true);
}

Vector3 PhysicsWorld::GetPointVelocity(BodyId id, Vector3 worldPoint) const {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  if (!body) return {};
  const btRigidBody& rb = *body->rigidBody;
  // Linear velocity plus spin cross arm, with the arm measured from the centre of mass, not the
  // pivot. Velocity (1,0,0), spin (0,0,2) and arm (0,1,0) give (-1,0,0).
  return FromBt(rb.getVelocityInLocalPoint(ToBt(worldPoint) - rb.getCenterOfMassPosition()));
}

float PhysicsWorld::GetMass(BodyId id) const {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  return body ? body->settings.mass : 0.0f;
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
  Impl::BodyRecord* body = impl_->bodies.Get(id);
  // Written as a negation so that NaN is refused along with zero and negative masses; the old mass
  // then stays.
  if (!body || !(mass > 0)) return;
  // Inertia grows in proportion to mass: going from 2 to 6 triples it. The old mass is needed
  // here, so it is overwritten only afterwards.
  body->inertia *= mass / body->settings.mass;
  body->settings.mass = mass;
  impl_->ApplyMassProperties(*body);
}

float PhysicsWorld::GetDrag(BodyId id) const {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  return body ? body->settings.drag : 0.0f;
}

void PhysicsWorld::SetDrag(BodyId id, float drag) {
  // Only the setting changes; Bullet's own damping is not touched here.
  if (Impl::BodyRecord* body = impl_->bodies.Get(id)) body->settings.drag = std::max(drag, 0.0f);
}

float PhysicsWorld::GetAngularDrag(BodyId id) const {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  return body ? body->settings.angularDrag : 0.0f;
}

void PhysicsWorld::SetAngularDrag(BodyId id, float angularDrag) {
  if (Impl::BodyRecord* body = impl_->bodies.Get(id)) body->settings.angularDrag = std::max(angularDrag, 0.0f);
}

bool PhysicsWorld::GetUseGravity(BodyId id) const {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  return body && body->settings.useGravity;
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
  Impl::BodyRecord* body = impl_->bodies.Get(id);
  // Setting the same value again must not wake the body.
  if (!body || body->settings.useGravity == useGravity) return;
  body->settings.useGravity = useGravity;
  // A sleeping body would otherwise hang in place; switching gravity off needs no waking.
  if (useGravity) body->rigidBody->activate(true);
}

bool PhysicsWorld::IsKinematic(BodyId id) const {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  return body && body->settings.isKinematic;
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
  Impl& w = *impl_;
  Impl::BodyRecord* body = w.bodies.Get(id);
  if (!body || body->settings.isKinematic == kinematic) return;
  // Thawed before isKinematic is set, since SetFrozen ignores kinematic bodies and the frozen flag
  // would stay.
  if (body->frozen) SetFrozen(id, false);
  btRigidBody& rb = *body->rigidBody;
  body->settings.isKinematic = kinematic;
  w.ApplyMassProperties(*body);
  // Bullet derives a kinematic body's velocity from the gap between these two poses, so an old gap
  // must not be left behind.
  rb.setInterpolationWorldTransform(rb.getWorldTransform());
  if (kinematic) {
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // Forced, because a plain state change cannot leave DISABLE_DEACTIVATION; activate then also
    // resets the sleep timer.
    rb.forceActivationState(ACTIVE_TAG);
    rb.activate(true);
  }
  // The body's kind has changed, so the proxies of the body and of its triggers are refreshed too.
  w.RefreshProxy(rb);
  for (ColliderId cid : body->colliders) {
    Impl::ColliderRecord* c = w.colliders.Get(cid);
    if (c && c->object) w.RefreshProxy(*c->object);
  }
  w.jointIterationsDirty = true;
}

float PhysicsWorld::GetMaxAngularVelocity(BodyId id) const {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  return body ? body->settings.maxAngularVelocity : 0.0f;
}

void PhysicsWorld::SetMaxAngularVelocity(BodyId id, float maxAngularVelocity) {
  if (Impl::BodyRecord* body = impl_->bodies.Get(id))
    body->settings.maxAngularVelocity = std::max(maxAngularVelocity, 0.0f);
}

float PhysicsWorld::GetSleepThreshold(BodyId id) const {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  return body ? body->settings.sleepThreshold : 0.0f;
}

void PhysicsWorld::SetSleepThreshold(BodyId id, float threshold) {
  Impl::BodyRecord* body = impl_->bodies.Get(id);
  if (!body) return;
  body->settings.sleepThreshold = std::max(threshold, 0.0f);
  // Turns the new energy into Bullet's two speed limits.
  impl_->ApplyMassProperties(*body);
}

int PhysicsWorld::GetSolverIterations(BodyId id) const {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  return body ? body->settings.solverIterations : 0;
}

void PhysicsWorld::SetSolverIterations(BodyId id, int iterations) {
  Impl::BodyRecord* body = impl_->bodies.Get(id);
  if (!body) return;
  body->settings.solverIterations = std::max(iterations, 1);
  impl_->jointIterationsDirty = true;
}

int PhysicsWorld::GetSolverVelocityIterations(BodyId id) const {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  return body ? body->settings.solverVelocityIterations : 0;
}

void PhysicsWorld::SetSolverVelocityIterations(BodyId id, int iterations) {
  Impl::BodyRecord* body = impl_->bodies.Get(id);
  if (!body) return;
  body->settings.solverVelocityIterations = std::max(iterations, 0);
  impl_->jointIterationsDirty = true;
}

Vector3 PhysicsWorld::GetCenterOfMass(BodyId id) const {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  return body ? FromBt(body->comFrame.getOrigin()) : Vector3{};
}

// Takes a point in the body's own space. It overrides the computed centre through later rebuilds,
// until ResetCenterOfMass.
void PhysicsWorld::SetCenterOfMass(BodyId id, Vector3 localCenter) {
  Impl::BodyRecord* body = impl_->bodies.Get(id);
  if (!body) return;
  body->fixedCenter = ToBt(localCenter);
  impl_->RebuildBody(id, *body);
}

void PhysicsWorld::ResetCenterOfMass(BodyId id) {
  Impl::BodyRecord* body = impl_->bodies.Get(id);
  if (!body || !body->fixedCenter) return;
  body->fixedCenter.reset();
  impl_->RebuildBody(id, *body);
}

Vector3 PhysicsWorld::GetWorldCenterOfMass(BodyId id) const {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  return body ? FromBt(body->rigidBody->getCenterOfMassPosition()) : Vector3{};
}

// Read from the record, so kinematic and frozen bodies still report their real inertia although
// Bullet holds zero for them.
Vector3 PhysicsWorld::GetInertiaTensor(BodyId id) const {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  return body ? FromBt(body->inertia) : Vector3{};
}

uint64_t PhysicsWorld::GetUserData(BodyId id) const {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  return body ? body->settings.userData : 0;
}

void PhysicsWorld::SetUserData(BodyId id, uint64_t userData) {
  if (Impl::BodyRecord* body = impl_->bodies.Get(id)) body->settings.userData = userData;
}

// A view into the body's own list, not a copy: it must not be kept across adding or removing
// colliders or destroying the body.
std::span<const ColliderId> PhysicsWorld::GetColliders(BodyId id) const {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  return body ? std::span<const ColliderId>(body->colliders) : std::span<const ColliderId>();
}

// ---- Forces -----------------------------------------------------------------
// Everything is accumulated and applied at the start of the next step; the
// mass-ignoring modes go straight to acceleration or velocity change.

void PhysicsWorld::AddForce(BodyId id, Vector3 force, ForceMode mode) {
  Impl::BodyRecord* body = impl_->bodies.Get(id);
  // A zero force returns early and so does not wake the body.
  if (!body || body->settings.isKinematic || body->frozen || force.SqrMagnitude() == 0) return;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: body->force += f; break;
    case ForceMode::Acceleration: body->acceleration += f; break;
    // With mass 2, an impulse of 4 becomes a velocity change of 2.
    case ForceMode::Impulse: body->velocityChange += f / body->settings.mass; break;
    case ForceMode::VelocityChange: body->velocityChange += f; break;
  }
  body->rigidBody->activate(true);
}

void PhysicsWorld::AddRelativeForce(BodyId id, Vector3 force, ForceMode mode) {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  if (!body) return;
  // Only the pivot's rotation is applied, as a force has no position. AddForce does the checks for
  // kinematic, frozen and zero.
  AddForce(id, FromBt(impl_->PivotOf(*body).getBasis() * ToBt(force)), mode);
}

void PhysicsWorld::AddForceAtPosition(BodyId id, Vector3 force, Vector3 position, ForceMode mode) {
  Impl::BodyRecord* body = impl_->bodies.Get(id);
  if (!body || body->settings.isKinematic || body->frozen || force.SqrMagnitude() == 0) return;
  // Covers the linear part and wakes the body; the rest adds only the turning part.
  AddForce(id, force, mode);
  // The torque of the mass-scaled equivalent force, through the inertia.
  const btVector3 arm = ToBt(position) - body->rigidBody->getCenterOfMassPosition();
  btVector3 f = ToBt(force);
  // These modes ignore mass, so they are scaled up to a real force or impulse first: acceleration
  // 3 on mass 2 counts as force 6, which at a right-angled arm of 1 gives torque 6.
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= body->settings.mass;
  const btVector3 torque = arm.cross(f);
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
    body->torque += torque;
  } else {
    // An impulse becomes a change of spin right away, using the inertia in the orientation the
    // body has now.
    body->spinChange += body->rigidBody->getInvInertiaTensorWorld() * torque;
  }
}

void PhysicsWorld::AddTorque(BodyId id, Vector3 torque, ForceMode mode) {
  Impl::BodyRecord* body = impl_->bodies.Get(id);
  if (!body || body->settings.isKinematic || body->frozen || torque.SqrMagnitude() == 0) return;
  const btVector3 t = ToBt(torque);
  // Only Impulse passes through the inertia here; Force is summed as torque, and the two
  // mass-ignoring modes are added unchanged.
  switch (mode) {
    case ForceMode::Force: body->torque += t; break;
    case ForceMode::Acceleration: body->angularAcceleration += t; break;
    case ForceMode::Impulse: body->spinChange += body->rigidBody->getInvInertiaTensorWorld() * t; break;
    case ForceMode::VelocityChange: body->spinChange += t; break;
  }
  body->rigidBody->activate(true);
}

void PhysicsWorld::AddRelativeTorque(BodyId id, Vector3 torque, ForceMode mode) {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  if (!body) return;
  AddTorque(id, FromBt(impl_->PivotOf(*body).getBasis() * ToBt(torque)), mode);
}

void PhysicsWorld::Sleep(BodyId id) {
  Impl::BodyRecord* body = impl_->bodies.Get(id);
  if (!body || body->settings.isKinematic || body->frozen) return;
  btRigidBody& rb = *body->rigidBody;
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  // Forces still waiting would otherwise move the sleeping body at the next step.
  body->force = body->acceleration = body->torque = body->angularAcceleration = btVector3(0, 0, 0);
  body->velocityChange = body->spinChange = btVector3(0, 0, 0);
  rb.forceActivationState(ISLAND_SLEEPING);
  impl_->SyncTriggers(*body);
}

void PhysicsWorld::WakeUp(BodyId id) {
  Impl::BodyRecord* body = impl_->bodies.Get(id);
  if (!body || body->settings.isKinematic || body->frozen) return;
  body->rigidBody->activate(true);
  impl_->SyncTriggers(*body);
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  // A body that is merely about to fall asleep still counts as awake.
  return body && body->rigidBody->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace duvetta

namespace duvetta {

// Makes a dynamic body static for a while, or undoes it. Pose and settings survive, but
// velocities, waiting forces and waiting moves are lost both ways: a thawed body starts from rest.
// Kinematic bodies are ignored.
void PhysicsWorld::SetFrozen(BodyId id, bool frozen) {
  Impl& w = *impl_;
  Impl::BodyRecord* body = w.bodies.Get(id);
  if (!body || body->frozen == frozen || body->settings.isKinematic) return;
  btRigidBody& rb = *body->rigidBody;
  // Bullet sorts bodies into static and moving when they are added: take it out and back.
  w.world.removeRigidBody(&rb);
  // Contacts recorded while the body was of the other kind no longer apply.
  for (ColliderId cid : body->colliders) w.contacts.DropCollider(cid.index);
  body->frozen = frozen;
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
  rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  rb.setInterpolationWorldTransform(rb.getWorldTransform());
  body->force = body->acceleration = body->torque = body->angularAcceleration = btVector3(0, 0, 0);
  body->velocityChange = body->spinChange = btVector3(0, 0, 0);
  body->movePosition.reset();
  body->moveRotation.reset();
  // Reads the new frozen flag and sets the static flag, so it stands between that assignment and
  // adding the body back.
  w.ApplyMassProperties(*body);
  w.world.addRigidBody(&rb, 1, -1);  // a static body goes in asleep
  if (!frozen) {
    rb.forceActivationState(ACTIVE_TAG);
    rb.activate(true);
  }
  for (ColliderId cid : body->colliders)
    if (Impl::ColliderRecord* c = w.colliders.Get(cid); c && c->object) w.RefreshProxy(*c->object);
  // Comes after the activation above, so the triggers take over the final awake or asleep state.
  w.SyncTriggers(*body);
  w.jointIterationsDirty = true;
}

bool PhysicsWorld::IsFrozen(BodyId id) const {
  const Impl::BodyRecord* body = impl_->bodies.Get(id);
  return body && body->frozen;
}

}  // namespace duvetta

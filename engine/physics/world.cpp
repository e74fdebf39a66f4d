// The world: Bullet set-up, settings, the step, the broadphase filter and the
// material and layer callbacks.
#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "engine/core/log.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/world_impl.h"

namespace duvetta {

using namespace physics_detail;

namespace {

// Impacts slower than this (m/s) do not bounce, as the game expects.
constexpr float kBounceThreshold = 2.0f;

// Collider shapes carry a mark in user index 2 and their world in the user pointer. The mark is
// checked first because the pointer of another shape may be something else; such shapes give null.
const PhysicsWorld::Impl* WorldOf(const btCollisionShape* shape) {
  if (shape->getUserIndex2() != kColliderShapeMark) return nullptr;
  return static_cast<const PhysicsWorld::Impl*>(shape->getUserPointer());
}

// Per-collider materials: called by Bullet whenever a contact point is added.
bool OnContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int,
                    const btCollisionObjectWrapper* wrap1, int, int) {
  const btCollisionShape* shape0 = wrap0->getCollisionShape();
  const btCollisionShape* shape1 = wrap1->getCollisionShape();
  const PhysicsWorld::Impl* world = WorldOf(shape0);
  // The hook is shared by the whole process, and the user indices below are valid only in the
  // table of one world. Returning early leaves the friction and restitution that Bullet worked out
  // itself.
  if (!world || world != WorldOf(shape1)) return false;
  const PhysicsWorld::Impl::ColliderRecord* a = world->colliders.AtIndex(static_cast<uint32_t>(shape0->getUserIndex()));
  const PhysicsWorld::Impl::ColliderRecord* b = world->colliders.AtIndex(static_cast<uint32_t>(shape1->getUserIndex()));
  if (!a || !b) return false;
  const PhysicMaterial& ma = a->desc.material;
  const PhysicMaterial& mb = b->desc.material;
  // Replaces the values Bullet combined from the two objects, since colliders in one compound body
  // can have different materials.
  point.m_combinedFriction = CombineMaterial(ma.friction, mb.friction, ma.frictionCombine, mb.frictionCombine);
  point.m_combinedRestitution = CombineMaterial(ma.bounciness, mb.bounciness, ma.bounceCombine, mb.bounceCombine);
  return true;
}

// Layer filtering between the shapes inside compound bodies.
bool ChildShapesMayCollide(const btCollisionShape* shape0, const btCollisionShape* shape1) {
  // The broadphase filter sees only the merged layer bits of a compound body, so a pair of bodies
  // can pass although some of their children must not touch. Those children are sorted out here.
  const PhysicsWorld::Impl* world = WorldOf(shape0);
  if (!world || world != WorldOf(shape1)) return true;
  const auto* a = world->colliders.AtIndex(static_cast<uint32_t>(shape0->getUserIndex()));
  const auto* b = world->colliders.AtIndex(static_cast<uint32_t>(shape1->getUserIndex()));
  // When a collider record is not found, the pair is let through, as it is for shapes that belong
  // to no world.
  return !a || !b || world->LayersCollide(a->desc.layer, b->desc.layer);
}

// Bullet's own near callback, counting the pairs that reach the narrowphase.
PhysicsWorld::Impl* g_steppingWorld = nullptr;
void CountingNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  // Makes the same check that Bullet's default callback makes before it runs an algorithm, so
  // rejected pairs are not counted. The pointer is null outside Step, and then nothing is counted.
  if (g_steppingWorld && dispatcher.needsCollision(a, b)) ++g_steppingWorld->pairTests;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void PreTick(btDynamicsWorld* world, btScalar dt) {
  // The user info is the Impl pointer handed over with the callback in the constructor.
  static_cast<PhysicsWorld::Impl*>(world->getWorldUserInfo())->IntegrateBodies(dt);
}

}  // namespace

// When the two modes differ, the one with the larger enum value wins, so the order of a and b does
// not matter. With values 0.4 and 0.8, Average gives 0.6 and Multiply gives 0.32.
float CombineMaterial(float a, float b, MaterialCombine modeA, MaterialCombine modeB) {
  switch (std::max(modeA, modeB)) {
    case MaterialCombine::Average: return (a + b) * 0.5f;
    case MaterialCombine::Minimum: return std::min(a, b);
    case MaterialCombine::Multiply: return a * b;
    case MaterialCombine::Maximum: return std::max(a, b);
  }
  return a;
}

// Clamps each axis on its own, so a point inside the box comes back unchanged. For a box from 0 to
// 1 on each axis, (2, 0.5, -1) gives (1, 0.5, 0). min must not exceed max on an axis.
Vector3 Aabb::ClosestPoint(Vector3 p) const {
  return {std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y), std::clamp(p.z, min.z, max.z)};
}

// ---- Impl -------------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
  // Each layer collides with all layers until SetLayerCollision clears a bit.
  layerMasks.fill(kAllLayers);
  // Gravity, drag and forces are integrated in IntegrateBodies, not by Bullet.
  world.setGravity(btVector3(0, 0, 0));
  // The last argument makes this a pre-tick callback, so velocities are integrated before Bullet
  // looks for collisions.
  world.setInternalTickCallback(&PreTick, this, true);
  // Bullet then skips objects that are not active when it updates AABBs, which saves work for
  // static and sleeping ones.
  world.setForceUpdateAllAabbs(false);
  world.getPairCache()->setOverlapFilterCallback(&pairFilter);
  // SortedPairCache reads this flag; without it the pairs would be processed in hash table order.
  world.getDispatchInfo().m_deterministicOverlappingPairs = true;
  dispatcher.setNearCallback(&CountingNearCallback);
  // Convex pairs find their depth through the counting solver (every convex-convex
  // pair, compound children included, is made by this one create function).
  if (auto* convex = dynamic_cast<btConvexConvexAlgorithm::CreateFunc*>(
          configuration.getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE)))
    convex->m_pdSolver = &depthSolver;
  btContactSolverInfo& info = world.getSolverInfo();
  info.m_numIterations = solverIterations;
  // Bullet would otherwise be free to shuffle the constraints, and equal input could give
  // different results.
  info.m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
  info.m_restitutionVelocityThreshold = kBounceThreshold;
  // Process-wide Bullet hooks; each resolves the world through the shapes.
  gContactAddedCallback = &OnContactAdded;
  // Bullet has separate hooks for a compound against a single shape and for two compounds, so both
  // need the layer test.
  gCompoundChildShapePairCallback = &ChildShapesMayCollide;
  gCompoundCompoundChildShapePairCallback = &ChildShapesMayCollide;
}

PhysicsWorld::Impl::~Impl() {
  // The records must go while the Bullet world still exists, because bodies and constraints are
  // taken out of it.
  DestroyEverything();
  // Unhooks the filter so that the rest of the teardown cannot call into it.
  world.getPairCache()->setOverlapFilterCallback(nullptr);
}

// Joints go first, since their constraints refer to bodies. For each kind the ids are collected
// before anything is destroyed, so that no table changes while ForEach walks it. Gravity, layer
// masks and tags are kept.
void PhysicsWorld::Impl::DestroyEverything() {
  std::vector<JointId> jointIds;
  joints.ForEach([&](JointId id, JointRecord&) { jointIds.push_back(id); });
  for (JointId id : jointIds) {
    RemoveJointConstraints(*joints.Get(id));
    joints.Destroy(id);
  }
  std::vector<ColliderId> colliderIds;
  colliders.ForEach([&](ColliderId id, ColliderRecord&) { colliderIds.push_back(id); });
  std::vector<BodyId> bodyIds;
  bodies.ForEach([&](BodyId id, BodyRecord&) { bodyIds.push_back(id); });
  // Takes the bodies out of the Bullet world while their records and shapes are still there.
  for (BodyId id : bodyIds) world.removeRigidBody(bodies.Get(id)->rigidBody.get());
  for (ColliderId id : colliderIds) RemoveColliderObject(*colliders.Get(id));
  // Bodies go first: their rigid bodies may still point at collider shapes.
  for (BodyId id : bodyIds) bodies.Destroy(id);
  for (ColliderId id : colliderIds) colliders.Destroy(id);
  // What is left over from earlier steps may name ids that have just been destroyed.
  pendingMoves.clear();
  contacts.Clear();
  jointBreaks.clear();
}

// User index 2 tells whether the object stands for a body or for a single collider, and the user
// index is the slot in the matching table. An unknown kind or an empty slot gives the default
// filter.
ObjectFilter PhysicsWorld::Impl::FilterOf(const btCollisionObject& object) const {
  ObjectFilter filter;
  const uint32_t index = static_cast<uint32_t>(object.getUserIndex());
  if (object.getUserIndex2() == kBodyObject) {
    if (const BodyRecord* body = bodies.AtIndex(index)) {
      filter.layers = body->layerBits;
      filter.mask = body->collideMask;
      // Frozen is tested before kinematic, so a frozen body counts as static whatever its settings
      // say.
      filter.motion = body->frozen ? Motion::Static : body->settings.isKinematic ? Motion::Kinematic : Motion::Dynamic;
      // The shift by one keeps 0 free for "no owner": the body in slot 0 has owner 1.
      filter.owner = index + 1;
    }
  } else if (object.getUserIndex2() == kColliderObject) {
    if (const ColliderRecord* collider = colliders.AtIndex(index)) {
      filter.layers = LayerBit(collider->desc.layer);
      filter.mask = layerMasks[collider->desc.layer];
      filter.trigger = collider->desc.isTrigger;
      // A collider object that belongs to a body takes over its motion and owner, so PairFilter
      // will not pair it with that same body.
      if (const BodyRecord* body = bodies.Get(collider->body)) {
        filter.motion = body->frozen                 ? Motion::Static
                        : body->settings.isKinematic ? Motion::Kinematic
                                                     : Motion::Dynamic;
        filter.owner = collider->body.index + 1;
      }
    }
  }
  return filter;
}

bool physics_detail::PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  const ObjectFilter a = world_.FilterOf(*static_cast<const btCollisionObject*>(proxy0->m_clientObject));
  const ObjectFilter b = world_.FilterOf(*static_cast<const btCollisionObject*>(proxy1->m_clientObject));
  // Both sides must accept each other; one refusal is enough to drop the pair.
  if (!(a.mask & b.layers) || !(b.mask & a.layers)) return false;
  if (a.owner != 0 && a.owner == b.owner) return false;
  // A trigger pair needs one side that is not static, so a kinematic trigger still meets static
  // colliders. A solid pair needs a dynamic side, so kinematic against static is dropped.
  if (a.trigger || b.trigger) return a.motion != Motion::Static || b.motion != Motion::Static;
  return a.motion == Motion::Dynamic || b.motion == Motion::Dynamic;
}

void physics_detail::SortedPairCache::processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher,
                                                                 const btDispatcherInfo& info) {
  // Without the deterministic flag the base class does the work and no sort is paid for.
  if (!info.m_deterministicOverlappingPairs) {
    btHashedOverlappingPairCache::processAllOverlappingPairs(callback, dispatcher);
    return;
  }
  btBroadphasePairArray& pairs = getOverlappingPairArray();
  order_.resize(pairs.size());  // keeps its capacity
  for (int i = 0; i < pairs.size(); ++i) {
    const btBroadphasePair& p = pairs[i];
    // Bullet's order: by the first proxy's id, then the second's, highest first (a
    // missing proxy counts as -1); both ids in one key, compared at once.
    const uint32_t id0 = static_cast<uint32_t>((p.m_pProxy0 ? p.m_pProxy0->m_uniqueId : -1) + 1);
    // Adding 1 maps a missing proxy to 0, the lowest value. Ids 3 and 7 give the key 4 << 32 | 8,
    // which is visited before ids 3 and 2 with 4 << 32 | 3.
    const uint32_t id1 = static_cast<uint32_t>((p.m_pProxy1 ? p.m_pProxy1->m_uniqueId : -1) + 1);
    order_[i] = {uint64_t(id0) << 32 | id1, i};
  }
  // Also keeps &order_[0] from being taken on an empty array.
  if (order_.size() > 1)
    std::sort(&order_[0], &order_[0] + order_.size(),
              [](const PairIndex& a, const PairIndex& b) { return a.key > b.key; });
  for (int i = 0; i < order_.size();) {
    btBroadphasePair* pair = &pairs[order_[i].index];
    if (callback->processOverlap(*pair))
      removeOverlappingPair(pair->m_pProxy0, pair->m_pProxy1, dispatcher);
    else
      ++i;
  }
}

namespace {
// A shape without a world or a live collider record counts as solid and gets the full depth
// search.
bool IsTriggerShape(const btConvexShape* shape) {
  const PhysicsWorld::Impl* world = WorldOf(shape);
  const auto* collider = world ? world->colliders.AtIndex(static_cast<uint32_t>(shape->getUserIndex())) : nullptr;
  return collider && collider->desc.isTrigger;
}
}  // namespace

// Trigger pairs only need to know that they overlap, so the costly depth search is left to solid
// pairs.
bool physics_detail::DepthSolver::calcPenDepth(btSimplexSolverInterface& simplexSolver, const btConvexShape* convexA,
                                               const btConvexShape* convexB, const btTransform& transA,
                                               const btTransform& transB, btVector3& v, btVector3& pa, btVector3& pb,
                                               btIDebugDraw* debugDraw) {
  if (IsTriggerShape(convexA) || IsTriggerShape(convexB)) {
    // The cores overlap: a point of each that lies inside the other (the centres, a
    // hair apart so the contact reads as an overlap).
    pa = transA.getOrigin();
    pb = transB.getOrigin();
    // Below a squared length of 1e-8, that is closer than 1e-4, v would be almost zero and give no
    // usable direction.
    if ((pa - pb).length2() < 1e-8f) pb += btVector3(0, 1e-3f, 0);
    v = pb - pa;
    return true;
  }
  // Counted after the trigger shortcut, so the total holds real depth searches only. Step sets it
  // to zero and copies it into lastCost.
  ++calls;
  return solver_.calcPenDepth(simplexSolver, convexA, convexB, transA, transB, v, pa, pb, debugDraw);
}

// Maps a Bullet object and child index back to a collider id, and gives an empty id when nothing
// fits.
ColliderId PhysicsWorld::Impl::ColliderOf(const btCollisionObject& object, int child) const {
  const uint32_t index = static_cast<uint32_t>(object.getUserIndex());
  if (object.getUserIndex2() == kColliderObject) return colliders.AtIndex(index) ? colliders.IdAt(index) : ColliderId{};
  if (object.getUserIndex2() != kBodyObject) return {};
  const BodyRecord* body = bodies.AtIndex(index);
  if (!body) return {};
  // A body with a single collider needs no child index, so -1 is fine here.
  if (body->single) return body->single;
  // For a compound body the child index is the position in compoundChildren. The sign is tested
  // before the cast, which would turn -1 into a huge number.
  if (child >= 0 && static_cast<size_t>(child) < body->compoundChildren.size()) return body->compoundChildren[child];
  return {};
}

// A collider object has no sleep state of its own that counts here: it is awake when its body is,
// and without a body it never is.
bool PhysicsWorld::Impl::ObjectAwake(const btCollisionObject& object) const {
  const uint32_t index = static_cast<uint32_t>(object.getUserIndex());
  if (object.getUserIndex2() == kBodyObject) return object.isActive();
  if (object.getUserIndex2() != kColliderObject) return false;
  const ColliderRecord* collider = colliders.AtIndex(index);
  const BodyRecord* body = collider ? bodies.Get(collider->body) : nullptr;
  return body && body->rigidBody->isActive();
}

void PhysicsWorld::Impl::RefreshProxy(btCollisionObject& object) {
  // Bullet removes the proxy and makes a new one, so existing pairs are dropped and filtered
  // again. An object without a proxy has nothing to refresh.
  if (object.getBroadphaseHandle()) world.refreshBroadphaseProxy(&object);
}

void PhysicsWorld::Impl::RefreshAllProxies() {
  btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) RefreshProxy(*objects[i]);
}

// Queries call this first, so several of them between two steps pay for one update.
void PhysicsWorld::Impl::UpdateAabbsIfDirty() {
  if (!aabbsDirty) return;
  world.updateAabbs();
  aabbsDirty = false;
}

// Runs inside the Bullet step, before collision detection and the solver:
// impulses, forces, gravity, drag and the angular clamp, in that order.
void PhysicsWorld::Impl::IntegrateBodies(float dt) {
  bodies.ForEach([&](BodyId, BodyRecord& body) {
    btRigidBody& rb = *body.rigidBody;
    // Kinematic and sleeping bodies skip the integration but still have their inputs cleared
    // below.
    if (!body.settings.isKinematic && rb.isActive()) {
      // These two are already changes of velocity, so they are added without dt.
      btVector3 v = rb.getLinearVelocity() + body.velocityChange;
      btVector3 w = rb.getAngularVelocity() + body.spinChange;
      // Force is divided by mass, acceleration is not: 10 N on 2 kg for 0.02 s adds 0.1 m/s.
      v += (body.force * rb.getInvMass() + body.acceleration) * dt;
      if (body.settings.useGravity) v += gravity * dt;
      w += (rb.getInvInertiaTensorWorld() * body.torque + body.angularAcceleration) * dt;
      // Dividing keeps the factor between 0 and 1 for any drag from zero up. Drag 1000 at 0.02 s
      // gives 1/21, whereas 1 - drag * dt would be -19 and reverse the motion.
      v *= 1.0f / (1.0f + body.settings.drag * dt);
      w *= 1.0f / (1.0f + body.settings.angularDrag * dt);
      const float maxSpin = body.settings.maxAngularVelocity;
      const float spin = w.length();
      // Shortens the spin to the limit and keeps its axis.
      if (spin > maxSpin) w *= maxSpin / spin;
      rb.setLinearVelocity(v);
      rb.setAngularVelocity(w);
    }
    // Taken after the forces and before the solver changes anything, for kinematic and sleeping
    // bodies as well.
    body.preSolveVelocity = rb.getLinearVelocity();
    // Inputs last for one step. Clearing them for each body keeps those given to a sleeping one
    // from piling up.
    body.force = body.acceleration = body.torque = body.angularAcceleration = btVector3(0, 0, 0);
    body.velocityChange = body.spinChange = btVector3(0, 0, 0);
  });
}

void PhysicsWorld::Impl::ApplyPendingMoves() {
  for (BodyId id : pendingMoves) {
    BodyRecord* body = bodies.Get(id);
    // The body may have been destroyed after its move was queued.
    if (!body) continue;
    btTransform pivot = PivotOf(*body);
    // Position and rotation can be set separately; the part that was not set keeps its current
    // value.
    if (body->movePosition) pivot.setOrigin(*body->movePosition);
    if (body->moveRotation) pivot.setRotation(*body->moveRotation);
    body->movePosition.reset();
    body->moveRotation.reset();
    btRigidBody& rb = *body->rigidBody;
    if (body->settings.isKinematic) {
      // Bullet derives the kinematic velocity from the last transform to this one.
      rb.setWorldTransform(pivot * body->comFrame);
    } else {
      // The requested pose is that of the pivot, while Bullet places a body by its centre of mass;
      // comFrame converts between them.
      rb.setCenterOfMassTransform(pivot * body->comFrame);
      if (!body->frozen) rb.activate(true);
    }
    SyncTriggers(*body);
  }
  pendingMoves.clear();
}

// Bullet keeps a manifold point while it refreshes to a deeper distance, so a
// body passing through a trigger would keep the point from where it came in
// and never seem to leave. Trigger pairs start every step with no points; the
// narrowphase then finds the ones that touch now. Pairs that are asleep on
// both sides are not run by the narrowphase and keep theirs.
void PhysicsWorld::Impl::ClearTriggerManifolds() {
  for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const btCollisionObject* object0 = manifold->getBody0();
    const btCollisionObject* object1 = manifold->getBody1();
    // An object without contact response on either side makes this a trigger pair.
    const bool trigger = !object0->hasContactResponse() || !object1->hasContactResponse();
    if (trigger && (object0->isActive() || object1->isActive())) manifold->clearManifold();
  }
}

// ---- PhysicsWorld: world ----------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  // Only warns; the destructor of Impl still destroys whatever is left.
  if (impl_->bodies.Alive() || impl_->colliders.Alive() || impl_->joints.Alive()) {
    Log::Warning("Physics world destroyed with " + std::to_string(impl_->bodies.Alive()) + " bodies, " +
                 std::to_string(impl_->colliders.Alive()) + " colliders and " + std::to_string(impl_->joints.Alive()) +
                 " joints still alive; destroy them first (or Clear)");
  }
}

// Bullet's own gravity stays zero. IntegrateBodies reads this value in the next step, for bodies
// that use gravity.
void PhysicsWorld::SetGravity(Vector3 gravity) { impl_->gravity = physics_detail::ToBt(gravity); }
Vector3 PhysicsWorld::GetGravity() const { return physics_detail::FromBt(impl_->gravity); }

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
  if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return;
  // Leaving early matters because a real change rebuilds all bodies and refreshes all proxies.
  if (impl_->LayersCollide(layerA, layerB) == collide) return;
  if (collide) {
    // Both masks change together so that the relation stays symmetric, which PairFilter and
    // LayersCollide rely on.
    impl_->layerMasks[layerA] |= LayerBit(layerB);
    impl_->layerMasks[layerB] |= LayerBit(layerA);
  } else {
    impl_->layerMasks[layerA] &= ~LayerBit(layerB);
    impl_->layerMasks[layerB] &= ~LayerBit(layerA);
  }
  // FilterOf reads collideMask from the body record, not from layerMasks. The bodies are therefore
  // rebuilt first, and the refresh after it filters the pairs again.
  impl_->bodies.ForEach([&](BodyId id, Impl::BodyRecord& body) { impl_->RebuildBody(id, body); });
  impl_->RefreshAllProxies();
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return false;
  return impl_->LayersCollide(layerA, layerB);
}

// A tag id is the position of the name in the list. Clear does not empty the list, so ids remain
// valid after it.
TagId PhysicsWorld::FindOrAddTag(std::string_view name) {
  auto& tags = impl_->tags;
  auto it = std::find(tags.begin(), tags.end(), name);
  if (it != tags.end()) return static_cast<TagId>(it - tags.begin());
  tags.emplace_back(name);
  return static_cast<TagId>(tags.size() - 1);
}

std::string_view PhysicsWorld::TagName(TagId tag) const {
  return tag < impl_->tags.size() ? std::string_view(impl_->tags[tag]) : std::string_view();
}

void PhysicsWorld::SetSolverIterations(int iterations) {
  // Zero or negative counts become 1.
  impl_->solverIterations = std::max(iterations, 1);
  impl_->world.getSolverInfo().m_numIterations = impl_->solverIterations;
  // Joints are not touched here; the next Step brings them up to date before it simulates.
  impl_->jointIterationsDirty = true;
}

int PhysicsWorld::GetSolverIterations() const { return impl_->solverIterations; }

StepEvents PhysicsWorld::Step(float dt) {
  Impl& w = *impl_;
  // The negated test also catches NaN. Nothing has been cleared yet, so the caller gets the events
  // of the previous step again.
  if (!(dt > 0)) return Events();
  if (dt != w.stepSize) {
    w.stepSize = dt;
    w.joints.ForEach([&](JointId, Impl::JointRecord& joint) {
      if (joint.extra) joint.extra->SetStepSize(dt);
    });
  }
  w.jointBreaks.clear();
  // Must come before the simulation, so that kinematic moves give their velocity to this step.
  w.ApplyPendingMoves();
  if (w.jointIterationsDirty) w.UpdateJointIterations();
  w.ClearTriggerManifolds();
  w.pairTests = 0;
  w.depthSolver.calls = 0;
  // Bullet's near callback has no user argument, so it finds the world through this global. Two
  // worlds must not step at the same time.
  g_steppingWorld = &w;
  // With zero substeps Bullet advances once by dt instead of splitting the time into fixed pieces
  // and carrying over a rest.
  w.world.stepSimulation(dt, 0, dt);
  g_steppingWorld = nullptr;
  // The first field, the number of awake bodies, starts at zero and is counted up below.
  w.lastCost = {0, w.pairTests, w.depthSolver.calls};
  w.bodies.ForEach([&](BodyId, Impl::BodyRecord& body) {
    if (!body.settings.isKinematic && body.rigidBody->isActive()) ++w.lastCost.awakeBodies;
  });
  // The simulation has moved the bodies, so the trigger objects that belong to them have to
  // follow.
  w.bodies.ForEach([&](BodyId, Impl::BodyRecord& body) {
    if (body.hasTriggers) w.SyncTriggers(body);
  });
  // The step computed its AABBs before the bodies moved, so the next query has to update them.
  w.aabbsDirty = true;
  w.CheckJoints();
  w.contacts.Gather(w);
  return Events();
}

// Reads only what the last step left behind, so calling it again before the next one gives the
// same events.
StepEvents PhysicsWorld::Events() const {
  return StepEvents{impl_->contacts.Triggers(), impl_->contacts.Collisions(), impl_->jointBreaks};
}

// The world stays usable afterwards, with its settings, layer masks and tags as they were.
void PhysicsWorld::Clear() { impl_->DestroyEverything(); }

int PhysicsWorld::BodyCount() const { return impl_->bodies.Alive(); }
int PhysicsWorld::ColliderCount() const { return impl_->colliders.Alive(); }
int PhysicsWorld::JointCount() const { return impl_->joints.Alive(); }
PhysicsWorld::StepCost PhysicsWorld::LastStepCost() const { return impl_->lastCost; }

}  // namespace duvetta

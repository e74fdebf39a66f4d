// The world's records and Bullet objects (internal to engine/physics).
//
// Every Bullet collision object names its record: user index 2 is the kind
// (body or collider object), user index the slot. Every collider shape points
// at the world (user pointer), names its collider slot (user index) and
// carries kColliderShapeMark (user index 2).
// A body's rigid body sits at its centre-of-mass frame; its pivot (the pose
// the outside sees) is that frame times the inverse of comFrame.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/slot_pool.h"
#include "engine/physics/collider_shapes.h"
#include "engine/physics/contacts.h"
#include "engine/physics/limit_drive_constraint.h"
#include "engine/physics/physics.h"

namespace duvetta::physics_detail {

enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

// User index 2 of every collider shape: Bullet's hooks are process-wide, and
// only shapes carrying this mark point at a PhysicsWorld.
inline constexpr int kColliderShapeMark = 0x44765473;

// Marks shape as collider slot `index` of `world`.
inline void MarkShape(btCollisionShape& shape, const void* world, uint32_t index) {
  shape.setUserPointer(const_cast<void*>(world));
  shape.setUserIndex(static_cast<int>(index));
  shape.setUserIndex2(kColliderShapeMark);
}

enum class Motion : uint8_t { Static, Kinematic, Dynamic };

struct ColliderRecord {
  ColliderDesc desc;
  BodyId body;
  BakedShape baked;
  std::unique_ptr<btConvexInternalShape> shape;
  // Static colliders and triggers are collision objects of their own; a
  // body's solid colliders are shapes of the body.
  std::unique_ptr<btCollisionObject> object;
  btTransform frame;  // shape frame: in the body's pivot frame, or world when static
};

struct BodyRecord {
  BodyDesc settings;  // everything but the pose
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rigidBody;
  std::vector<ColliderId> colliders;         // attached, in the order added
  std::vector<ColliderId> compoundChildren;  // compound child index -> collider
  ColliderId single;                         // the collider whose shape is the body's own
  btTransform comFrame = btTransform::getIdentity();
  btVector3 inertia{1, 1, 1};
  std::optional<btVector3> fixedCenter;
  // Accumulated until the next step (world axes).
  btVector3 force{0, 0, 0}, acceleration{0, 0, 0}, torque{0, 0, 0}, angularAcceleration{0, 0, 0};
  btVector3 velocityChange{0, 0, 0}, spinChange{0, 0, 0};
  std::optional<btVector3> movePosition;
  std::optional<btQuaternion> moveRotation;
  btVector3 preSolveVelocity{0, 0, 0};
  bool hasTriggers = false;
  bool frozen = false;                      // static in Bullet until thawed (PhysicsWorld::SetFrozen)
  uint32_t layerBits = 0, collideMask = 0;  // the rigid body's broadphase filter
};

struct JointRecord {
  bool fixed = false;
  ConfigurableJointDesc desc;
  btTransform frameOwn, frameConnected;  // in the pivot frames (connected: world without a body)
  std::unique_ptr<btGeneric6DofSpring2Constraint> sixDof;
  std::unique_ptr<LimitDriveConstraint> extra;
  btJointFeedback sixDofFeedback, extraFeedback;
  bool added = false;
  bool broken = false;
  btVector3 force{0, 0, 0}, torque{0, 0, 0};
};

// What the broadphase needs to know about a collision object.
struct ObjectFilter {
  uint32_t layers = 0, mask = 0;
  Motion motion = Motion::Static;
  bool trigger = false;
  uint32_t owner = 0;  // body index + 1, or 0
};

// The penetration-depth solver of Bullet's convex pairs, called when GJK finds
// the shapes' cores overlapping. A pair with a trigger only needs to know that
// they overlap: it gets a point of overlap at once. The others go to GJK-EPA,
// which is counted.
class DepthSolver : public btConvexPenetrationDepthSolver {
 public:
  bool calcPenDepth(btSimplexSolverInterface& simplexSolver, const btConvexShape* convexA, const btConvexShape* convexB,
                    const btTransform& transA, const btTransform& transB, btVector3& v, btVector3& pa, btVector3& pb,
                    btIDebugDraw* debugDraw) override;
  int calls = 0;  // GJK-EPA runs since the count was reset

 private:
  btGjkEpaPenetrationDepthSolver solver_;
};

// Bullet's pair cache, visiting the pairs in the order of their proxies' ids
// (as m_deterministicOverlappingPairs asks) from a kept index array: Bullet's
// own builds a new one every step.
class SortedPairCache : public btHashedOverlappingPairCache {
 public:
  // Room for the pairs of a busy level up front, so it does not grow in play.
  SortedPairCache() { order_.reserve(4096); }
  using btHashedOverlappingPairCache::processAllOverlappingPairs;
  void processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher,
                                  const btDispatcherInfo& info) override;

 private:
  struct PairIndex {
    uint64_t key;  // the two proxies' ids
    int index;     // in the pair array
  };
  btAlignedObjectArray<PairIndex> order_;
};

class PairFilter : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const PhysicsWorld::Impl& world) : world_(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

 private:
  const PhysicsWorld::Impl& world_;
};

}  // namespace duvetta::physics_detail

namespace duvetta {

struct PhysicsWorld::Impl {
  using BodyRecord = physics_detail::BodyRecord;
  using ColliderRecord = physics_detail::ColliderRecord;
  using JointRecord = physics_detail::JointRecord;

  Impl();
  ~Impl();

  // ---- Bullet ----
  physics_detail::DepthSolver depthSolver;  // before the configuration that points at it
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  physics_detail::SortedPairCache pairCache;  // before the broadphase that uses it
  btDbvtBroadphase broadphase{&pairCache};
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  physics_detail::PairFilter pairFilter{*this};
  btRigidBody worldAnchor{0, nullptr, nullptr};  // the "body" of joints attached to the world

  // ---- Records ----
  // Each record on the heap: Bullet keeps pointers into some of them.
  SlotPool<std::unique_ptr<BodyRecord>, BodyId> bodies;
  SlotPool<std::unique_ptr<ColliderRecord>, ColliderId> colliders;
  SlotPool<std::unique_ptr<JointRecord>, JointId> joints;
  std::vector<BodyId> pendingMoves;

  // ---- Settings ----
  btVector3 gravity{0, -9.81f, 0};
  std::array<uint32_t, kLayerCount> layerMasks;  // bit b of [a]: layers a and b collide
  std::vector<std::string> tags{"Untagged"};
  int solverIterations = 10;
  bool jointIterationsDirty = false;
  bool aabbsDirty = false;
  float stepSize = 0.02f;

  // ---- Costs of the last step ----
  PhysicsWorld::StepCost lastCost;
  int pairTests = 0;  // counted by the near callback during a step

  // ---- Events ----
  physics_detail::ContactTracker contacts;
  std::vector<JointBreakEvent> jointBreaks;

  // ---- Helpers (world.cpp) ----
  physics_detail::ObjectFilter FilterOf(const btCollisionObject& object) const;
  // The collider a contact or hit belongs to (child: compound child index).
  ColliderId ColliderOf(const btCollisionObject& object, int child) const;
  bool ObjectAwake(const btCollisionObject& object) const;
  bool LayersCollide(int a, int b) const { return (layerMasks[a] >> b) & 1u; }
  void RefreshProxy(btCollisionObject& object);
  void RefreshAllProxies();
  void UpdateAabbsIfDirty();
  void IntegrateBodies(float dt);
  void ApplyPendingMoves();
  void ClearTriggerManifolds();
  void CheckJoints();
  void DestroyEverything();

  // ---- Bodies (bodies.cpp) ----
  btTransform PivotOf(const BodyRecord& body) const {
    return body.rigidBody->getCenterOfMassTransform() * body.comFrame.inverse();
  }
  // Rebuilds the body's shape, mass properties and filter from its colliders,
  // keeping its pivot where it is.
  void RebuildBody(BodyId id, BodyRecord& body);
  void ApplyMassProperties(BodyRecord& body);
  void SyncTriggers(const BodyRecord& body);

  // ---- Colliders (colliders.cpp) ----
  // Puts the collider's own collision object in the world, or takes it out,
  // as its settings want.
  void PlaceCollider(ColliderId id, ColliderRecord& collider);
  void RemoveColliderObject(ColliderRecord& collider);
  btTransform ShapeWorldTransform(const ColliderRecord& collider) const;

  // ---- Joints (joints.cpp) ----
  // Takes the joint's frames from the bodies' current poses.
  void SeatJoint(JointRecord& joint);
  // (Re)creates the joint's constraints and adds them to the world.
  void BuildJoint(JointRecord& joint);
  void ConfigureJoint(JointRecord& joint);
  void RemoveJointConstraints(JointRecord& joint);
  // Hands the joint's frames to its constraints (after a change of frames or centres of mass).
  void ApplyJointFrames(JointRecord& joint);
  void RefreshJointFrames(BodyId body);
  void UpdateJointIterations();
};

}  // namespace duvetta

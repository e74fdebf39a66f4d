/*
 * Physics in the scene: the run's Physics system and the Rigidbody, collider
 * and joint components, thin over the PhysicsWorld (physics.h).
 *
 * The Physics system (run state, Runtime::Current().Get<Physics>()) owns the
 * world. A component holds its world object only while it is enabled on an
 * active object: enabling creates it, disabling or destroying removes it. A
 * collider belongs to the nearest enabled Rigidbody on its object or above it,
 * or is static; it moves to another body when one appears or disappears above
 * it, or when its object is reparented (seen at the next step). A joint needs
 * a Rigidbody on its own object; it is made as soon as its bodies exist (at
 * once, or at a later step), and made again when one of them comes back.
 *
 * One physics step (the system's PhysicsStep, after every PhysicsUpdate): moved
 * transforms are pushed into the world (bodies teleport, colliders follow
 * their object's pose, scale, layer and tag), pending joints are made, one
 * world step of exactly Time::FixedDeltaTime(), then body poses are written
 * back to their transforms (parents before children; HasChanged is cleared on
 * what was written), then the step's events are dispatched: trigger messages,
 * then collision messages, then joint breaks (a broken joint's component is
 * destroyed). Events go out in collider-handle order, so a run is
 * reproducible. Each message goes to every component of the collider's object
 * and, when the collider belongs to a body on another object, of that body's
 * object; colliders removed and objects switched off during the dispatch
 * hear nothing more of it. A Collision and its contacts live only for the call.
 * Hooks may change the scene freely; destroying stays deferred as ever.
 *
 * Units as in physics.h: metres, kilograms, seconds, degrees for joint angles.
 */
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"

namespace duvetta {

class Rigidbody;
class Joint;

// Layer 2 is left out of queries by default.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kDefaultRaycastLayers = ~LayerBit(kIgnoreRaycastLayer);

// UseGlobal follows Physics::QueriesHitTriggers (false unless set).
enum class QueryTriggerInteraction : uint8_t { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Vector3 point;
  Vector3 normal;  // unit, world
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, null when static
  Transform* transform = nullptr;  // the body's transform, else the collider's
};

// What a collision message tells its receiver about the other side. Normals
// point from the other collider towards the receiver's; impulse is the total
// normal impulse on the receiver's side in the step (N*s); relativeVelocity is
// the other side's velocity minus the receiver's before the solver ran.
struct Collision {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;  // the other body's transform, else its collider's
  std::span<const ContactPoint> contacts;
  Vector3 impulse;
  Vector3 relativeVelocity;
  int ContactCount() const { return static_cast<int>(contacts.size()); }
};

namespace detail {
// A member that copying leaves at its default (run-time state of a component
// that Instantiate must not carry over).
template <class T>
struct Uncopied {
  T value{};
  Uncopied() = default;
  Uncopied(const Uncopied&) {}
  Uncopied& operator=(const Uncopied&) { return *this; }
};
}  // namespace detail

class Physics final : public System {
 public:
  Physics();
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  void PhysicsStep() override;
  void OnObjectFreed(Object& object) override;

  // The run's world (for tools and tests; components are the normal way in).
  static PhysicsWorld& World();

  // m/s^2, default (0, -9.81, 0).
  static Vector3 Gravity();
  static void SetGravity(Vector3 gravity);
  // Whether layers a and b (0..31) stop colliding; symmetric.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  // What queries do with triggers under QueryTriggerInteraction::UseGlobal.
  static bool QueriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
  // Pushes moved transforms into the world now (the step does it anyway).
  static void SyncTransforms();

  // Each body of the world in handle order: its object's path of names ("Spots/Boy/Hips";
  // "?" for a body no component owns) and PhysicsWorld::StateHash.
  struct BodyState {
    std::string name;
    uint64_t hash = 0;
  };
  static std::vector<BodyState> BodyStates();

  // The nearest hit along the ray within maxDistance (m) on the mask's layers;
  // a ray starting inside a collider does not hit it.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                      uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every hit, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                            uint32_t layerMask = kDefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders touching the sphere or box, in handle order (pointers valid for the call).
  static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, uint32_t layerMask = kAllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation = {},
                                           uint32_t layerMask = kAllLayers,
                                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  struct Impl;  // internal to engine/physics

 private:
  friend class Rigidbody;
  friend class Collider;
  friend class Joint;
  static Physics& Get();
  static Physics* Find();
  std::unique_ptr<Impl> impl_;
};

// One row of the layer collision matrix: `layer` collides only with the
// layers in `collidesWith` (names, or numbers written as text).
struct LayerCollisions {
  static void Describe(TypeBuilder<LayerCollisions>& t);
  std::string layer;
  std::vector<std::string> collidesWith;
};

// The project's physics settings, one content asset (config/PhysicsSettings):
// layer names, which layers collide, and whether queries hit triggers.
// Loading it applies it to the run (LayerMask's names, Physics' matrix and
// query setting); the game loads it when it is installed, the content loader
// when it first meets a layer name it does not know. Two layers collide unless
// the row of either leaves the other out; layers without a row collide with
// every layer that allows them.
class PhysicsSettings final : public Asset {
 public:
  static void Describe(TypeBuilder<PhysicsSettings>& t);
  std::map<int, std::string> layerNames;  // layer 0..31 -> name; unlisted layers have none
  std::vector<LayerCollisions> collisionMatrix;
  bool queriesHitTriggers = false;

  void OnLoaded() override { Apply(); }
  // Replaces the run's names, matrix and query setting; a bad entry gives an
  // error line naming the file and its place, and is left out.
  void Apply() const;
};

class Rigidbody final : public Component {
 public:
  static void Describe(TypeBuilder<Rigidbody>& t);

  void OnEnable() override;
  void OnDisable() override;

  // The world body (null while disabled).
  BodyId WorldBody() const { return state_.value.body; }

  // kg, > 0.
  float Mass() const { return mass_; }
  void SetMass(float mass);
  // 1/s, >= 0.
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float angularDrag);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  // Kinematic bodies move only with their transform or MovePosition/MoveRotation.
  bool IsKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  // rad/s.
  float MaxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float maxAngularVelocity);
  // J/kg (mass-normalised kinetic energy below which the body may sleep).
  float SleepThreshold() const { return sleepThreshold_; }
  void SetSleepThreshold(float threshold);
  int SolverIterations() const { return solverIterations_; }
  void SetSolverIterations(int iterations);
  int SolverVelocityIterations() const { return solverVelocityIterations_; }
  void SetSolverVelocityIterations(int iterations);

  // m/s of the centre of mass, rad/s in world axes; zero while disabled.
  Vector3 Velocity() const;
  void SetVelocity(Vector3 velocity);
  Vector3 AngularVelocity() const;
  void SetAngularVelocity(Vector3 angularVelocity);
  Vector3 GetPointVelocity(Vector3 worldPoint) const;
  // The body's pivot pose; setting it teleports the body (the transform follows after the step).
  Vector3 Position() const;
  void SetPosition(Vector3 position);
  Quaternion Rotation() const;
  void SetRotation(Quaternion rotation);
  // Centre of mass in the object's frame; automatic (from the colliders) until set.
  Vector3 CenterOfMass() const;
  void SetCenterOfMass(Vector3 localCenter);
  void ResetCenterOfMass();
  Vector3 WorldCenterOfMass() const;
  Vector3 InertiaTensor() const;

  // Each non-zero call wakes the body; kinematic bodies ignore forces.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  // Kinematic bodies travel there during the next step, pushing dynamic ones.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  // Frozen: a static obstacle where it lies, no longer simulated (see
  // PhysicsWorld::SetFrozen); kept while the component is switched off and on.
  // Run-time state: a copy starts thawed.
  bool IsFrozen() const { return frozen_.value; }
  void SetFrozen(bool frozen);

 private:
  friend class Physics;
  struct State {
    BodyId body;
    RigidPose written;        // the pose last taken from or written to the transform
    int depth = 0;            // hierarchy depth, for parents-first write-back
    bool teleported = false;  // moved through its transform since the last step
  };
  PhysicsWorld* WorldIfLive() const;

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  float maxAngularVelocity_ = 7.0f;
  float sleepThreshold_ = 0.005f;
  int solverIterations_ = 6;
  int solverVelocityIterations_ = 1;
  detail::Uncopied<bool> frozen_;
  detail::Uncopied<State> state_;
};

// Base of the box, sphere and capsule colliders.
class Collider : public Component {
 public:
  static void Describe(TypeBuilder<Collider>& t);

  void OnEnable() override;
  void OnDisable() override;

  // The world collider (null while disabled).
  ColliderId WorldCollider() const { return state_.value.id; }
  // The body it belongs to, or null when static.
  Rigidbody* AttachedRigidbody() const;

  // Offset in the object's frame, before its scale.
  Vector3 Center() const { return center_; }
  void SetCenter(Vector3 center);
  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool isTrigger);
  const PhysicMaterial& Material() const { return material_; }
  void SetMaterial(const PhysicMaterial& material);

  // World axis-aligned bounds (zero box while disabled).
  Aabb Bounds() const;
  // The point of the bounds nearest to point (point itself when inside).
  Vector3 ClosestPointOnBounds(Vector3 point) const;

 protected:
  Collider() = default;
  // The shape in the object's frame (scale filled in by the system).
  virtual ColliderGeometry Geometry() const = 0;
  void GeometryChanged();

 private:
  friend class Physics;
  struct State {
    ColliderId id;
    Handle<Rigidbody> owner;
    RigidPose pose;  // as last given to the world
    Vector3 scale{1, 1, 1};
    int layer = 0;
    std::string tag;
  };
  Vector3 center_;
  bool isTrigger_ = false;
  PhysicMaterial material_;
  detail::Uncopied<State> state_;
};

class BoxCollider final : public Collider {
 public:
  static void Describe(TypeBuilder<BoxCollider>& t);
  // Full edge lengths before the object's scale.
  Vector3 Size() const { return size_; }
  void SetSize(Vector3 size);

 protected:
  ColliderGeometry Geometry() const override;

 private:
  Vector3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
 public:
  static void Describe(TypeBuilder<SphereCollider>& t);
  float Radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  ColliderGeometry Geometry() const override;

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
 public:
  static void Describe(TypeBuilder<CapsuleCollider>& t);
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  // End to end, caps included.
  float Height() const { return height_; }
  void SetHeight(float height);
  Axis Direction() const { return direction_; }
  void SetDirection(Axis direction);

 protected:
  ColliderGeometry Geometry() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  Axis direction_ = Axis::Y;
};

// Base of the configurable and fixed joints; needs a Rigidbody on its object.
// A joint that breaks is destroyed (its component too).
class Joint : public Component {
 public:
  static void Describe(TypeBuilder<Joint>& t);

  void OnEnable() override;
  void OnDisable() override;

  // The world joint (null while disabled or waiting for its bodies).
  JointId WorldJoint() const { return state_.value.id; }

  // Null: the joint holds to the world.
  Rigidbody* ConnectedBody() const { return connectedBody_.Get(); }
  void SetConnectedBody(Rigidbody* body);
  // N and N*m; infinity never breaks.
  float BreakForce() const { return breakForce_; }
  void SetBreakForce(float force);
  float BreakTorque() const { return breakTorque_; }
  void SetBreakTorque(float torque);
  bool EnableCollision() const { return enableCollision_; }
  // Force (N) and torque (N*m) the joint applied to its body in the last step.
  Vector3 CurrentForce() const;
  Vector3 CurrentTorque() const;

 protected:
  Joint() = default;
  // Creates the world joint between body and connected (null: the world).
  virtual JointId Create(PhysicsWorld& world, BodyId body, BodyId connected) = 0;
  // Gives the made joint its anchors again, from the objects' scales now.
  virtual void SeatAnchors(PhysicsWorld&) {}
  PhysicsWorld* WorldIfMade() const;

  Handle<Rigidbody> connectedBody_;
  float breakForce_ = kInfinity;
  float breakTorque_ = kInfinity;
  bool enableCollision_ = false;

 private:
  friend class Physics;
  struct State {
    JointId id;
    bool registered = false;
    Vector3 scale{1, 1, 1};  // the objects' scales the anchors were given with
    Vector3 connectedScale{1, 1, 1};
  };
  detail::Uncopied<State> state_;
};

class FixedJoint final : public Joint {
 public:
  static void Describe(TypeBuilder<FixedJoint>& t);

 protected:
  JointId Create(PhysicsWorld& world, BodyId body, BodyId connected) override;
};

// Setters of limits, motions, the target rotation and the drive take effect in
// the next step. Anchors and axes are read when the joint is made. Anchors are
// in their object's scaled frame, as TransformPoint takes them: a joint on an
// object at scale 1.5 holds 1.5 times as far from its pivot. At each step a new
// scale of either object gives the anchors again, and moving the joint's own
// body through its transform (teleporting, reparenting onto a spot) takes an
// automatic connected anchor again from where the anchor is now, so the body
// stays where it was put. Moving only the connected body re-seats nothing: the
// joint pulls its body along.
class ConfigurableJoint final : public Joint {
 public:
  static void Describe(TypeBuilder<ConfigurableJoint>& t);

  Vector3 anchor;           // in the object's frame (scaled)
  Vector3 connectedAnchor;  // in the connected body's frame (scaled), or world; ignored when auto
  bool autoConfigureConnectedAnchor = true;
  Vector3 axis{1, 0, 0};
  Vector3 secondaryAxis{0, 1, 0};
  bool configuredInWorldSpace = false;

  JointMotion XMotion() const { return xMotion_; }
  JointMotion YMotion() const { return yMotion_; }
  JointMotion ZMotion() const { return zMotion_; }
  JointMotion AngularXMotion() const { return angularXMotion_; }
  JointMotion AngularYMotion() const { return angularYMotion_; }
  JointMotion AngularZMotion() const { return angularZMotion_; }
  void SetLinearMotion(JointMotion x, JointMotion y, JointMotion z);
  void SetAngularMotion(JointMotion x, JointMotion y, JointMotion z);
  const SoftJointLimit& LinearLimit() const { return linearLimit_; }
  void SetLinearLimit(const SoftJointLimit& limit);
  const SoftJointLimit& LowAngularXLimit() const { return lowAngularXLimit_; }
  const SoftJointLimit& HighAngularXLimit() const { return highAngularXLimit_; }
  const SoftJointLimit& AngularYLimit() const { return angularYLimit_; }
  const SoftJointLimit& AngularZLimit() const { return angularZLimit_; }
  void SetAngularLimits(const SoftJointLimit& lowX, const SoftJointLimit& highX, const SoftJointLimit& y,
                        const SoftJointLimit& z);
  // In joint space; the drive turns the body towards it.
  Quaternion TargetRotation() const { return targetRotation_; }
  void SetTargetRotation(Quaternion rotation);
  const JointDrive& SlerpDrive() const { return slerpDrive_; }
  void SetSlerpDrive(const JointDrive& drive);

 protected:
  JointId Create(PhysicsWorld& world, BodyId body, BodyId connected) override;
  void SeatAnchors(PhysicsWorld& world) override;

 private:
  ConfigurableJointDesc Desc(BodyId body, BodyId connected) const;
  // The anchors in the bodies' pivot frames (the objects' scales applied).
  Vector3 PivotAnchor() const;
  Vector3 PivotConnectedAnchor() const;
  void ApplySettings();

  JointMotion xMotion_ = JointMotion::Free;
  JointMotion yMotion_ = JointMotion::Free;
  JointMotion zMotion_ = JointMotion::Free;
  JointMotion angularXMotion_ = JointMotion::Free;
  JointMotion angularYMotion_ = JointMotion::Free;
  JointMotion angularZMotion_ = JointMotion::Free;
  SoftJointLimit linearLimit_;
  SoftJointLimit lowAngularXLimit_;
  SoftJointLimit highAngularXLimit_;
  SoftJointLimit angularYLimit_;
  SoftJointLimit angularZLimit_;
  Quaternion targetRotation_;
  JointDrive slerpDrive_;
};

// Freezes the rigid bodies of its object's subtree once they have come to
// rest: every body asleep, or slower than maxSpeed (m/s) and turning slower
// than maxAngularSpeed (rad/s), with its centre of mass below maxHeight
// (world y), for settleSeconds of physics steps in a row.
// Then it removes itself and the bodies stay frozen where they lie
// (Rigidbody::SetFrozen): still seen, no longer simulated. Meant for what has
// left play for good, such as a character thrown off the bed.
class FreezeWhenSettled final : public Component {
 public:
  static void Describe(TypeBuilder<FreezeWhenSettled>& t);
  void PhysicsUpdate() override;

  float maxSpeed = 0.25f;
  float maxAngularSpeed = 1.5f;
  float settleSeconds = 0.5f;
  float maxHeight = kInfinity;

 private:
  float settledSeconds_ = 0;
  std::vector<Rigidbody*> bodies_;  // scratch of one step
};

}  // namespace duvetta

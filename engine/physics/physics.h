/*
 * Physics: the rigid-body world on Bullet 3 (single precision).
 *
 * A PhysicsWorld owns rigid bodies, colliders and joints and hands out small
 * handles for them (index plus generation); a handle reads as invalid once its
 * object is destroyed, and every call taking an invalid handle does nothing
 * (getters return defaults). Each object carries an opaque 64-bit user-data
 * field for the scene layer; the world never points at scene objects.
 *
 * Lifetimes: a body owns the colliders attached to it and the joints it carries
 * (destroying the body destroys them; joints whose connected body it was are
 * re-attached to the world where they are). A collider added without a body is
 * static. Nothing is created or destroyed behind the caller's back except a
 * joint breaking, which only disables it (it stays valid until destroyed).
 *
 * One step (Step): pending kinematic moves are applied, then exactly one Bullet
 * step of dt (no substeps, no interpolation), then joints are checked for
 * breaking and contacts are gathered. Inside the step, before the solver, the
 * world integrates forces and gravity itself, applies drag as v *= 1 / (1 +
 * drag * dt) (angular likewise; Bullet's own damping stays 0) and clamps each
 * body's angular speed to its maximum. No user code runs during a step; there
 * are no callbacks (the scene layer runs its per-step callbacks before Step
 * and dispatches the returned events after it). Contacts are buffered and
 * returned after the step, sorted by handle, so a run is reproducible; event
 * data (and the contact points it spans) is valid until the next Step, Clear
 * or destruction of the world.
 *
 * Determinism: the same calls in the same order give the same poses bit for
 * bit in the same binary (sorted broadphase pairs, no randomised solver order,
 * bodies kept in creation order, all bookkeeping ordered by handle).
 *
 * Units: metres, kilograms, seconds, radians per second for angular speeds,
 * degrees for joint angles. World space y up (left-handed, as everywhere).
 */
#pragma once

#include <compare>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace duvetta {

template <class T>
class TypeBuilder;  // engine/core/reflect.h: the records below are registered by the scene layer

// A handle: index plus generation; generation 0 is the null handle. Handles
// order by index, then generation.
template <class Tag>
struct PhysicsId {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr bool IsNull() const { return generation == 0; }
  constexpr explicit operator bool() const { return generation != 0; }
  constexpr auto operator<=>(const PhysicsId&) const = default;
};
using BodyId = PhysicsId<struct BodyIdTag>;
using ColliderId = PhysicsId<struct ColliderIdTag>;
using JointId = PhysicsId<struct JointIdTag>;

// Layers 0..31; a layer mask has bit n set for layer n.
inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xffffffffu;
inline constexpr uint32_t LayerBit(int layer) { return 1u << layer; }

// Tags are interned names; 0 is "Untagged".
using TagId = uint32_t;
inline constexpr TagId kUntagged = 0;

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct RigidPose {
  Vector3 position;
  Quaternion rotation;
};

// World axis-aligned box.
struct Aabb {
  Vector3 min, max;
  Vector3 Center() const { return (min + max) * 0.5f; }
  Vector3 Extents() const { return (max - min) * 0.5f; }
  // The point of the box nearest to p (p itself when inside).
  Vector3 ClosestPoint(Vector3 p) const;
};

enum class ForceMode : uint8_t {
  Force,           // newtons, applied over the next step (mass matters)
  Acceleration,    // m/s^2 over the next step (mass ignored)
  Impulse,         // N*s, at the next step (mass matters)
  VelocityChange,  // m/s, at the next step (mass ignored)
};

enum class QueryTriggers : uint8_t { Ignore, Collide };

enum class ColliderShape : uint8_t { Box, Sphere, Capsule };

// How two colliders' friction or bounciness combine; of two different modes
// the later in this list wins (Average < Minimum < Multiply < Maximum).
enum class MaterialCombine : uint8_t { Average, Minimum, Multiply, Maximum };
// The value a contact uses for two colliders' values a and b under their modes.
float CombineMaterial(float a, float b, MaterialCombine modeA, MaterialCombine modeB);

// Bullet has one friction coefficient per contact; it serves as both the
// static and the dynamic friction.
struct PhysicMaterial {
  static void Describe(TypeBuilder<PhysicMaterial>& t);
  float friction = 0.6f;
  float bounciness = 0.0f;  // 0..1
  MaterialCombine frictionCombine = MaterialCombine::Average;
  MaterialCombine bounceCombine = MaterialCombine::Average;
};

struct BodyDesc {
  RigidPose pose;  // the body's pivot (its object's transform), not its centre of mass
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  float maxAngularVelocity = 7.0f;  // rad/s
  float sleepThreshold = 0.005f;    // mass-normalised kinetic energy, J/kg
  int solverIterations = 6;
  int solverVelocityIterations = 1;
  uint64_t userData = 0;
};

// A collider's geometry in its own frame. The object's scale is baked into the
// dimensions (never Bullet's local scaling): a box takes |scale| per axis, a
// sphere's radius the largest |scale| component, a capsule's radius the larger
// of the two cross-axis components and its height the axis component (never
// less than twice the radius). The centre offset is scaled component-wise.
struct ColliderGeometry {
  ColliderShape shape = ColliderShape::Box;
  Vector3 center;            // offset in the collider's frame, before scaling
  Vector3 size{1, 1, 1};     // box: full edge lengths
  float radius = 0.5f;       // sphere, capsule
  float height = 2.0f;       // capsule: end to end, caps included
  Axis direction = Axis::Y;  // capsule axis
  Vector3 scale{1, 1, 1};    // the object's scale
};

struct ColliderDesc {
  ColliderGeometry geometry;
  // The collider's frame: relative to its body's pivot, or in world space for
  // a static collider (no body).
  RigidPose pose;
  bool isTrigger = false;
  bool enabled = true;
  int layer = 0;
  TagId tag = kUntagged;
  PhysicMaterial material;
  uint64_t userData = 0;
};

enum class JointMotion : uint8_t { Locked, Limited, Free };

// A joint limit: distance in metres for the linear limit, degrees for angles.
// The linear limit is active once the anchors are farther apart than
// limit - contactDistance (or would pass the limit within the step); a limit of
// (about) 0 with Limited motion locks the axes.
struct SoftJointLimit {
  static void Describe(TypeBuilder<SoftJointLimit>& t);
  float limit = 0.0f;
  float bounciness = 0.0f;       // 0..1: share of the approach speed sent back
  float contactDistance = 0.0f;  // linear limit only
};

// The slerp drive turns the joint towards its target rotation with a spring
// (N*m/rad) and a damper (N*m*s/rad), its torque capped at maximumForce (N*m).
// It is integrated implicitly, so any stiffness is stable; it is not built on
// Bullet's 6-DOF springs, which silently cap stiffness at about m / (16 dt^2)
// (156 times the effective inertia at dt = 0.02 s). What it can reach: the
// target itself when nothing else acts; against a steady load torque L the
// joint settles L / spring short of it, and it cannot hold any load above
// maximumForce. Spring and damper both 0 switch the drive off.
struct JointDrive {
  static void Describe(TypeBuilder<JointDrive>& t);
  float spring = 0.0f;
  float damper = 0.0f;
  float maximumForce = std::numeric_limits<float>::max();
};

// A configurable joint between `body` and `connectedBody` (null: the world).
// The joint frame on `body` has x = axis, y = secondaryAxis made orthogonal to
// it, z = x cross y. Angles are those of `body`'s joint frame relative to the
// connected frame as they were when the joint was set up. The drive turns the
// joint towards the inverse of targetRotation (in joint space), as the game's
// engine does. Angular limits are Euler angles (x, then y, then z); the y angle
// must stay within +-90 degrees; a joint that would pass an angular limit
// within a step stops dead, up to one step's turn short of it (Bullet's 6-DOF
// limits). There is no projection.
struct ConfigurableJointDesc {
  BodyId body;
  BodyId connectedBody;
  Vector3 anchor;                            // in body's pivot frame
  Vector3 connectedAnchor;                   // in connectedBody's pivot frame, or world; ignored when auto
  bool autoConfigureConnectedAnchor = true;  // connectedAnchor := where anchor is now
  Vector3 axis{1, 0, 0};
  Vector3 secondaryAxis{0, 1, 0};
  bool configuredInWorldSpace = false;  // axes given in world space (taken into body's frame at set-up)
  JointMotion xMotion = JointMotion::Free;
  JointMotion yMotion = JointMotion::Free;
  JointMotion zMotion = JointMotion::Free;
  JointMotion angularXMotion = JointMotion::Free;
  JointMotion angularYMotion = JointMotion::Free;
  JointMotion angularZMotion = JointMotion::Free;
  // One spherical limit over the Limited linear axes: distance between the
  // anchors measured in those axes.
  SoftJointLimit linearLimit;
  SoftJointLimit lowAngularXLimit;   // degrees, <= highAngularXLimit
  SoftJointLimit highAngularXLimit;  // degrees
  SoftJointLimit angularYLimit;      // degrees, symmetric
  SoftJointLimit angularZLimit;      // degrees, symmetric
  Quaternion targetRotation;
  JointDrive slerpDrive;
  float breakForce = kInfinity;   // N
  float breakTorque = kInfinity;  // N*m
  bool enableCollision = false;   // false: the two bodies ignore each other
  uint64_t userData = 0;
};

// Holds `body` where it is relative to `connectedBody` (or the world).
struct FixedJointDesc {
  BodyId body;
  BodyId connectedBody;
  float breakForce = kInfinity;
  float breakTorque = kInfinity;
  bool enableCollision = false;
  uint64_t userData = 0;
};

struct RayHit {
  Vector3 point;
  Vector3 normal;  // unit, world
  float distance = 0.0f;
  ColliderId collider;
  BodyId body;  // null for a static collider
};

enum class ContactPhase : uint8_t { Enter, Stay, Exit };

// One contact point of a colliding pair. The normal points from collider B
// towards collider A; separation is negative when they overlap; impulse is the
// normal impulse the solver applied at this point during the step (N*s).
struct ContactPoint {
  Vector3 point;
  Vector3 normal;
  float separation = 0.0f;
  float impulse = 0.0f;
};

// Colliders are ordered: colliderA < colliderB. impulse is the total normal
// impulse on A in the step, summed over the pair's points (each point's
// impulse times its normal); relativeVelocity is A's centre-of-mass velocity
// minus B's before the solver ran. Exit events carry no points.
struct CollisionEvent {
  ContactPhase phase = ContactPhase::Enter;
  ColliderId colliderA, colliderB;
  BodyId bodyA, bodyB;
  Vector3 impulse;
  Vector3 relativeVelocity;
  std::span<const ContactPoint> points;
};

// A pair where at least one collider is a trigger; colliderA < colliderB.
struct TriggerEvent {
  ContactPhase phase = ContactPhase::Enter;
  ColliderId colliderA, colliderB;
  BodyId bodyA, bodyB;
};

struct JointBreakEvent {
  JointId joint;
  float force = 0.0f;   // N, the constraint force that broke it
  float torque = 0.0f;  // N*m about the anchor
};

struct StepEvents {
  std::span<const TriggerEvent> triggers;
  std::span<const CollisionEvent> collisions;
  std::span<const JointBreakEvent> jointBreaks;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  // Reports (as a warning line) what is still alive, then frees everything.
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // ---- World ---------------------------------------------------------------

  // Default (0, -9.81, 0) m/s^2.
  void SetGravity(Vector3 gravity);
  Vector3 GetGravity() const;

  // Whether colliders on the two layers (0..31) collide, touch triggers and
  // produce contacts; symmetric; all pairs collide by default.
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool GetLayerCollision(int layerA, int layerB) const;

  // Returns the tag of that name, adding it when new ("Untagged" is 0).
  TagId FindOrAddTag(std::string_view name);
  // The name of a tag; empty for an unknown id.
  std::string_view TagName(TagId tag) const;

  // Solver iterations for contacts (default 10). A joint is iterated
  // max(iterations + velocity iterations) of its two bodies, at least this.
  void SetSolverIterations(int iterations);
  int GetSolverIterations() const;

  // One step of dt seconds (dt <= 0 does nothing). Returns this step's events.
  // Contacts: a collision pair touches when a point is within 0.01 m or the
  // solver pushed it; a trigger pair when a point overlaps (separation <= 0).
  // Pairs of static colliders, kinematic-static and kinematic-kinematic
  // collision pairs give no events; a trigger pair needs at least one collider
  // on a body. While neither side of a pair is awake its state is kept
  // without Stay events. Removing or disabling a collider drops its pairs
  // without Exit events.
  StepEvents Step(float dt);
  // The events of the last step (same data Step returned).
  StepEvents Events() const;

  // Destroys every body, collider and joint without reporting them.
  void Clear();

  int BodyCount() const;
  int ColliderCount() const;
  int JointCount() const;

  // What the last step cost, for benchmarks: the bodies Bullet integrated
  // (awake, not kinematic), the pairs the narrowphase tested and, of those
  // tests, the ones that needed the penetration-depth solver (EPA).
  struct StepCost {
    int awakeBodies = 0;
    int pairTests = 0;
    int depthTests = 0;
  };
  StepCost LastStepCost() const;
  // Every live body, in handle order (which a reproduced run reproduces).
  std::vector<BodyId> Bodies() const;
  // A 64-bit hash of the bit patterns of the body's simulated state: the centre of mass's
  // position and rotation matrix, linear and angular velocity. 0 for an invalid handle.
  uint64_t StateHash(BodyId body) const;

  // ---- Bodies --------------------------------------------------------------

  // Creates a body at desc.pose. Its centre of mass and inertia follow its
  // colliders (uniform density), until SetCenterOfMass.
  BodyId CreateBody(const BodyDesc& desc);
  // Destroys the body, its colliders and its joints.
  void DestroyBody(BodyId body);
  bool IsValid(BodyId body) const;

  // The pivot pose. SetPose teleports (velocity kept, the body woken).
  RigidPose GetPose(BodyId body) const;
  void SetPose(BodyId body, const RigidPose& pose);
  // Kinematic bodies: move to the pivot position/rotation during the next step,
  // pushing dynamic bodies on the way. Dynamic bodies: teleport at the next step.
  void MovePosition(BodyId body, Vector3 position);
  void MoveRotation(BodyId body, Quaternion rotation);

  // Linear velocity of the centre of mass, m/s. A non-zero set wakes the body.
  Vector3 GetVelocity(BodyId body) const;
  void SetVelocity(BodyId body, Vector3 velocity);
  // World angular velocity, rad/s. A non-zero set wakes the body.
  Vector3 GetAngularVelocity(BodyId body) const;
  void SetAngularVelocity(BodyId body, Vector3 angularVelocity);
  // Velocity of a world point moving with the body, m/s.
  Vector3 GetPointVelocity(BodyId body, Vector3 worldPoint) const;

  // kg, > 0; inertia scales with it.
  float GetMass(BodyId body) const;
  void SetMass(BodyId body, float mass);
  // Drag, 1/s, >= 0: v *= 1 / (1 + drag * dt) each step.
  float GetDrag(BodyId body) const;
  void SetDrag(BodyId body, float drag);
  float GetAngularDrag(BodyId body) const;
  void SetAngularDrag(BodyId body, float angularDrag);
  bool GetUseGravity(BodyId body) const;
  void SetUseGravity(BodyId body, bool useGravity);
  // A kinematic body is moved only by SetPose/MovePosition; it never sleeps.
  bool IsKinematic(BodyId body) const;
  void SetKinematic(BodyId body, bool kinematic);
  // rad/s, applied by the world each step (Bullet turns a body by at most
  // pi/4 per step on top of this).
  float GetMaxAngularVelocity(BodyId body) const;
  void SetMaxAngularVelocity(BodyId body, float maxAngularVelocity);
  // Mass-normalised kinetic energy (J/kg) below which the body may sleep, after
  // 2 s (Bullet's deactivation time). Bullet tests speeds instead, linear and
  // angular separately: linear threshold sqrt(2 E), angular threshold
  // sqrt(2 E m / I) with I the largest principal inertia, so each speed
  // alone below its threshold carries at most E.
  float GetSleepThreshold(BodyId body) const;
  void SetSleepThreshold(BodyId body, float threshold);
  // Iteration counts (>= 1 and >= 0); see SetSolverIterations for their use.
  int GetSolverIterations(BodyId body) const;
  void SetSolverIterations(BodyId body, int iterations);
  int GetSolverVelocityIterations(BodyId body) const;
  void SetSolverVelocityIterations(BodyId body, int iterations);
  // Centre of mass in the pivot frame. Setting it fixes it there (inertia stays
  // that of the colliders); ResetCenterOfMass returns to the automatic one.
  Vector3 GetCenterOfMass(BodyId body) const;
  void SetCenterOfMass(BodyId body, Vector3 localCenter);
  void ResetCenterOfMass(BodyId body);
  Vector3 GetWorldCenterOfMass(BodyId body) const;
  // Principal moments of inertia, kg*m^2.
  Vector3 GetInertiaTensor(BodyId body) const;
  uint64_t GetUserData(BodyId body) const;
  void SetUserData(BodyId body, uint64_t userData);
  // Attached colliders in the order they were added (valid until a change).
  std::span<const ColliderId> GetColliders(BodyId body) const;

  // Forces act on the centre of mass. Each call with a non-zero amount wakes
  // the body; kinematic bodies ignore them.
  void AddForce(BodyId body, Vector3 force, ForceMode mode = ForceMode::Force);
  // force given in the body's own axes.
  void AddRelativeForce(BodyId body, Vector3 force, ForceMode mode = ForceMode::Force);
  // Force at a world point: the force plus the torque about the centre of mass.
  void AddForceAtPosition(BodyId body, Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  // Torque in world axes (N*m; Acceleration and VelocityChange ignore inertia).
  void AddTorque(BodyId body, Vector3 torque, ForceMode mode = ForceMode::Force);
  // Torque in the body's own axes.
  void AddRelativeTorque(BodyId body, Vector3 torque, ForceMode mode = ForceMode::Force);

  // Puts the body to sleep at once with zero velocity; a contact with an awake
  // body or any force wakes it.
  void Sleep(BodyId body);
  void WakeUp(BodyId body);
  bool IsSleeping(BodyId body) const;

  // A frozen body stays where it is as a static obstacle, at no cost to the
  // step: not integrated, its colliders tested against moving bodies only (not
  // against static colliders or other frozen bodies), deaf to forces, velocity
  // changes, sleep and wake-up; a teleport still moves it. Its pairs are
  // dropped without Exit events. Thawing makes it dynamic again, at rest and
  // awake. Kinematic bodies cannot be frozen.
  void SetFrozen(BodyId body, bool frozen);
  bool IsFrozen(BodyId body) const;

  // ---- Colliders -----------------------------------------------------------

  // Adds a collider to body, or a static one when body is null.
  ColliderId AddCollider(BodyId body, const ColliderDesc& desc);
  void RemoveCollider(ColliderId collider);
  bool IsValid(ColliderId collider) const;

  // The collider's settings as they are now.
  const ColliderDesc* GetColliderDesc(ColliderId collider) const;
  BodyId GetColliderBody(ColliderId collider) const;
  void SetColliderGeometry(ColliderId collider, const ColliderGeometry& geometry);
  // Relative to the body's pivot, or world for a static collider.
  void SetColliderPose(ColliderId collider, const RigidPose& pose);
  void SetColliderEnabled(ColliderId collider, bool enabled);
  void SetColliderTrigger(ColliderId collider, bool isTrigger);
  void SetColliderLayer(ColliderId collider, int layer);
  void SetColliderTag(ColliderId collider, TagId tag);
  void SetColliderMaterial(ColliderId collider, const PhysicMaterial& material);
  void SetColliderUserData(ColliderId collider, uint64_t userData);
  bool ColliderHasTag(ColliderId collider, std::string_view tagName) const;

  // World pose of the collider's frame (its centre offset not included).
  RigidPose GetColliderWorldPose(ColliderId collider) const;
  // World axis-aligned bounds of the collider's shape (exact, no margins).
  Aabb GetColliderBounds(ColliderId collider) const;
  // The point of the collider's bounds nearest to point.
  Vector3 ClosestPointOnBounds(ColliderId collider, Vector3 point) const;

  // ---- Joints --------------------------------------------------------------

  // Null on a bad description (invalid body, body == connectedBody).
  JointId CreateConfigurableJoint(const ConfigurableJointDesc& desc);
  JointId CreateFixedJoint(const FixedJointDesc& desc);
  void DestroyJoint(JointId joint);
  bool IsValid(JointId joint) const;

  // The configurable joint's settings (null for a fixed joint).
  const ConfigurableJointDesc* GetConfigurableJoint(JointId joint) const;
  // Replaces all settings; the rest orientation is taken again from the
  // current poses when the bodies or axes change.
  void SetConfigurableJoint(JointId joint, const ConfigurableJointDesc& desc);
  // These take effect in the next step.
  void SetJointLinearLimit(JointId joint, const SoftJointLimit& limit);
  void SetJointTargetRotation(JointId joint, Quaternion targetRotation);
  void SetJointSlerpDrive(JointId joint, const JointDrive& drive);
  // Moves the anchors (body's pivot frame; connected body's pivot frame or
  // world). An automatically configured connected anchor is taken again from
  // where the anchor is now, so the bodies' current placement becomes the
  // joint's rest position; the rest rotation stays as it was. Fixed joints
  // have no anchors.
  void SetJointAnchors(JointId joint, Vector3 anchor, Vector3 connectedAnchor);
  // Re-attaches the joint (null: the world), keeping the current relative pose
  // as its rest pose.
  void SetJointConnectedBody(JointId joint, BodyId connectedBody);
  void SetJointBreakForce(JointId joint, float breakForce);
  void SetJointBreakTorque(JointId joint, float breakTorque);
  BodyId GetJointBody(JointId joint) const;
  BodyId GetJointConnectedBody(JointId joint) const;
  bool IsJointBroken(JointId joint) const;
  // Force (N) and torque about the anchor (N*m) the joint applied to its body
  // in the last step.
  Vector3 GetJointForce(JointId joint) const;
  Vector3 GetJointTorque(JointId joint) const;
  uint64_t GetJointUserData(JointId joint) const;
  void SetJointUserData(JointId joint, uint64_t userData);

  // ---- Queries -------------------------------------------------------------

  // The nearest hit along origin + t * direction, 0 <= t <= maxDistance (capped
  // at 1e5), against colliders on the mask's layers; a ray starting inside a
  // collider does not hit it. direction need not be unit length (zero: no hit).
  std::optional<RayHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  // Every hit, nearest first (ties by collider handle).
  std::vector<RayHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                 uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  // Colliders overlapping the sphere or box (touching counts), ordered by handle.
  std::vector<ColliderId> OverlapSphere(Vector3 center, float radius, uint32_t layerMask = kAllLayers,
                                        QueryTriggers triggers = QueryTriggers::Ignore);
  std::vector<ColliderId> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation = {},
                                     uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace duvetta

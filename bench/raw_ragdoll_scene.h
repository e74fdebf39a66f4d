// The benchmarks' reference: the ragdoll scene of ragdoll_scene.h built
// directly on Bullet, with the same shapes, masses, poses, joint frames,
// limits, solver settings and pushes. It lacks what the engine adds on top
// (its own force, drag and angular-clamp integration, the spherical bed limit
// and slerp drive rows, contact gathering): Bullet's 6-DOF springs stand in
// for the drive and a box limit for the spherical one.
#pragma once

#include <benchmark/benchmark.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "tests/engine/physics/ragdoll_scene.h"

namespace duvetta::physics_test {

inline constexpr int kRagdolls = 5;
inline constexpr int kSteps = 1000;
// 1,000 steps of 0.02 s make 20 simulated seconds per iteration.
inline constexpr float kStepSeconds = 0.02f;

// The same pushes in both runs: every 10 steps a kick to one ragdoll body.
inline bool PushAt(int step, int bodies, int& body, btVector3& kick) {
  // On a false return body and kick are left untouched.
  if (step % 10 != 0) return false;
  // With 55 bodies the pushes go to 0, 7, 14 and so on; step 80 gives 56 % 55 = 1. Since 7 and 55
  // share no factor, 55 pushes in a row hit 55 different bodies.
  body = (step / 10 * 7) % bodies;
  // The sideways part alternates: +2 at steps 0, 20, 40 and -2 at steps 10, 30, 50.
  kick = btVector3(step % 20 == 0 ? 2.0f : -2.0f, 5, 1);
  return true;
}

// The same scene built directly on Bullet.
class RawScene {
 public:
  // Adds the floor, the bed and then the ragdolls part by part. A part's parent must stand before
  // it in the list, because the joint looks the parent up among the bodies already made.
  explicit RawScene(int ragdolls) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    world_.getSolverInfo().m_numIterations = 10;
    // Contacts closing slower than this do not bounce.
    world_.getSolverInfo().m_restitutionVelocityThreshold = 2;
    // Sorts the overlapping pairs, so contacts are handled in a repeatable order.
    world_.getDispatchInfo().m_deterministicOverlappingPairs = true;
    using L = RagdollSceneLayout;
    // Half extents: the floor is 1 thick and centred at -0.5, which puts its top at y = 0. Mass 0
    // makes it static.
    AddBody(Box({20, 0.5f, 20}), 0, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)), false);
    btRigidBody* bed =
        AddBody(Box({L::kBedSize.x / 2, L::kBedSize.y / 2, L::kBedSize.z / 2}), 0,
                btTransform(btQuaternion::getIdentity(), btVector3(0, L::kBedTop - L::kBedSize.y / 2, 0)), true);
    const std::vector<RagdollPart> parts = RagdollParts();
    for (int r = 0; r < ragdolls; ++r) {
      const Vector3 origin = L::Origin(r, ragdolls);
      std::vector<btRigidBody*> ids;
      std::vector<btVector3> pivots;
      for (int i = 0; i < static_cast<int>(parts.size()); ++i) {
        const ColliderGeometry& g = parts[i].shape;
        const Vector3 pivot = L::Pivot(parts, i, origin);
        const btVector3 center(g.center.x, g.center.y, g.center.z);
        btCollisionShape* shape = nullptr;
        if (g.shape == ColliderShape::Box) shape = Box(g.size * 0.5f);
        if (g.shape == ColliderShape::Sphere) shape = Keep(std::make_unique<btSphereShape>(g.radius));
        if (g.shape == ColliderShape::Capsule) {
          // Bullet measures a capsule between the centres of its end caps, while the geometry's
          // height includes them: height 0.5 with radius 0.1 leaves 0.3.
          const float cylinder = g.height - 2 * g.radius;
          if (g.direction == Axis::X)
            shape = Keep(std::make_unique<btCapsuleShapeX>(g.radius, cylinder));
          else
            shape = Keep(std::make_unique<btCapsuleShapeZ>(g.radius, cylinder));
        }
        // Bullet takes a body's origin as its centre of mass, so the body sits at the collider's
        // centre and not at the pivot.
        btRigidBody* body =
            AddBody(shape, parts[i].mass,
                    btTransform(btQuaternion::getIdentity(), btVector3(pivot.x, pivot.y, pivot.z) + center), false);
        body->setSleepingThresholds(0.1f, 0.5f);
        ids.push_back(body);
        pivots.push_back(btVector3(pivot.x, pivot.y, pivot.z));
        ragdoll_.push_back(body);

        // Frames at the child's pivot, in each body's centre-of-mass frame.
        const btTransform inChild(btQuaternion::getIdentity(), -center);
        btRigidBody* parent = parts[i].parent < 0 ? bed : ids[parts[i].parent];
        // The same world point as inChild, seen from the parent. Both frames meet at the pivot in
        // the starting pose, so the joint begins without error to correct.
        const btTransform inParent =
            parent->getCenterOfMassTransform().inverse() * btTransform(btQuaternion::getIdentity(), pivots.back());
        auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(*parent, *body, inParent, inChild, RO_XYZ);
        // Axes 0 to 2 are linear and 3 to 5 angular; each corrects 0.8 of its limit error per
        // step.
        for (int axis = 0; axis < 6; ++axis) joint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
        if (parts[i].parent < 0) {
          for (int axis = 0; axis < 3; ++axis) joint->setLimit(axis, -L::kBedJointLimit, L::kBedJointLimit);
          // A lower limit above the upper one leaves the axis free, so the root part can turn any
          // way on the bed.
          for (int axis = 3; axis < 6; ++axis) joint->setLimit(axis, 1, -1);
        } else {
          // Equal limits lock the axis, holding the two pivots together.
          for (int axis = 0; axis < 3; ++axis) joint->setLimit(axis, 0, 0);
          const float rad = 3.14159265f / 180;
          joint->setLimit(3, -30 * rad, 60 * rad);
          joint->setLimit(4, -30 * rad, 30 * rad);
          joint->setLimit(5, -30 * rad, 30 * rad);
          for (int axis = 3; axis < 6; ++axis) {
            joint->enableSpring(axis, true);
            joint->setStiffness(axis, L::kDriveSpring);
            joint->setDamping(axis, L::kDriveDamper);
            // Angle 0 is the pose the ragdoll was built in, so the springs pull back towards it.
            joint->setEquilibriumPoint(axis, 0);
          }
        }
        // Twice the world's 10 iterations, for the joints only.
        joint->setOverrideNumSolverIterations(20);
        // true turns off collision between the two jointed bodies, whose shapes may overlap at the
        // pivot.
        world_.addConstraint(joint.get(), true);
        constraints_.push_back(std::move(joint));
      }
    }
  }

  // The world is declared before the owning vectors and so outlives their contents. Everything has
  // to be detached here, constraints before the bodies they refer to, or the world would be left
  // with dangling pointers.
  ~RawScene() {
    for (auto& c : constraints_) world_.removeConstraint(c.get());
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
  }

  void Step(int step) {
    int body;
    btVector3 kick;
    if (PushAt(step, static_cast<int>(ragdoll_.size()), body, kick)) {
      // Setting a velocity does not wake a sleeping body, so it is activated first.
      ragdoll_[body]->activate(true);
      ragdoll_[body]->setLinearVelocity(ragdoll_[body]->getLinearVelocity() + kick);
    }
    // Zero substeps makes Bullet take exactly one step of the given length, with no time carried
    // over to the next call.
    world_.stepSimulation(kStepSeconds, 0, kStepSeconds);
  }

 private:
  // Bodies only borrow their shape, so it is owned here. The returned pointer stays valid when the
  // vector grows, as only the unique_ptr moves.
  btCollisionShape* Keep(std::unique_ptr<btCollisionShape> shape) {
    shapes_.push_back(std::move(shape));
    return shapes_.back().get();
  }
  btCollisionShape* Box(Vector3 half) {
    auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // Keeps the collision margin small on thin boxes: a smallest half extent of 0.06 gives 0.012,
    // while from 0.2 upwards it is 0.04.
    box->setMargin(std::fmin(0.04f, 0.2f * std::fmin(half.x, std::fmin(half.y, half.z))));
    return Keep(std::move(box));
  }
  btRigidBody* AddBody(btCollisionShape* shape, float mass, const btTransform& transform, bool kinematic) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    // Without a motion state the starting pose comes from here.
    info.m_startWorldTransform = transform;
    info.m_friction = 0.6f;
    auto body = std::make_unique<btRigidBody>(info);
    if (kinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setActivationState(DISABLE_DEACTIVATION);
    }
    world_.addRigidBody(body.get());
    bodies_.push_back(std::move(body));
    return bodies_.back().get();
  }

  // The dispatcher and the world keep pointers to the members above them, so this order must stay:
  // built first, destroyed last.
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints_;
  // Borrowed pointers to the ragdoll bodies alone, so a push cannot pick the floor or the bed.
  std::vector<btRigidBody*> ragdoll_;
};

struct StepFigures {
  double microsecondsPerStep = 0;
  double allocationsPerStep = 0;
};

inline double SecondsSince(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs `timed` as one manual-time benchmark iteration and returns its seconds.
template <class Fn>
double TimeIteration(benchmark::State& state, Fn&& timed) {
  const auto start = std::chrono::steady_clock::now();
  timed();
  const double elapsed = SecondsSince(start);
  state.SetIterationTime(elapsed);
  return elapsed;
}

// Builds the raw scene and steps it kSteps times per benchmark iteration
// (manual time: the stepping only).
inline StepFigures RunRawBullet(benchmark::State& state) {
  double seconds = 0;
  long long allocations = 0;
  for (auto _ : state) {
    // Built before the timed call and destroyed after it, so neither cost is measured.
    auto scene = std::make_unique<RawScene>(kRagdolls);
    seconds += TimeIteration(state, [&] {
      const long long allocationsBefore = AllocationCount();
      for (int step = 0; step < kSteps; ++step) scene->Step(step);
      allocations += AllocationCount() - allocationsBefore;
    });
  }
  const double steps = static_cast<double>(state.iterations()) * kSteps;
  return {seconds / steps * 1e6, allocations / steps};
}

}  // namespace duvetta::physics_test

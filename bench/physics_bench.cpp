// A level's worth of bodies (5 ragdolls of 11 bodies with their joints, the
// bed they are tied to, the floor) stepped 1,000 times at 0.02 s: the engine's
// PhysicsWorld::Step next to raw Bullet stepping the same bodies. The raw
// reference has the same shapes, masses, poses, joint frames, limits, solver
// settings and pushes; it lacks what the engine adds on top (its own force,
// drag and angular-clamp integration, the spherical bed limit and slerp drive
// rows, contact gathering): Bullet's 6-DOF springs stand in for the drive and
// a box limit for the spherical one.
#include <benchmark/benchmark.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/physics/physics.h"
#include "tests/engine/physics/ragdoll_scene.h"

namespace {

using namespace duvetta;
using namespace duvetta::physics_test;

constexpr int kRagdolls = 5;
constexpr int kSteps = 1000;
constexpr float kDt = 0.02f;

// The same pushes in both runs: every 10 steps a kick to one ragdoll body.
bool PushAt(int step, int bodies, int& body, btVector3& kick) {
  if (step % 10 != 0) return false;
  body = (step / 10 * 7) % bodies;
  kick = btVector3(step % 20 == 0 ? 2.0f : -2.0f, 5, 1);
  return true;
}

struct Result {
  double microsecondsPerStep = 0;
  double allocationsPerStep = 0;
};
Result g_engine, g_raw;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_EngineLevelStep(benchmark::State& state) {
  double seconds = 0;
  long long allocations = 0;
  for (auto _ : state) {
    auto world = std::make_unique<PhysicsWorld>();
    const RagdollScene scene = BuildRagdollScene(*world, kRagdolls);
    const int count = static_cast<int>(scene.bodies.size());
    const auto start = std::chrono::steady_clock::now();
    const long long allocationsBefore = AllocationCount();
    for (int step = 0; step < kSteps; ++step) {
      int body;
      btVector3 kick;
      if (PushAt(step, count, body, kick))
        world->AddForce(scene.bodies[body], {kick.x(), kick.y(), kick.z()}, ForceMode::VelocityChange);
      benchmark::DoNotOptimize(world->Step(kDt).collisions.size());
    }
    allocations += AllocationCount() - allocationsBefore;
    const double elapsed = Seconds(start);
    seconds += elapsed;
    state.SetIterationTime(elapsed);
    world->Clear();
  }
  const double steps = static_cast<double>(state.iterations()) * kSteps;
  g_engine = {seconds / steps * 1e6, allocations / steps};
  state.counters["us_per_step"] = g_engine.microsecondsPerStep;
  state.counters["allocs_per_step"] = g_engine.allocationsPerStep;
}

// The same scene built directly on Bullet.
class RawScene {
 public:
  RawScene() {
    world_.setGravity(btVector3(0, -9.81f, 0));
    world_.getSolverInfo().m_numIterations = 10;
    world_.getSolverInfo().m_restitutionVelocityThreshold = 2;
    world_.getDispatchInfo().m_deterministicOverlappingPairs = true;
    using L = RagdollSceneLayout;
    AddBody(Box({20, 0.5f, 20}), 0, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)), false);
    btRigidBody* bed = AddBody(Box({L::kBedSize.x / 2, L::kBedSize.y / 2, L::kBedSize.z / 2}), 0,
                               btTransform(btQuaternion::getIdentity(), btVector3(0, L::kBedTop - L::kBedSize.y / 2, 0)),
                               true);
    const std::vector<RagdollPart> parts = RagdollParts();
    for (int r = 0; r < kRagdolls; ++r) {
      const Vector3 origin = L::Origin(r, kRagdolls);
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
          const float cylinder = g.height - 2 * g.radius;
          if (g.direction == Axis::X) shape = Keep(std::make_unique<btCapsuleShapeX>(g.radius, cylinder));
          else shape = Keep(std::make_unique<btCapsuleShapeZ>(g.radius, cylinder));
        }
        btRigidBody* body = AddBody(shape, parts[i].mass,
                                    btTransform(btQuaternion::getIdentity(), btVector3(pivot.x, pivot.y, pivot.z) + center),
                                    false);
        body->setSleepingThresholds(0.1f, 0.5f);
        ids.push_back(body);
        pivots.push_back(btVector3(pivot.x, pivot.y, pivot.z));
        ragdoll_.push_back(body);

        // Frames at the child's pivot, in each body's centre-of-mass frame.
        const btTransform inChild(btQuaternion::getIdentity(), -center);
        btRigidBody* parent = parts[i].parent < 0 ? bed : ids[parts[i].parent];
        const btTransform inParent = parent->getCenterOfMassTransform().inverse() *
                                     btTransform(btQuaternion::getIdentity(), pivots.back());
        auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(*parent, *body, inParent, inChild, RO_XYZ);
        for (int axis = 0; axis < 6; ++axis) joint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
        if (parts[i].parent < 0) {
          for (int axis = 0; axis < 3; ++axis) joint->setLimit(axis, -L::kBedJointLimit, L::kBedJointLimit);
          for (int axis = 3; axis < 6; ++axis) joint->setLimit(axis, 1, -1);
        } else {
          for (int axis = 0; axis < 3; ++axis) joint->setLimit(axis, 0, 0);
          const float rad = 3.14159265f / 180;
          joint->setLimit(3, -30 * rad, 60 * rad);
          joint->setLimit(4, -30 * rad, 30 * rad);
          joint->setLimit(5, -30 * rad, 30 * rad);
          for (int axis = 3; axis < 6; ++axis) {
            joint->enableSpring(axis, true);
            joint->setStiffness(axis, L::kDriveSpring);
            joint->setDamping(axis, L::kDriveDamper);
            joint->setEquilibriumPoint(axis, 0);
          }
        }
        joint->setOverrideNumSolverIterations(20);
        world_.addConstraint(joint.get(), true);
        constraints_.push_back(std::move(joint));
      }
    }
  }

  ~RawScene() {
    for (auto& c : constraints_) world_.removeConstraint(c.get());
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
  }

  void Step(int step) {
    int body;
    btVector3 kick;
    if (PushAt(step, static_cast<int>(ragdoll_.size()), body, kick)) {
      ragdoll_[body]->activate(true);
      ragdoll_[body]->setLinearVelocity(ragdoll_[body]->getLinearVelocity() + kick);
    }
    world_.stepSimulation(kDt, 0, kDt);
  }

 private:
  btCollisionShape* Keep(std::unique_ptr<btCollisionShape> shape) {
    shapes_.push_back(std::move(shape));
    return shapes_.back().get();
  }
  btCollisionShape* Box(Vector3 half) {
    auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    box->setMargin(std::fmin(0.04f, 0.2f * std::fmin(half.x, std::fmin(half.y, half.z))));
    return Keep(std::move(box));
  }
  btRigidBody* AddBody(btCollisionShape* shape, float mass, const btTransform& transform, bool kinematic) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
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

  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints_;
  std::vector<btRigidBody*> ragdoll_;
};

void BM_RawBulletLevelStep(benchmark::State& state) {
  double seconds = 0;
  long long allocations = 0;
  for (auto _ : state) {
    auto scene = std::make_unique<RawScene>();
    const auto start = std::chrono::steady_clock::now();
    const long long allocationsBefore = AllocationCount();
    for (int step = 0; step < kSteps; ++step) scene->Step(step);
    allocations += AllocationCount() - allocationsBefore;
    const double elapsed = Seconds(start);
    seconds += elapsed;
    state.SetIterationTime(elapsed);
  }
  const double steps = static_cast<double>(state.iterations()) * kSteps;
  g_raw = {seconds / steps * 1e6, allocations / steps};
  state.counters["us_per_step"] = g_raw.microsecondsPerStep;
}

BENCHMARK(BM_EngineLevelStep)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawBulletLevelStep)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_engine.microsecondsPerStep > 0 && g_raw.microsecondsPerStep > 0) {
    std::printf("\nlevel step (55 ragdoll bodies, 55 joints, bed, floor), %d steps:\n", kSteps);
    std::printf("  engine PhysicsWorld::Step   %8.1f us/step  (%.2f engine allocations/step)\n",
                g_engine.microsecondsPerStep, g_engine.allocationsPerStep);
    std::printf("  raw Bullet, same bodies     %8.1f us/step  (reference)\n", g_raw.microsecondsPerStep);
    std::printf("  engine / raw                %8.2f\n", g_engine.microsecondsPerStep / g_raw.microsecondsPerStep);
  }
  return 0;
}

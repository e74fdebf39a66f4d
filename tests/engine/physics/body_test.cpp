/*
 * Checks the motion of bodies in a PhysicsWorld against values worked out by hand, with small
 * tolerances for float rounding and for the error of stepping. The usual path is to create a body,
 * set velocities or queue forces, step by kDt and read the state back; forces act only in the next
 * step, so the order matters. Loops that run several cases in the fixture's one world destroy
 * their body at the end of each pass, so that cases do not touch one another. Later tests cover
 * sleep, kinematic and frozen bodies, stale handles and the report at shutdown.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_test_util.h"

namespace duvetta {
namespace {

using namespace physics_test;

class BodyTest : public ::testing::Test {
 protected:
  // A world destroyed with live bodies logs a warning, as the last test shows; clearing first
  // keeps the other tests quiet.
  void TearDown() override { world.Clear(); }

  // A free body: a sphere of radius 0.5 (inertia 0.1 m), no drag, no clamp.
  BodyId FreeSphere(float mass, bool gravity = false) {
    BodyDesc desc = BodyAt({0, 10, 0}, mass);
    desc.useGravity = gravity;
    desc.angularDrag = 0;
    // High enough that the clamp does not cut the spins that tests compute from torques.
    desc.maxAngularVelocity = 1e6f;
    return AddBody(world, desc, Sphere(0.5f));
  }

  PhysicsWorld world;
};

TEST_F(BodyTest, FreeFallFollowsGravity) {
  const BodyId body = FreeSphere(1, true);
  StepFor(world, 50);  // 1 s
  // Fifty steps of 0.02 s make 1 s. Velocity gains the same kG * kDt in each step, so it matches g
  // * t up to rounding, whereas position carries the stepping error allowed for below.
  EXPECT_NEAR(world.GetVelocity(body).y, -kG * 1.0f, 1e-3f);
  // Closed form 10 - g t^2 / 2; stepping (velocity first) adds g t dt / 2 more.
  EXPECT_NEAR(world.GetPose(body).position.y, 10 - kG / 2, kG * kDt / 2 + 1e-3f);
  EXPECT_NEAR(world.GetPose(body).position.x, 0, 1e-6f);
}

// A step divides velocity by 1 + drag * dt, so n steps divide it by that factor to the power n.
// Linear and angular drag work separately, as the rows with one of them at zero show.
TEST_F(BodyTest, DragDividesVelocityEachStep) {
  struct Case {
    float drag, angularDrag;
    Vector3 velocity, spin;
    int steps;
  };
  const Case cases[] = {
      {1, 0, {10, 0, 0}, {}, 1},   // 10 / 1.02
      {5, 0, {0, 3, -4}, {}, 10},  // (1 / 1.1)^10
      {0, 2, {}, {0, 0, 3}, 1},    // angular: 3 / 1.04
      {0.5f, 4, {2, 0, 0}, {1, 0, 0}, 25},
  };
  for (const Case& c : cases) {
    BodyDesc desc = BodyAt({0, 0, 0});
    desc.useGravity = false;
    desc.drag = c.drag;
    desc.angularDrag = c.angularDrag;
    // Well above the largest spin in the table, 3 rad/s, so only drag can change it.
    desc.maxAngularVelocity = 100;
    const BodyId body = AddBody(world, desc, Sphere(0.5f));
    world.SetVelocity(body, c.velocity);
    world.SetAngularVelocity(body, c.spin);
    StepFor(world, c.steps);
    // For the last row the linear factor is 1 / 1.01^25, about 0.78, and the angular one below is
    // 1 / 1.08^25, about 0.146.
    const Vector3 expected = c.velocity * std::pow(1 / (1 + c.drag * kDt), static_cast<float>(c.steps));
    const Vector3 expectedSpin = c.spin * std::pow(1 / (1 + c.angularDrag * kDt), static_cast<float>(c.steps));
    EXPECT_NEAR(Distance(world.GetVelocity(body), expected), 0, 1e-4f) << "drag " << c.drag;
    EXPECT_NEAR(Distance(world.GetAngularVelocity(body), expectedSpin), 0, 1e-4f) << "angular drag " << c.angularDrag;
    // The next case starts at the same point, and a body left there would overlap it.
    world.DestroyBody(body);
  }
}

TEST_F(BodyTest, ForceModesChangeVelocityOfA2KgBody) {
  struct Case {
    ForceMode mode;
    float linearChange;   // m/s from 10 along x
    float angularChange;  // rad/s from 1 N*m about y (inertia 0.4 * 2 * 0.25 = 0.2)
  };
  // Force and Acceleration are scaled by the step, Impulse and VelocityChange are not; Force and
  // Impulse are divided by mass or inertia. So 10 along x gives 0.1, 0.2, 5 and 10 m/s in the
  // order of the rows, and the torque of 1 gives 0.1, 0.02, 5 and 1 rad/s.
  const Case cases[] = {
      {ForceMode::Force, 10 / 2.0f * kDt, 1 / 0.2f * kDt},
      {ForceMode::Acceleration, 10 * kDt, 1 * kDt},
      {ForceMode::Impulse, 10 / 2.0f, 1 / 0.2f},
      {ForceMode::VelocityChange, 10, 1},
  };
  for (const Case& c : cases) {
    const BodyId body = FreeSphere(2);
    world.AddForce(body, {10, 0, 0}, c.mode);
    world.AddTorque(body, {0, 1, 0}, c.mode);
    EXPECT_EQ(world.GetVelocity(body).x, 0) << "forces wait for the step";
    world.Step(kDt);
    EXPECT_NEAR(world.GetVelocity(body).x, c.linearChange, 1e-4f) << static_cast<int>(c.mode);
    EXPECT_NEAR(world.GetAngularVelocity(body).y, c.angularChange, 1e-4f) << static_cast<int>(c.mode);
    world.Step(kDt);  // forces last one step only
    EXPECT_NEAR(world.GetVelocity(body).x, c.linearChange, 1e-4f) << static_cast<int>(c.mode);
    world.DestroyBody(body);
  }
}

TEST_F(BodyTest, RelativeAndOffCentreForces) {
  const BodyId body = FreeSphere(2);
  // The body's own x axis points along world -z after a quarter turn about y.
  world.SetPose(body, {{0, 10, 0}, AxisAngle({0, 1, 0}, 3.14159265f / 2)});
  // The vector is given in the body's frame and turned by its rotation: 4 along its own x becomes
  // 4 along world -z. VelocityChange leaves mass and step out of the sum.
  world.AddRelativeForce(body, {4, 0, 0}, ForceMode::VelocityChange);
  world.AddRelativeTorque(body, {2, 0, 0}, ForceMode::VelocityChange);
  world.Step(kDt);
  EXPECT_NEAR(Distance(world.GetVelocity(body), {0, 0, -4}), 0, 1e-4f);
  EXPECT_NEAR(Distance(world.GetAngularVelocity(body), {0, 0, -2}), 0, 1e-4f);

  // An impulse of 1 along x at 0.5 above the centre: dv = 1 / 2, dw = (r x J) / I = -0.5 / 0.2 about z.
  const BodyId other = FreeSphere(2);
  world.AddForceAtPosition(other, {1, 0, 0}, {0, 10.5f, 0}, ForceMode::Impulse);
  world.Step(kDt);
  EXPECT_NEAR(Distance(world.GetVelocity(other), {0.5f, 0, 0}), 0, 1e-4f);
  EXPECT_NEAR(Distance(world.GetAngularVelocity(other), {0, 0, -2.5f}), 0, 1e-4f);
}

TEST_F(BodyTest, AngularSpeedIsClampedEachStep) {
  struct Case {
    float maxAngularVelocity, spin, expected;
  };
  // The second row stays below its limit and must be left alone; the last shows that the clamp
  // shortens the spin but keeps its direction, -3 to -0.5.
  const Case cases[] = {{7, 100, 7}, {50, 30, 30}, {50, 80, 50}, {0.5f, -3, -0.5f}};
  for (const Case& c : cases) {
    const BodyId body = FreeSphere(1);
    world.SetMaxAngularVelocity(body, c.maxAngularVelocity);
    world.SetAngularVelocity(body, {0, 0, c.spin});
    world.Step(kDt);
    EXPECT_NEAR(world.GetAngularVelocity(body).z, c.expected, 1e-4f) << c.maxAngularVelocity << " " << c.spin;
    // A torque cannot push it past the limit either.
    world.AddTorque(body, {0, 0, c.spin * 100}, ForceMode::VelocityChange);
    world.Step(kDt);
    // The torque asks for far more than the limit, 3000 rad/s in the second case. The magnitude is
    // compared, so the direction does not matter here.
    EXPECT_LE(world.GetAngularVelocity(body).Magnitude(), c.maxAngularVelocity + 1e-4f);
    world.DestroyBody(body);
  }
}

TEST_F(BodyTest, RestingBodyFallsAsleepAndAnyForceModeWakesIt) {
  AddFloor(world);
  const ForceMode modes[] = {ForceMode::Force, ForceMode::Acceleration, ForceMode::Impulse, ForceMode::VelocityChange};
  for (ForceMode mode : modes) {
    const BodyId body = AddBody(world, BodyAt({0, 0.5f, 0}), Box({1, 1, 1}));
    int steps = 0;
    // The cap of 500 steps, 10 s, ends the loop for a body that never sleeps, and the assertion
    // after it then fails instead of the test hanging.
    while (!world.IsSleeping(body) && steps < 500) {
      world.Step(kDt);
      ++steps;
    }
    ASSERT_TRUE(world.IsSleeping(body)) << "never slept";
    EXPECT_GT(steps, 100) << "sleeps only after 2 s at rest";
    // Large enough to beat gravity even in a mode scaled by the step: as an acceleration it gives
    // 1000 * 0.02 = 20 m/s.
    world.AddForce(body, {0, 1000, 0}, mode);
    // The body must be awake as soon as the force is added, before a step has run.
    EXPECT_FALSE(world.IsSleeping(body)) << static_cast<int>(mode);
    world.Step(kDt);
    EXPECT_GT(world.GetVelocity(body).y, 0.1f) << static_cast<int>(mode);
    world.DestroyBody(body);
  }
}

TEST_F(BodyTest, SleepStopsTheBodyUntilWoken) {
  const BodyId body = FreeSphere(1, true);
  world.SetVelocity(body, {3, 0, 0});
  // Putting a body to sleep drops its velocity at once, and gravity stops acting: it hangs at y =
  // 10 for ten steps although nothing holds it.
  world.Sleep(body);
  EXPECT_TRUE(world.IsSleeping(body));
  EXPECT_EQ(world.GetVelocity(body), Vector3());
  StepFor(world, 10);
  EXPECT_TRUE(world.IsSleeping(body));
  EXPECT_NEAR(world.GetPose(body).position.y, 10, 1e-6f);
  world.WakeUp(body);
  // One step of gravity after waking already gives a downward velocity of about 0.2 m/s. The 3 m/s
  // it had before are not checked, as Sleep cleared them.
  world.Step(kDt);
  EXPECT_FALSE(world.IsSleeping(body));
  EXPECT_LT(world.GetVelocity(body).y, 0);
}

TEST_F(BodyTest, SleepThresholdIsAnEnergy) {
  // A body gliding without friction at 0.3 m/s carries 0.045 J/kg: it sleeps
  // with a threshold above that, never with the default 0.005.
  struct Case {
    float threshold;
    bool sleeps;
  };
  for (const Case& c : {Case{0.005f, false}, Case{0.06f, true}}) {
    ColliderId floor = AddFloor(world);
    ColliderDesc box = Box({1, 1, 1});
    // Zero friction combined by Minimum wins over whatever the floor has, so nothing slows the box
    // and its energy stays at 0.3^2 / 2 = 0.045.
    box.material.friction = 0;
    box.material.frictionCombine = MaterialCombine::Minimum;
    BodyDesc desc = BodyAt({0, 0.5f, 0});
    desc.sleepThreshold = c.threshold;
    const BodyId body = AddBody(world, desc, box);
    world.SetVelocity(body, {0.3f, 0, 0});
    // 4 s, well beyond the 2 s at rest that sleep needs, so a box still awake is kept awake by its
    // energy.
    StepFor(world, 200);
    EXPECT_EQ(world.IsSleeping(body), c.sleeps) << c.threshold;
    world.DestroyBody(body);
    world.RemoveCollider(floor);
  }
}

TEST_F(BodyTest, KinematicMovePushesDynamicBodyAndNeverSleeps) {
  AddFloor(world);
  const BodyId box = AddBody(world, BodyAt({0, 0.5f, 0}), Box({1, 1, 1}));
  StepFor(world, 150);  // let it settle and fall asleep
  EXPECT_TRUE(world.IsSleeping(box));
  BodyDesc pusherDesc = BodyAt({-2, 0.5f, 0});
  pusherDesc.isKinematic = true;
  const BodyId pusher = AddBody(world, pusherDesc, Box({1, 1, 1}));
  for (int i = 1; i <= 100; ++i) {
    // The target moves on 0.03 m per step, 1.5 m/s, and ends at -2 + 3 = 1. The pusher's front
    // face is then at 1.5, so the centre of a unit box ahead of it must be near 2 or beyond.
    const Vector3 target{-2 + 0.03f * i, 0.5f, 0};
    world.MovePosition(pusher, target);
    world.Step(kDt);
    EXPECT_FALSE(world.IsSleeping(pusher));
    // The target is reached within the step that follows MovePosition, not approached over
    // several.
    EXPECT_NEAR(Distance(world.GetPose(pusher).position, target), 0, 1e-5f);
  }
  // The pusher ends at x = 1; the box was shoved ahead of it.
  EXPECT_GT(world.GetPose(box).position.x, 1.9f);
  // With no further moves the pusher stands still for 6 s, yet a kinematic body does not fall
  // asleep.
  StepFor(world, 300);
  EXPECT_FALSE(world.IsSleeping(pusher));
}

TEST_F(BodyTest, KinematicBodiesCanTurnDynamicAndBack) {
  BodyDesc desc = BodyAt({0, 5, 0});
  desc.isKinematic = true;
  const BodyId body = AddBody(world, desc, Box({1, 1, 1}));
  // A force on a kinematic body is dropped, not kept for later: once the body turns dynamic its
  // speed is gravity's alone, 0.2 s * kG.
  world.AddForce(body, {0, 100, 0}, ForceMode::VelocityChange);
  StepFor(world, 10);
  EXPECT_EQ(world.GetPose(body).position.y, 5) << "gravity and forces leave it alone";
  world.SetKinematic(body, false);
  StepFor(world, 10);
  EXPECT_NEAR(world.GetVelocity(body).y, -kG * 10 * kDt, 1e-3f);
  world.SetKinematic(body, true);
  // Turning kinematic clears the velocity at once, so the body stops where it is instead of
  // drifting on.
  EXPECT_EQ(world.GetVelocity(body), Vector3());
  const float y = world.GetPose(body).position.y;
  StepFor(world, 10);
  EXPECT_EQ(world.GetPose(body).position.y, y);
  EXPECT_FALSE(world.IsSleeping(body));
}

TEST_F(BodyTest, CentreOfMassAndInertiaFollowTheColliders) {
  BodyDesc desc = BodyAt({0, 0, 0}, 2);
  desc.useGravity = false;
  const BodyId body = world.CreateBody(desc);
  world.AddCollider(body, Sphere(0.5f, {0, 0, 0}));
  // The body's mass of 2 is shared by two equal spheres at x = 0 and x = 2, which puts the centre
  // of mass at x = 1.
  world.AddCollider(body, Sphere(0.5f, {2, 0, 0}));
  EXPECT_NEAR(Distance(world.GetCenterOfMass(body), {1, 0, 0}), 0, 1e-5f);
  // Two 1 kg spheres 1 m off the centre: 0.1 each about their own centre, plus 1 * 1^2.
  const Vector3 inertia = world.GetInertiaTensor(body);
  // The order of the principal axes is not assumed, so moments are counted by value: one of 2 *
  // 0.1 = 0.2 along the line of the spheres and two of 2 * (0.1 + 1) = 2.2 across it.
  const float moments[] = {inertia.x, inertia.y, inertia.z};
  int along = 0, across = 0;
  for (float m : moments) {
    along += std::fabs(m - 0.2f) < 1e-4f;
    across += std::fabs(m - 2.2f) < 1e-4f;
  }
  EXPECT_EQ(along, 1);
  EXPECT_EQ(across, 2);
  // A push at the centre of mass does not turn the body.
  world.AddForceAtPosition(body, {0, 1, 0}, world.GetWorldCenterOfMass(body), ForceMode::Impulse);
  world.Step(kDt);
  EXPECT_NEAR(world.GetAngularVelocity(body).Magnitude(), 0, 1e-5f);
  // The pose stays the pivot's, not the centre's.
  EXPECT_NEAR(world.GetPose(body).position.x, 0, 1e-5f);
  // A centre set by hand replaces the one worked out from the colliders until ResetCenterOfMass
  // brings that back.
  world.SetCenterOfMass(body, {0, 0, 0});
  EXPECT_NEAR(Distance(world.GetWorldCenterOfMass(body), world.GetPose(body).position), 0, 1e-5f);
  world.ResetCenterOfMass(body);
  EXPECT_NEAR(world.GetCenterOfMass(body).x, 1, 1e-5f);
  // A box's principal inertia: m (b^2 + c^2) / 12.
  const BodyId box = AddBody(world, BodyAt({5, 0, 0}, 3), Box({1, 2, 3}));
  // With mass 3 and sides 1, 2, 3 the moments are 3.25, 2.5 and 1.25, in the order x, y, z.
  EXPECT_NEAR(Distance(world.GetInertiaTensor(box), Vector3{3 * 13 / 12.0f, 3 * 10 / 12.0f, 3 * 5 / 12.0f}), 0, 1e-4f);
}

TEST_F(BodyTest, SetPoseTeleportsAndKeepsVelocity) {
  const BodyId body = FreeSphere(1);
  // With the two apart, a teleport that placed the centre of mass at the given position instead of
  // the pivot would be noticed.
  world.AddCollider(body, Sphere(0.25f, {0, 1, 0}));  // centre of mass off the pivot
  world.SetVelocity(body, {1, 0, 0});
  const RigidPose pose{{3, 4, 5}, AxisAngle({0, 0, 1}, 1.0f)};
  world.SetPose(body, pose);
  EXPECT_NEAR(Distance(world.GetPose(body).position, pose.position), 0, 1e-5f);
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1.
  EXPECT_NEAR(std::fabs(Quaternion::Dot(world.GetPose(body).rotation, pose.rotation)), 1, 1e-5f);
  EXPECT_EQ(world.GetVelocity(body), Vector3(1, 0, 0));
  world.Step(kDt);
  EXPECT_NEAR(world.GetPose(body).position.x, 3 + kDt, 1e-5f);
}

TEST_F(BodyTest, HandlesOfDestroyedBodiesReadAsInvalid) {
  const BodyId a = FreeSphere(1);
  // Taken while the body lives, to show that destroying a body also invalidates the handles of its
  // colliders.
  const ColliderId collider = world.GetColliders(a)[0];
  world.DestroyBody(a);
  EXPECT_FALSE(world.IsValid(a));
  EXPECT_FALSE(world.IsValid(collider));
  const BodyId b = FreeSphere(1);
  EXPECT_EQ(b.index, a.index);  // the slot is reused ...
  EXPECT_NE(b, a);              // ... under a new generation
  // A write through the stale handle must not reach the new body in the same slot, and a read
  // through it gives zero.
  world.SetVelocity(a, {1, 0, 0});
  EXPECT_EQ(world.GetVelocity(b), Vector3());
  EXPECT_EQ(world.GetMass(a), 0);
}

// Two boxes lie on each other on a static floor; frozen, they cost no pair
// test, ignore forces and hold a third box that lands on them; thawed, they
// move again.
TEST_F(BodyTest, FrozenBodiesStayPutAsStaticObstaclesUntilThawed) {
  AddFloor(world);
  const BodyId low = AddBody(world, BodyAt({0, 0.5f, 0}), Box({1, 1, 1}));
  const BodyId high = AddBody(world, BodyAt({0, 1.5f, 0}), Box({1, 1, 1}));
  // Lets the pair settle, so the pose remembered below is one they rest in.
  StepFor(world, 10);
  world.SetFrozen(low, true);
  world.SetFrozen(high, true);
  EXPECT_TRUE(world.IsFrozen(low));
  const Vector3 rest = world.GetPose(high).position;
  // Tries a force, a velocity and a wake-up; none of them may move or wake a frozen body, and its
  // pose is compared exactly.
  world.AddForce(high, {0, 0, 500}, ForceMode::VelocityChange);
  world.SetVelocity(high, {3, 0, 0});
  world.WakeUp(high);
  StepFor(world, 5);
  EXPECT_EQ(world.LastStepCost().pairTests, 0);  // floor, low and high: static against static
  EXPECT_EQ(world.LastStepCost().awakeBodies, 0);
  EXPECT_EQ(world.GetPose(high).position, rest);

  const BodyId falling = AddBody(world, BodyAt({0, 4, 0}), Box({1, 1, 1}));
  // 2 s: the fall of 1.5 m takes about 0.55 s, and the box has then not lain long enough to sleep,
  // so pairs are still being tested in the last step.
  StepFor(world, 100);
  EXPECT_NEAR(world.GetPose(falling).position.y, 2.5f, 0.05f);  // lies on the frozen pair
  EXPECT_EQ(world.GetPose(high).position, rest);
  EXPECT_GT(world.LastStepCost().pairTests, 0);

  world.SetFrozen(high, false);
  EXPECT_FALSE(world.IsFrozen(high));
  EXPECT_FALSE(world.IsSleeping(high));
  // 2 m/s over 0.2 s would be 0.4 m without friction; the bound of 0.1 m leaves room for what
  // friction takes.
  world.AddForce(high, {2, 0, 0}, ForceMode::VelocityChange);
  StepFor(world, 10);
  EXPECT_GT(world.GetPose(high).position.x, rest.x + 0.1f);
}

TEST(PhysicsWorldLifetime, ReportsWhatIsStillAliveAtShutdown) {
  // Declared outside the inner scopes so that it outlives both worlds and catches what their
  // destructors log.
  CaptureLog log;
  {
    PhysicsWorld world;
    AddBody(world, BodyAt({0, 0, 0}), Sphere(1));
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, "1 bodies, 1 colliders and 0 joints still alive"), 1);
  {
    PhysicsWorld world;
    AddBody(world, BodyAt({0, 0, 0}), Sphere(1));
    world.Clear();
  }
  // Counts warnings of whatever text: the one from the first world is still there and the cleared
  // world added none.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

}  // namespace
}  // namespace duvetta

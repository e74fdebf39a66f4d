/*
 * Checks joints by building small setups, stepping them and comparing the resulting poses,
 * velocities and reported loads with values worked out by hand. Covered are distance limits, fixed
 * joints, breaking, collision between joined bodies, rotation drives, angular limits and the loss
 * of a connected body. Ball and Tether build the hanging setups, and AngleBetween measures how far
 * a rotation is from the expected one. Tests that loop over cases mostly share the fixture's
 * world, so each case destroys its body before the next one starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_test_util.h"

namespace duvetta {
namespace {

using namespace physics_test;

constexpr float kPi = 3.14159265f;

// Angle in radians between two rotations.
float AngleBetween(Quaternion a, Quaternion b) {
  // The dot product of two unit quaternions is the cosine of half the angle. fabs is needed
  // because q and -q are the same rotation, and min keeps rounding above 1 from making acos return
  // NaN. A quarter turn against identity gives 0.7071, so 2 * acos is pi / 2.
  const float dot = std::min(1.0f, std::fabs(Quaternion::Dot(a.Normalized(), b.Normalized())));
  return 2 * std::acos(dot);
}

class JointTest : public ::testing::Test {
 protected:
  void TearDown() override { world.Clear(); }

  BodyId Ball(Vector3 position, float mass = 1, bool gravity = true) {
    BodyDesc desc = BodyAt(position, mass);
    desc.useGravity = gravity;
    // Angular drag is off so that nothing but the joint slows the ball's rotation.
    desc.angularDrag = 0;
    return AddBody(world, desc, Sphere(0.1f));
  }

  // A joint from the ball's centre to a fixed world point, all linear axes limited.
  JointId Tether(BodyId body, Vector3 worldAnchor, SoftJointLimit limit) {
    ConfigurableJointDesc desc;
    desc.body = body;
    // Auto-configuration has to be off for the anchor set below to count. No connected body is
    // set, so that anchor is a point in the world.
    desc.autoConfigureConnectedAnchor = false;
    desc.connectedAnchor = worldAnchor;
    // Three limited axes share one linearLimit, which bounds the distance from the anchor, so the
    // ball moves inside a sphere and not a box.
    desc.xMotion = desc.yMotion = desc.zMotion = JointMotion::Limited;
    desc.linearLimit = limit;
    return world.CreateConfigurableJoint(desc);
  }

  PhysicsWorld world;
};

TEST_F(JointTest, SphericalLimitHoldsASwingingBody) {
  struct Case {
    const char* name;
    float limit;
    Vector3 start, velocity;
  };
  const Vector3 anchor{0, 5, 0};
  // The starts differ in how the limit is met: already at full length, with 0.5 m of slack, or at
  // speed. The last case has 8 m/s at the bottom of a 2 m radius. That carries it past the
  // horizontal, which needs v^2 > 39, but not round the top, which needs v^2 >= 98, so it goes
  // slack and is caught again.
  const Case cases[] = {
      {"pendulum from the horizontal", 1, {1, 5, 0}, {}},
      {"slack, then caught", 1, {0.5f, 5, 0}, {0, 0, 3}},
      {"short and fast", 0.5f, {0.5f, 5, 0}, {0, 0, 4}},
      {"whirled from below", 2, {0, 3, 0}, {8, 0, 0}},
  };
  for (const Case& c : cases) {
    const BodyId ball = Ball(c.start);
    const JointId joint = Tether(ball, anchor, {c.limit, 0, 0});
    ASSERT_TRUE(world.IsValid(joint));
    world.SetVelocity(ball, c.velocity);
    float farthest = 0, travelled = 0;
    Vector3 last = c.start;
    for (int i = 0; i < 250; ++i) {
      world.Step(kDt);
      const Vector3 p = world.GetPose(ball).position;
      farthest = std::max(farthest, Distance(p, anchor));
      travelled += Distance(p, last);
      last = p;
    }
    // Checks the farthest point over 5 s, not the final one, so a brief overshoot counts. Distance
    // may exceed the limit by 2 %, and must come within 2 % of it.
    EXPECT_LE(farthest, c.limit * 1.02f) << c.name;
    EXPECT_GT(farthest, c.limit * 0.98f) << c.name << ": the limit was reached";
    EXPECT_GT(travelled, 4 * c.limit) << c.name << ": it swung";
    world.DestroyBody(ball);
    // Destroying a body takes its joints along, so the joint's handle is no longer valid.
    EXPECT_FALSE(world.IsValid(joint));
  }
}

TEST_F(JointTest, LimitOf5000LeavesTheBodyFree) {
  const BodyId ball = Ball({1, 5, 0});
  Tether(ball, {0, 5, 0}, {5000, 0.1f, 5});
  StepFor(world, 50);
  // Velocity is updated before position, so 50 steps fall g * dt^2 * 50 * 51 / 2, about 5.00 m,
  // where the exact formula gives 4.905 m. The difference is kG * kDt / 2, about 0.098, and the
  // tolerance allows just that.
  EXPECT_NEAR(world.GetPose(ball).position.y, 5 - kG / 2, kG * kDt / 2 + 1e-3f);
  EXPECT_NEAR(world.GetPose(ball).position.x, 1, 1e-5f);
}

TEST_F(JointTest, ChangingTheLimitTakesEffectInTheNextStep) {
  const Vector3 anchor{0, 10, 0};
  const BodyId ball = Ball({0, 9, 0});
  const JointId joint = Tether(ball, anchor, {1, 0, 0});
  StepFor(world, 50);
  EXPECT_NEAR(world.GetVelocity(ball).y, 0, 1e-2f) << "hanging at the limit";
  // From here the ball should fall freely: one step must add the full kG * kDt, about 0.196 m/s,
  // with nothing left of the old limit.
  world.SetJointLinearLimit(joint, {5000, 0.1f, 5});
  world.Step(kDt);
  EXPECT_NEAR(world.GetVelocity(ball).y, -kG * kDt, 1e-3f) << "free in the very next step";
  StepFor(world, 20);
  // After 21 free steps the ball has dropped about 0.9 m, to roughly 1.9 m from the anchor. It is
  // therefore well outside when the limit of 1 returns.
  EXPECT_GT(Distance(world.GetPose(ball).position, anchor), 1.5f);
  world.SetJointLinearLimit(joint, {1, 0, 0});
  world.Step(kDt);
  // The ball was falling at about 4 m/s, so a positive velocity means a single step both stopped
  // it and turned it back.
  EXPECT_GT(world.GetVelocity(ball).y, 0) << "pulled back at once";
  StepFor(world, 50);
  EXPECT_LT(Distance(world.GetPose(ball).position, anchor), 1.02f);
  // The stored description follows SetJointLinearLimit and does not keep the value from creation.
  EXPECT_EQ(world.GetConfigurableJoint(joint)->linearLimit.limit, 1);
}

TEST_F(JointTest, FixedJointHolds) {
  // To the world: a 1 kg box hanging off a fixed joint does not sag or turn.
  const BodyId held = AddBody(world, BodyAt({0, 5, 0}), Box({1, 1, 1}));
  // With no second body given, the joint holds the box to the world.
  world.CreateFixedJoint({held});
  StepFor(world, 100);
  EXPECT_LT(Distance(world.GetPose(held).position, {0, 5, 0}), 5e-3f);
  EXPECT_LT(AngleBetween(world.GetPose(held).rotation, {}), 1e-2f);

  // Between bodies: a tumbling pair keeps its relative pose.
  const BodyId a = AddBody(world, BodyAt({10, 5, 0}, 2), Box({1, 1, 1}));
  BodyDesc bDesc = BodyAt({11.5f, 5, 0}, 0.5f);
  bDesc.pose.rotation = AxisAngle({0, 1, 0}, 0.5f);
  const BodyId b = AddBody(world, bDesc, Sphere(0.3f));
  world.CreateFixedJoint({b, a});
  // The pair also falls under gravity. That does not matter, because only the pose of b relative
  // to a is checked.
  world.SetAngularVelocity(a, {0, 3, 2});
  for (int i = 0; i < 60; ++i) {
    world.Step(kDt);
    const RigidPose pa = world.GetPose(a), pb = world.GetPose(b);
    // Brings b's offset into a's frame. Body a started unrotated, so the offset must remain the
    // initial (1.5, 0, 0) however far the pair has turned.
    const Vector3 local = Quaternion::Inverse(pa.rotation) * (pb.position - pa.position);
    ASSERT_LT(Distance(local, {1.5f, 0, 0}), 0.02f) << "step " << i;
    ASSERT_LT(AngleBetween(Quaternion::Inverse(pa.rotation) * pb.rotation, bDesc.pose.rotation), 0.02f) << "step " << i;
  }
}

TEST_F(JointTest, JointsBreakAboveTheirBreakForce) {
  struct Case {
    float breakForce, breakTorque;
    bool breaks;
  };
  // A 1 kg box held by its centre needs 9.81 N and no torque.
  const Case cases[] = {{5, kInfinity, true}, {20, kInfinity, false}, {kInfinity, kInfinity, false}};
  for (const Case& c : cases) {
    const BodyId body = AddBody(world, BodyAt({0, 5, 0}), Box({1, 1, 1}));
    const JointId joint = world.CreateFixedJoint({body, {}, c.breakForce, c.breakTorque});
    int breaks = 0;
    for (int i = 0; i < 30; ++i)
      for (const JointBreakEvent& e : world.Step(kDt).jointBreaks) {
        EXPECT_EQ(e.joint, joint);
        // The event reports the load that broke the joint, about 9.81 N, and not the threshold of
        // 5 N.
        EXPECT_NEAR(e.force, kG, 1.0f);
        ++breaks;
      }
    // A break is reported once, although the broken joint stays in the world for the remaining
    // steps.
    EXPECT_EQ(breaks, c.breaks ? 1 : 0) << c.breakForce;
    EXPECT_EQ(world.IsJointBroken(joint), c.breaks);
    EXPECT_TRUE(world.IsValid(joint)) << "a broken joint stays until destroyed";
    if (c.breaks) {
      // 30 steps of free fall cover about 1.8 m, which takes the box from y = 5 to about 3.2.
      EXPECT_LT(world.GetPose(body).position.y, 4) << "falls once broken";
    } else {
      // The joint force is the one acting on the body: it points up and balances the weight.
      EXPECT_NEAR(world.GetJointForce(joint).y, kG, 0.2f);
      EXPECT_NEAR(world.GetJointTorque(joint).Magnitude(), 0, 0.05f);
    }
    world.DestroyBody(body);
  }
  // Torque: the same box held 1 m to its side needs 9.81 N*m.
  for (float breakTorque : {5.0f, 20.0f}) {
    const BodyId body = AddBody(world, BodyAt({1, 5, 0}), Box({1, 1, 1}));
    ConfigurableJointDesc desc;
    desc.body = body;
    // The anchor is in the body's own space, so for a box at x = 1 it lies at x = 0. The weight
    // then acts on a 1 m arm; a limit of 5 gives way and one of 20 holds.
    desc.anchor = {-1, 0, 0};
    desc.xMotion = desc.yMotion = desc.zMotion = JointMotion::Locked;
    desc.angularXMotion = desc.angularYMotion = desc.angularZMotion = JointMotion::Locked;
    desc.breakTorque = breakTorque;
    const JointId joint = world.CreateConfigurableJoint(desc);
    StepFor(world, 10);
    EXPECT_EQ(world.IsJointBroken(joint), breakTorque < 9) << breakTorque;
    world.DestroyBody(body);
  }
}

TEST_F(JointTest, ConnectedBodiesIgnoreEachOtherUnlessAsked) {
  for (bool enableCollision : {false, true}) {
    // A separate world per case, so contacts from one case cannot reach the other.
    PhysicsWorld w;
    BodyDesc desc = BodyAt({0, 0, 0});
    desc.useGravity = false;
    const BodyId a = w.CreateBody(desc);
    const ColliderId ca = w.AddCollider(a, Box({1, 1, 1}));
    desc.pose.position = {0.5f, 0, 0};  // overlapping by half
    const BodyId b = w.CreateBody(desc);
    const ColliderId cb = w.AddCollider(b, Box({1, 1, 1}));
    w.Step(kDt);                  // they touch before the joint exists
    ConfigurableJointDesc joint;  // everything free: only the collision matters
    joint.body = b;
    joint.connectedBody = a;
    joint.enableCollision = enableCollision;
    ASSERT_TRUE(w.CreateConfigurableJoint(joint));
    int events = 0;
    for (int i = 0; i < 10; ++i)
      for (const CollisionEvent& e : w.Step(kDt).collisions)
        events += (e.colliderA == ca && e.colliderB == cb) && e.phase != ContactPhase::Exit;
    EXPECT_EQ(events > 0, enableCollision);
    // If contacts act, the solver pushes the half-overlapping boxes apart. If they are ignored,
    // nothing moves b, as all the joint's axes are free.
    EXPECT_EQ(Distance(w.GetPose(b).position, {0.5f, 0, 0}) > 0.1f, enableCollision) << "pushed apart";
    w.Clear();
  }
}

TEST_F(JointTest, SlerpDriveTurnsTheJointTowardsItsTarget) {
  struct Case {
    const char* name;
    Vector3 axis, secondaryAxis;
    JointDrive drive;
    Quaternion target;
    Quaternion expected;  // the body's rotation at rest: J * target^-1 * J^-1
    float tolerance;
  };
  const Quaternion quarterY = AxisAngle({0, 1, 0}, kPi / 2);
  const Quaternion quarterX = AxisAngle({1, 0, 0}, kPi / 2);
  // The body ends at the inverse of the target: +90 degrees about y leaves it at -90. The third
  // drive value caps the torque. At 1e-4, on a solid 1 kg box with an inertia of about 0.089 about
  // y, 3 s can turn it by only 0.005 rad, so identity is expected.
  const Case cases[] = {
      {"default axes", {1, 0, 0}, {0, 1, 0}, {200, 20}, quarterY, Quaternion::Inverse(quarterY), 0.02f},
      // Joint x along world z: a turn about joint x is a turn about world z.
      {"axis along z", {0, 0, 1}, {0, 1, 0}, {200, 20}, quarterX, AxisAngle({0, 0, 1}, -kPi / 2), 0.02f},
      {"very stiff stays stable", {1, 0, 0}, {0, 1, 0}, {1e7f, 1e4f}, quarterY, Quaternion::Inverse(quarterY), 0.01f},
      {"capped torque barely turns", {1, 0, 0}, {0, 1, 0}, {200, 20, 1e-4f}, quarterY, {}, 0.02f},
      {"no spring, no drive", {1, 0, 0}, {0, 1, 0}, {0, 0}, quarterY, {}, 1e-4f},
  };
  for (const Case& c : cases) {
    BodyDesc desc = BodyAt({0, 0, 0});
    desc.useGravity = false;
    desc.angularDrag = 0;
    const BodyId body = AddBody(world, desc, Box({1, 0.5f, 0.25f}));
    ConfigurableJointDesc joint;
    joint.body = body;
    joint.axis = c.axis;
    joint.secondaryAxis = c.secondaryAxis;
    joint.xMotion = joint.yMotion = joint.zMotion = JointMotion::Locked;
    joint.slerpDrive = c.drive;
    joint.targetRotation = c.target;
    world.CreateConfigurableJoint(joint);
    // With spring 200 and damper 20 the error shrinks by roughly 10 per second, so 3 s is ample
    // time to settle.
    StepFor(world, 150);
    const RigidPose pose = world.GetPose(body);
    EXPECT_LT(AngleBetween(pose.rotation, c.expected), c.tolerance) << c.name;
    // Needed beside the angle check: for a NaN rotation, the min in AngleBetween returns 1 and the
    // angle comes out as 0, which would pass wherever the body had gone.
    EXPECT_TRUE(std::isfinite(pose.rotation.w)) << c.name;
    EXPECT_LT(world.GetAngularVelocity(body).Magnitude(), 0.05f) << c.name << ": settled";
    world.DestroyBody(body);
  }
}

TEST_F(JointTest, TargetRotationFollowsChangesEachStep) {
  BodyDesc desc = BodyAt({0, 0, 0});
  desc.useGravity = false;
  const BodyId body = AddBody(world, desc, Box({1, 0.5f, 0.25f}));
  ConfigurableJointDesc joint;
  joint.body = body;
  joint.xMotion = joint.yMotion = joint.zMotion = JointMotion::Locked;
  joint.slerpDrive = {500, 40};
  const JointId id = world.CreateConfigurableJoint(joint);
  // Sweep the target about y; the body trails it, then settles on the last one.
  for (int i = 0; i <= 50; ++i) {
    // Moves the target by 0.9 degrees per step to -45 degrees at i = 50. The body turns to the
    // inverse, so +45 degrees is expected below.
    world.SetJointTargetRotation(id, AxisAngle({0, 1, 0}, -kPi / 4 * i / 50.0f));
    world.Step(kDt);
  }
  StepFor(world, 100);
  EXPECT_LT(AngleBetween(world.GetPose(body).rotation, AxisAngle({0, 1, 0}, kPi / 4)), 0.01f);
  // The joint returns the target as it was set, not the rotation the body reached.
  EXPECT_EQ(world.GetConfigurableJoint(id)->targetRotation, AxisAngle({0, 1, 0}, -kPi / 4));
}

TEST_F(JointTest, AngularLimitsHold) {
  struct Case {
    const char* name;
    Vector3 spin;  // rad/s in world axes; joint axes are the world's
    float limitDegrees;
  };
  const Case cases[] = {{"twist about x", {6, 0, 0}, 20},
                        {"swing about y", {0, 6, 0}, 30},
                        {"swing about z", {0, 0, 6}, 15}};
  for (const Case& c : cases) {
    BodyDesc desc = BodyAt({0, 0, 0});
    desc.useGravity = false;
    const BodyId body = AddBody(world, desc, Box({1, 0.5f, 0.25f}));
    ConfigurableJointDesc joint;
    joint.body = body;
    joint.xMotion = joint.yMotion = joint.zMotion = JointMotion::Locked;
    joint.angularXMotion = joint.angularYMotion = joint.angularZMotion = JointMotion::Limited;
    // The x axis has separate lower and upper limits, while y and z each take one value that
    // applies in both directions.
    joint.lowAngularXLimit.limit = -20;
    joint.highAngularXLimit.limit = 20;
    joint.angularYLimit.limit = 30;
    joint.angularZLimit.limit = 15;
    world.CreateConfigurableJoint(joint);
    world.SetAngularVelocity(body, c.spin);
    float widest = 0;
    for (int i = 0; i < 60; ++i) {
      world.Step(kDt);
      // Keeps the largest angle, since a body may bounce back from its limit. Each case spins
      // about a single axis from identity, so the total angle is the angle about that axis.
      widest = std::max(widest, AngleBetween(world.GetPose(body).rotation, {}));
    }
    EXPECT_LT(widest, (c.limitDegrees + 2) * kPi / 180) << c.name;
    // Bullet's limit may stop a fast joint up to one step (here 6.9 degrees) short.
    EXPECT_GT(widest, (c.limitDegrees - 7) * kPi / 180) << c.name << ": came close";
    world.DestroyBody(body);
  }
}

TEST_F(JointTest, DestroyingTheConnectedBodyLeavesTheJointOnTheWorld) {
  const BodyId parent = AddBody(world, BodyAt({0, 5, 0}), Box({1, 1, 1}));
  world.CreateFixedJoint({parent});
  const BodyId child = AddBody(world, BodyAt({0, 3.5f, 0}), Box({1, 1, 1}));
  const JointId joint = world.CreateFixedJoint({child, parent});
  StepFor(world, 10);
  // Taken after ten steps, so the comparison starts from the settled pose and not from the initial
  // one.
  const Vector3 before = world.GetPose(child).position;
  world.DestroyBody(parent);
  EXPECT_TRUE(world.IsValid(joint));
  // The joint outlives its connected body: the reference becomes null and the child stays held
  // where it was, now by the world.
  EXPECT_TRUE(world.GetJointConnectedBody(joint).IsNull());
  StepFor(world, 50);
  EXPECT_LT(Distance(world.GetPose(child).position, before), 5e-3f);
  // Creation fails with a null id when both ends are the same body, and likewise when the body has
  // been destroyed.
  EXPECT_FALSE(world.CreateFixedJoint({child, child}));
  EXPECT_FALSE(world.CreateFixedJoint({parent}));
}

}  // namespace
}  // namespace duvetta

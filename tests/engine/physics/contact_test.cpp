/*
 * Steps a PhysicsWorld and checks the collision and trigger events that come back: their phases,
 * their order, which collider and body they name, and the impulse they carry. Tests place bodies
 * at hand-computed positions, step by kDt, and turn the phases into words that can be compared as
 * lists. StepAndRecord follows one pair over several steps, and Collapse removes the step count
 * from such a log when only the order of phases matters. Setup order matters, because a body must
 * exist before it gets colliders, a velocity or a new pose.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_test_util.h"

namespace duvetta {
namespace {

using namespace physics_test;

// Whatever is neither Enter nor Stay comes out as "exit".
const char* PhaseName(ContactPhase phase) {
  return phase == ContactPhase::Enter ? "enter" : phase == ContactPhase::Stay ? "stay" : "exit";
}

class ContactTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture, and so a new world, for each test; TearDown runs even after a
  // failed ASSERT has left the test early.
  void TearDown() override { world.Clear(); }

  // Steps and records "phase" per event of the pair (a, b), in any order of a and b.
  std::vector<std::string> StepAndRecord(int steps, ColliderId a, ColliderId b, bool triggers) {
    // Steps without an event for the pair add nothing, so the log can be shorter than the step
    // count. The sleeping test relies on that.
    std::vector<std::string> log;
    for (int i = 0; i < steps; ++i) {
      const StepEvents events = world.Step(kDt);
      if (triggers) {
        for (const TriggerEvent& e : events.triggers)
          if ((e.colliderA == a && e.colliderB == b) || (e.colliderA == b && e.colliderB == a))
            log.push_back(PhaseName(e.phase));
      } else {
        for (const CollisionEvent& e : events.collisions)
          if ((e.colliderA == a && e.colliderB == b) || (e.colliderA == b && e.colliderB == a))
            log.push_back(PhaseName(e.phase));
      }
    }
    return log;
  }

  PhysicsWorld world;
};

// Collapses runs of "stay" so sequences compare easily.
std::vector<std::string> Collapse(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  // A "stay" is dropped only when the last kept entry is also "stay": enter, stay, stay, exit
  // becomes enter, stay, exit. Repeated enters or exits are kept, so a pair that flickers still
  // fails the comparison.
  for (const std::string& s : log)
    if (out.empty() || s != "stay" || out.back() != "stay") out.push_back(s);
  return out;
}

TEST_F(ContactTest, LandingBoxReportsItsImpulse) {
  const ColliderId floor = AddFloor(world);
  const BodyId body = world.CreateBody(BodyAt({0, 1.5f, 0}, 1));  // bottom face 1 m up
  const ColliderId box = world.AddCollider(body, Box({1, 1, 1}));
  // Points into the local events below, which the next assignment would overwrite. The loop
  // condition stops stepping as soon as it is set, so it stays valid for the checks that follow.
  const CollisionEvent* enter = nullptr;
  StepEvents events;
  // A fall of 1 m takes about 0.45 s, or 23 steps of 0.02 s, so 100 steps leave plenty of room.
  for (int i = 0; i < 100 && !enter; ++i) {
    events = world.Step(kDt);
    for (const CollisionEvent& e : events.collisions)
      if (e.phase == ContactPhase::Enter) enter = &e;
  }
  ASSERT_NE(enter, nullptr);
  EXPECT_EQ(events.collisions.size(), 1u);
  // Stopping the box takes mass times landing speed: 1 kg * sqrt(2 * 9.81 * 1) is about 4.43. The
  // 15 % tolerance covers whole steps, since the box does not land exactly at a step's end.
  const float expected = 1 * std::sqrt(2 * kG * 1.0f);
  EXPECT_NEAR(enter->impulse.Magnitude(), expected, 0.15f * expected);
  // The pair is ordered by handle; the impulse pushes A away from B, and the normal points B -> A.
  ASSERT_TRUE(enter->colliderA == floor || enter->colliderA == box);
  // Either order of the two handles is accepted, so the signs below are flipped to match whichever
  // collider is A.
  const bool boxIsA = enter->colliderA == box;
  EXPECT_EQ(enter->colliderA < enter->colliderB, true);
  // The floor belongs to no body, so its side of the event carries a null BodyId.
  EXPECT_EQ(enter->bodyA, boxIsA ? body : BodyId{});
  EXPECT_GT(enter->impulse.y * (boxIsA ? 1 : -1), 0);
  // The relative velocity is A's minus B's, taken before the impact. With the box as A it is about
  // -4.43; with the floor as A it is 0 - (-4.43), which the factor -1 turns back.
  EXPECT_NEAR(enter->relativeVelocity.y * (boxIsA ? 1 : -1), -expected, 0.1f * expected);
  ASSERT_FALSE(enter->points.empty());
  float sum = 0;
  // The floor's surface is at y = 0, so the points lie near it. Their impulses can be added as
  // plain numbers because the normals are all parallel; the sum must match the event's total.
  for (const ContactPoint& p : enter->points) {
    EXPECT_NEAR(p.normal.y, boxIsA ? 1 : -1, 1e-4f);
    EXPECT_NEAR(p.point.y, 0, 0.1f);
    sum += p.impulse;
  }
  EXPECT_NEAR(sum, enter->impulse.Magnitude(), 1e-3f);
  // Then it stays, every step, until the box is lifted away.
  const std::vector<std::string> after = StepAndRecord(20, floor, box, false);
  EXPECT_EQ(after, std::vector<std::string>(20, "stay"));
  // Moving the box by SetPose ends the contact as a real separation would: one exit over the three
  // steps, then silence.
  world.SetPose(body, {{0, 5, 0}, {}});
  EXPECT_EQ(StepAndRecord(3, floor, box, false), std::vector<std::string>{"exit"});
}

TEST_F(ContactTest, SpherePassingThroughATriggerEntersStaysAndExitsOnce) {
  ColliderDesc volume = Box({2, 2, 2}, {0, 0, 0});
  volume.isTrigger = true;
  const ColliderId trigger = world.AddCollider({}, volume);
  BodyDesc desc = BodyAt({-3, 0, 0});
  // Without gravity and drag the sphere keeps 5 m/s, so its position at each step is known in
  // advance.
  desc.useGravity = false;
  desc.drag = 0;
  const BodyId body = world.CreateBody(desc);
  const ColliderId sphere = world.AddCollider(body, Sphere(0.25f));
  world.SetVelocity(body, {5, 0, 0});  // 0.1 per step: touches at x = -1.25, leaves after x = 1.25
  std::vector<std::string> log;
  std::vector<float> enterAt, exitAt;
  for (int i = 0; i < 80; ++i) {
    // Read before Step, because the events describe the pose the step started from. Reading it
    // afterwards would shift both measured positions by 0.1.
    const float x = world.GetPose(body).position.x;  // where collision detection looks this step
    for (const TriggerEvent& e : world.Step(kDt).triggers) {
      ASSERT_TRUE((e.colliderA == trigger && e.colliderB == sphere) || (e.colliderA == sphere && e.colliderB == trigger));
      log.push_back(PhaseName(e.phase));
      if (e.phase == ContactPhase::Enter) enterAt.push_back(x);
      if (e.phase == ContactPhase::Exit) exitAt.push_back(x);
    }
  }
  EXPECT_EQ(Collapse(log), (std::vector<std::string>{"enter", "stay", "exit"}));
  ASSERT_EQ(enterAt.size(), 1u);
  ASSERT_EQ(exitAt.size(), 1u);
  // Only actual overlap counts: not the broadphase boxes, not near misses.
  EXPECT_GE(enterAt[0], -1.25f - 1e-3f);
  // The positions are 0.1 apart, so the first one inside must lie within 0.1 of the edge. From -3
  // the sphere reaches -1.2 after 18 steps, and 1.3, the first position outside, after 43.
  EXPECT_LT(enterAt[0], -1.25f + 0.1f);
  EXPECT_GT(exitAt[0], 1.25f - 1e-3f);
  EXPECT_LT(exitAt[0], 1.25f + 0.1f);
  EXPECT_TRUE(world.Events().collisions.empty()) << "a trigger never collides";
}

// Shapes crossing a trigger box right through its middle: the overlap alone
// decides, so no step needs the penetration-depth solver, however deep they are.
TEST_F(ContactTest, ShapesDeepInATriggerNeedNoPenetrationDepth) {
  ColliderDesc volume = Box({2, 2, 2}, {0, 0, 0});
  volume.isTrigger = true;
  const ColliderId trigger = world.AddCollider({}, volume);
  struct Case {
    const char* name;
    ColliderDesc shape;
    float halfWidth;  // along x
  };
  for (const Case& c : {Case{"capsule", Capsule(0.2f, 1.0f, Axis::Y), 0.2f}, Case{"box", Box({0.4f, 0.4f, 0.4f}), 0.2f},
                        Case{"sphere", Sphere(0.2f), 0.2f}}) {
    SCOPED_TRACE(c.name);
    BodyDesc desc = BodyAt({-3, 0, 0});
    desc.useGravity = false;
    desc.drag = 0;
    desc.angularDrag = 0;
    const BodyId body = world.CreateBody(desc);
    const ColliderId shape = world.AddCollider(body, c.shape);
    world.SetVelocity(body, {5, 0, 0});
    std::vector<std::string> log;
    int depthTests = 0;
    float enterAt = 0;
    for (int i = 0; i < 80; ++i) {
      const float x = world.GetPose(body).position.x;
      // The trigger outlives every case while the shapes come and go, so events are filtered by
      // the current shape.
      for (const TriggerEvent& e : world.Step(kDt).triggers)
        if (e.colliderA == shape || e.colliderB == shape) {
          log.push_back(PhaseName(e.phase));
          if (e.phase == ContactPhase::Enter) enterAt = x;
        }
      // LastStepCost covers one step only, so it is added up after each; a single depth test
      // anywhere along the path fails the case.
      depthTests += world.LastStepCost().depthTests;
    }
    EXPECT_EQ(Collapse(log), (std::vector<std::string>{"enter", "stay", "exit"}));
    // Contact starts at the trigger's face at x = -1 less the shape's half width, which is -1.2
    // for these shapes. The 1e-3 allows for rounding.
    EXPECT_GE(enterAt, -1 - c.halfWidth - 1e-3f);
    EXPECT_LT(enterAt, -1 - c.halfWidth + 0.1f);
    EXPECT_EQ(depthTests, 0);
    world.DestroyBody(body);
  }
  (void)trigger;
}

TEST_F(ContactTest, PairsWithoutADynamicBodyGiveNoEvents) {
  AddFloor(world);
  ColliderDesc staticTrigger = Box({4, 4, 4});
  staticTrigger.isTrigger = true;
  world.AddCollider({}, staticTrigger);  // overlaps the floor: static-static
  BodyDesc kinematic = BodyAt({5, 0, 0});
  kinematic.isKinematic = true;
  AddBody(world, kinematic, Box({1, 1, 1}));  // sunk into the floor: kinematic-static
  // Both kinematic boxes start at x = 4.5 or beyond, clear of the static trigger, which ends at x
  // = 2.
  kinematic.pose.position = {5.5f, 0, 0};
  AddBody(world, kinematic, Box({1, 1, 1}));  // overlapping the other: kinematic-kinematic
  for (int i = 0; i < 10; ++i) {
    const StepEvents events = world.Step(kDt);
    EXPECT_TRUE(events.collisions.empty());
    EXPECT_TRUE(events.triggers.empty());
  }
  // A kinematic body inside a trigger does report it.
  kinematic.pose.position = {0, 1, 0};
  AddBody(world, kinematic, Sphere(0.5f));
  // The sphere's lowest point is at y = 0.5, above the floor but inside the trigger, so exactly
  // one pair reports.
  EXPECT_EQ(world.Step(kDt).triggers.size(), 1u);
}

TEST_F(ContactTest, EventsAreOrderedByHandle) {
  AddFloor(world);
  std::vector<ColliderId> boxes;
  for (int i = 0; i < 6; ++i) {
    // The boxes are 2 m apart and 1 m wide, so they touch only the floor. Their gaps of 0.1, 0.2
    // and 0.3 m make them land in different steps, so contacts do not begin in creation order.
    const BodyId body = world.CreateBody(BodyAt({i * 2.0f - 5, 0.6f + 0.1f * (i % 3), 0}));
    boxes.push_back(world.AddCollider(body, Box({1, 1, 1})));
  }
  int seen = 0;
  for (int step = 0; step < 30; ++step) {
    const StepEvents events = world.Step(kDt);
    for (size_t i = 1; i < events.collisions.size(); ++i) {
      const CollisionEvent& p = events.collisions[i - 1];
      const CollisionEvent& e = events.collisions[i];
      // Compares by A first, then by B. The comparison is strict, so a pair listed twice in one
      // step fails too.
      EXPECT_TRUE(p.colliderA < e.colliderA || (p.colliderA == e.colliderA && p.colliderB < e.colliderB));
    }
    seen += static_cast<int>(events.collisions.size());
  }
  // Guards against a loop that compared nothing: at one event per box and step, 30 steps give at
  // most 180, and more than 120 must arrive.
  EXPECT_GT(seen, 6 * 20);
}

TEST_F(ContactTest, ASleepingPairKeepsItsStateQuietly) {
  const ColliderId floor = AddFloor(world);
  const BodyId body = world.CreateBody(BodyAt({0, 0.5f, 0}));
  const ColliderId box = world.AddCollider(body, Box({1, 1, 1}));
  std::vector<std::string> log = StepAndRecord(200, floor, box, false);
  ASSERT_TRUE(world.IsSleeping(body));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "enter");
  EXPECT_LT(log.size(), 200u) << "no stay events once asleep";
  // Falling asleep must not look like a separation, so the log ends in "stay" without an "exit".
  EXPECT_EQ(Collapse(log), (std::vector<std::string>{"enter", "stay"}));
  world.WakeUp(body);
  // The contact was remembered during sleep, so waking continues it with "stay" instead of a
  // second "enter".
  EXPECT_EQ(StepAndRecord(1, floor, box, false), std::vector<std::string>{"stay"});
}

TEST_F(ContactTest, RemovedCollidersLeaveWithoutExit) {
  const ColliderId floor = AddFloor(world);
  const BodyId body = world.CreateBody(BodyAt({0, 0.5f, 0}));
  ColliderId box = world.AddCollider(body, Box({1, 1, 1}));
  StepAndRecord(5, floor, box, false);
  world.RemoveCollider(box);
  // The old handle is still used for matching here, so an exit naming the removed collider would
  // be caught.
  EXPECT_TRUE(StepAndRecord(3, floor, box, false).empty());
  // A new collider in the same place enters afresh.
  box = world.AddCollider(body, Box({1, 1, 1}));
  const std::vector<std::string> log = StepAndRecord(2, floor, box, false);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "enter");
}

TEST_F(ContactTest, TriggersOnABodyMoveWithIt) {
  const ColliderId post = world.AddCollider({}, Box({0.5f, 0.5f, 0.5f}, {0, 1, 0}));  // the solid sphere passes under
  BodyDesc desc = BodyAt({-3, 0, 0});
  desc.useGravity = false;
  const BodyId body = world.CreateBody(desc);
  const ColliderId solid = world.AddCollider(body, Sphere(0.2f));
  ColliderDesc sensor = Sphere(0.5f, {0, 1, 0});  // rides above the body's own sphere, overlapping nothing of it
  sensor.isTrigger = true;
  const ColliderId trigger = world.AddCollider(body, sensor);
  EXPECT_NEAR(world.GetCenterOfMass(body).y, 0, 1e-6f) << "a trigger has no mass";
  world.SetVelocity(body, {5, 0, 0});
  std::vector<std::string> log;
  for (int i = 0; i < 60; ++i) {
    for (const TriggerEvent& e : world.Step(kDt).triggers) {
      EXPECT_TRUE((e.colliderA == post && e.colliderB == trigger) || (e.colliderA == trigger && e.colliderB == post));
      // The event must name the moving body on the sensor's side, whichever side that is.
      EXPECT_EQ(e.colliderA == trigger ? e.bodyA : e.bodyB, body);
      log.push_back(PhaseName(e.phase));
    }
  }
  EXPECT_EQ(Collapse(log), (std::vector<std::string>{"enter", "stay", "exit"}));
  // The sensor passes straight through the solid post, so the speed must still be what was set.
  EXPECT_NEAR(world.GetVelocity(body).x, 5, 1e-4f) << "a trigger never stops its body";
  // The sensor was added second, so the solid sphere keeps the first place in the list.
  EXPECT_EQ(world.GetColliders(body)[0], solid);
}

TEST_F(ContactTest, CompoundBodiesReportTheShapeThatTouched) {
  AddFloor(world);
  // The block's top is at y = 1 and the shapes' undersides start at 1.5, so the left one lands
  // after about 16 of the 30 steps. The right one has no block beneath it.
  const ColliderId step = world.AddCollider({}, Box({1, 1, 1}, {-1, 0.5f, 0}));  // a block under the left shape
  const BodyId body = world.CreateBody(BodyAt({0, 1.6f, 0}));
  const ColliderId left = world.AddCollider(body, Box({0.5f, 0.2f, 0.5f}, {-1, 0, 0}));
  const ColliderId right = world.AddCollider(body, Box({0.5f, 0.2f, 0.5f}, {1, 0, 0}));
  bool leftOnStep = false;
  for (int i = 0; i < 30; ++i) {
    for (const CollisionEvent& e : world.Step(kDt).collisions) {
      const bool involvesStep = e.colliderA == step || e.colliderB == step;
      if (involvesStep) {
        EXPECT_TRUE(e.colliderA == left || e.colliderB == left);
        EXPECT_FALSE(e.colliderA == right || e.colliderB == right);
        EXPECT_EQ(e.colliderA == step ? e.bodyB : e.bodyA, body);
        leftOnStep = true;
      }
    }
  }
  // Without this the test would pass even if no event ever involved the block.
  EXPECT_TRUE(leftOnStep);
}

}  // namespace
}  // namespace duvetta

/*
 * Checks how colliders take on size, place, layer, material and tag, and how a change to one of
 * them reaches the simulation. Some results are read directly from the world as bounds, rays or
 * mass centres. The others come from dropping a body and looking at the height of its pivot after
 * a number of steps: a 1 m box at rest on the floor sits at 0.5, and a lower value means it fell
 * through. A collider added with an empty body handle is static.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_test_util.h"

namespace duvetta {
namespace {

using namespace physics_test;

class ColliderTest : public ::testing::Test {
 protected:
  // Removes the floors and bodies a test leaves behind before the world itself is destroyed.
  void TearDown() override { world.Clear(); }
  PhysicsWorld world;
};

TEST_F(ColliderTest, ScaleIsBakedIntoTheDimensions) {
  struct Case {
    const char* name;
    ColliderDesc desc;
    // Extents are half sizes, measured from the centre of the bounds.
    Vector3 center, extents;
  };
  // Takes the description by value, so each row changes a copy of its own.
  auto scaled = [](ColliderDesc d, Vector3 scale, Vector3 center = {}) {
    d.geometry.scale = scale;
    d.geometry.center = center;
    return d;
  };
  // A negative scale counts by its size: 3 * -1 gives a half size of 1.5. For the y capsule, the
  // radius grows to 0.5 * 2 = 1 while the height stays 2, so only the two round caps remain. A
  // capsule's height includes its caps: 3 * 2 = 6 along x gives a half length of 3.
  const Case cases[] = {
      {"box", scaled(Box({1, 2, 3}), {2, 1, -1}), {0, 0, 0}, {1, 1, 1.5f}},
      {"sphere takes the largest scale", scaled(Sphere(0.5f), {1, 3, -2}), {0, 0, 0}, {1.5f, 1.5f, 1.5f}},
      {"capsule y: radius from x and z", scaled(Capsule(0.5f, 2, Axis::Y), {2, 1, 1}), {0, 0, 0}, {1, 1, 1}},
      {"capsule x: height from x", scaled(Capsule(0.5f, 3, Axis::X), {2, 1, 1}), {0, 0, 0}, {3, 0.5f, 0.5f}},
      {"capsule z", scaled(Capsule(0.25f, 1, Axis::Z), {1, 1, 3}), {0, 0, 0}, {0.25f, 0.25f, 1.5f}},
      {"centre offset is scaled", scaled(Sphere(0.5f), {1, 2, 1}, {0, 1, 0}), {0, 2, 0}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    const ColliderId id = world.AddCollider({}, c.desc);
    // Read without stepping, so the bounds must be right as soon as the collider is added.
    const Aabb bounds = world.GetColliderBounds(id);
    EXPECT_NEAR(Distance(bounds.Center(), c.center), 0, 1e-5f) << c.name;
    EXPECT_NEAR(Distance(bounds.Extents(), c.extents), 0, 1e-5f) << c.name;
    world.RemoveCollider(id);
  }
}

TEST_F(ColliderTest, BakedShapesCollideAtTheirBakedSize) {
  // Each body comes to rest with its lowest point on the floor (y = 0).
  struct Case {
    const char* name;
    ColliderDesc desc;
    float restingHeight;  // of the pivot
  };
  ColliderDesc sphere = Sphere(0.5f);
  sphere.geometry.scale = {2, 2, 2};
  ColliderDesc capsule = Capsule(0.25f, 2, Axis::X);
  capsule.geometry.scale = {1, 2, 1};  // radius 0.5, lying along x
  ColliderDesc offset = Box({1, 1, 1});
  // The box hangs 1 m above the pivot, so its lower face is at pivot + 0.5. Resting on y = 0
  // therefore puts the pivot at -0.5, below the floor's surface.
  offset.geometry.center = {0, 1, 0};
  const Case cases[] = {{"sphere", sphere, 1.0f}, {"capsule", capsule, 0.5f}, {"centre offset", offset, -0.5f}};
  AddFloor(world);
  for (const Case& c : cases) {
    const BodyId body = AddBody(world, BodyAt({0, 2, 0}), c.desc);
    // 3 s is ample for a fall from 2 m and for settling.
    StepFor(world, 150);
    EXPECT_NEAR(world.GetPose(body).position.y, c.restingHeight, 0.02f) << c.name;
    world.DestroyBody(body);
  }
}

TEST_F(ColliderTest, BoundsFollowTheBodyAndGiveTheClosestPoint) {
  const BodyId body = world.CreateBody(BodyAt({1, 2, 3}));
  world.SetUseGravity(body, false);
  const ColliderId box = world.AddCollider(body, Box({2, 2, 2}, {1, 0, 0}));
  world.SetPose(body, {{1, 2, 3}, AxisAngle({0, 1, 0}, 3.14159265f / 2)});  // the offset now points along -z
  const Aabb bounds = world.GetColliderBounds(box);
  EXPECT_NEAR(Distance(bounds.Center(), {1, 2, 2}), 0, 1e-5f);
  EXPECT_NEAR(Distance(bounds.Extents(), {1, 1, 1}), 0, 1e-5f);
  // The bounds run from 0 to 2 in x and from 1 to 3 in y and z. The query point is outside in x
  // alone, so 10 is cut to 2 and the other two coordinates stay as they are.
  EXPECT_NEAR(Distance(world.ClosestPointOnBounds(box, {10, 2.5f, 2}), {2, 2.5f, 2}), 0, 1e-5f);
  EXPECT_NEAR(Distance(world.ClosestPointOnBounds(box, {1, 2, 2.5f}), {1, 2, 2.5f}), 0, 1e-5f);  // inside
  // The collider's world pose includes its centre offset, so it differs from the body's pose at
  // (1, 2, 3).
  EXPECT_NEAR(Distance(world.GetColliderWorldPose(box).position, {1, 2, 2}), 0, 1e-5f);
}

TEST_F(ColliderTest, DisabledCollidersTakeNoPart) {
  const ColliderId floor = AddFloor(world);
  world.SetColliderEnabled(floor, false);
  EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}));
  const BodyId body = AddBody(world, BodyAt({0, 1, 0}), Box({1, 1, 1}));
  // Half a second of free fall covers about 1.2 m, enough to take the body from y = 1 to below 0.
  StepFor(world, 25);
  EXPECT_LT(world.GetPose(body).position.y, 0) << "fell through the disabled floor";
  world.SetColliderEnabled(floor, true);
  world.SetPose(body, {{0, 1, 0}, {}});
  // SetPose keeps the velocity, so the fall speed has to be cleared separately.
  world.SetVelocity(body, {});
  StepFor(world, 60);
  EXPECT_NEAR(world.GetPose(body).position.y, 0.5f, 0.02f);
  // Cast at x = 3, clear of the box, so that the floor is what it hits.
  EXPECT_TRUE(world.Raycast({3, 5, 0}, {0, -1, 0}));
  // A disabled shape of a body gives it no collision and no mass share.
  const ColliderId second = world.AddCollider(body, Box({1, 1, 1}, {4, 0, 0}));
  // Two equal boxes at x = 0 and x = 4 balance at 2. Disabling the second moves the centre back at
  // once, without a step.
  EXPECT_NEAR(world.GetCenterOfMass(body).x, 2, 1e-5f);
  world.SetColliderEnabled(second, false);
  EXPECT_NEAR(world.GetCenterOfMass(body).x, 0, 1e-5f);
}

TEST_F(ColliderTest, LayerMatrixDecidesWhoCollides) {
  struct Case {
    int floorLayer, boxLayer;
    bool collide;
  };
  // The last row shows that switching off the pair 8 and 9 leaves layer 9 colliding with other
  // layers.
  const Case cases[] = {{0, 0, true}, {8, 9, false}, {8, 8, true}, {3, 9, true}};
  for (const Case& c : cases) {
    // Each row builds its own world, so the layer setting, floor and box start afresh.
    PhysicsWorld w;
    w.SetLayerCollision(8, 9, false);
    ColliderDesc floor = Box({40, 1, 40}, {0, -0.5f, 0});
    floor.layer = c.floorLayer;
    w.AddCollider({}, floor);
    ColliderDesc box = Box({1, 1, 1});
    box.layer = c.boxLayer;
    const BodyId body = AddBody(w, BodyAt({0, 1, 0}), box);
    StepFor(w, 50);
    // After 1 s a supported box rests near 0.5, while an unsupported one has fallen almost 5 m, so
    // 0.4 separates the two clearly.
    EXPECT_EQ(w.GetPose(body).position.y > 0.4f, c.collide) << c.floorLayer << " vs " << c.boxLayer;
    // The pair was set as 8, 9 and is read as 9, 8: the order of the layers does not matter.
    EXPECT_FALSE(w.GetLayerCollision(9, 8));
    w.Clear();
  }
}

TEST_F(ColliderTest, LayersAreExactPerShapeOfACompoundBody) {
  world.SetLayerCollision(0, 7, false);
  AddFloor(world);  // layer 0
  const BodyId body = world.CreateBody(BodyAt({0, 1, 0}));
  ColliderDesc ghost = Box({1, 1, 1}, {0, -1, 0});  // hangs below, on a layer the floor ignores
  ghost.layer = 7;
  world.AddCollider(body, Box({1, 1, 1}));
  world.AddCollider(body, ghost);
  StepFor(world, 100);
  // If the lower box collided, its underside at pivot - 1.5 would hold the body at 1.5.
  EXPECT_NEAR(world.GetPose(body).position.y, 0.5f, 0.03f) << "rests on the layer-0 box, not the ghost";
}

TEST_F(ColliderTest, MaterialsCombineFrictionAndBounciness) {
  struct Case {
    float bounciness;
    float minRebound, maxRebound;  // share of the impact speed
  };
  for (const Case& c : {Case{0, 0, 0.05f}, Case{1, 0.9f, 1.05f}}) {
    ColliderId floor = AddFloor(world);
    PhysicMaterial material;
    material.bounciness = c.bounciness;
    // Maximum takes the larger of the two values, so a ball with bounciness 1 rebounds fully
    // whatever the floor has.
    material.bounceCombine = MaterialCombine::Maximum;
    ColliderDesc ball = Sphere(0.25f);
    ball.material = material;
    const BodyId body = AddBody(world, BodyAt({0, 3, 0}), ball);
    float impact = 0, rebound = 0;
    for (int i = 0; i < 100; ++i) {
      const float before = world.GetVelocity(body).y;
      world.Step(kDt);
      const float after = world.GetVelocity(body).y;
      // Gravity can only lower the vertical speed, so a rise of more than 1 m/s within one step
      // marks a landing. The impact == 0 test keeps the first bounce and ignores the later ones.
      if (before < -1 && after > before + 1 && impact == 0) {
        impact = -before;
        rebound = after;
      }
    }
    // Falling from 3 m until the 0.25 m ball touches gives about 7.3 m/s. The check also protects
    // the divisions below from a zero.
    ASSERT_GT(impact, 5) << "the ball never landed";
    EXPECT_GE(rebound / impact, c.minRebound) << c.bounciness;
    EXPECT_LE(rebound / impact, c.maxRebound) << c.bounciness;
    world.DestroyBody(body);
    world.RemoveCollider(floor);
  }
  // Friction: a box on a 30 degree slope slides with friction 0.2 and stays with 1.
  for (float friction : {0.2f, 1.0f}) {
    const Quaternion tilt = AxisAngle({0, 0, 1}, 0.5236f);
    ColliderDesc slope = Box({20, 1, 20}, tilt * Vector3{0, -0.5f, 0});  // top face through the origin
    slope.pose.rotation = tilt;
    slope.material.friction = friction;
    const ColliderId ground = world.AddCollider({}, slope);
    ColliderDesc boxDesc = Box({1, 1, 1});
    // Both surfaces get the same friction, so averaging them or taking the smaller or larger
    // leaves that value.
    boxDesc.material.friction = friction;
    BodyDesc body = BodyAt(tilt * Vector3{0, 0.5f, 0});
    body.pose.rotation = tilt;
    const BodyId box = AddBody(world, body, boxDesc);
    StepFor(world, 50);
    const float slid = Distance(world.GetPose(box).position, body.pose.position);
    if (friction < 0.5f) {
      // With friction 0.2 the box speeds up at roughly 3.2 m/s^2 and covers about 1.6 m in the one
      // second simulated.
      EXPECT_GT(slid, 0.5f);
    } else {
      EXPECT_LT(slid, 0.05f);
    }
    world.DestroyBody(box);
    world.RemoveCollider(ground);
  }
}

TEST_F(ColliderTest, ResizingAStaticColliderTakesEffectAtOnce) {
  // The floor spans x from -1 to 1 and the box from 2.5 to 3.5, so at first nothing is under it.
  const ColliderId floor = world.AddCollider({}, Box({2, 1, 2}, {0, -0.5f, 0}));
  const BodyId body = AddBody(world, BodyAt({3, 0.5f, 0}), Box({1, 1, 1}));
  // This is a copy: editing it changes nothing in the world until it is passed to
  // SetColliderGeometry.
  ColliderGeometry wider = world.GetColliderDesc(floor)->geometry;
  wider.size = {10, 1, 2};
  world.SetColliderGeometry(floor, wider);
  StepFor(world, 50);
  EXPECT_NEAR(world.GetPose(body).position.y, 0.5f, 0.02f) << "rests on the widened floor";
  // The size stays 10 and the scale brings it to 10 * 0.2 = 2, so a change of scale alone must
  // rebuild the shape as well.
  wider.scale = {0.2f, 1, 1};  // back to 2 wide: the body falls
  world.SetColliderGeometry(floor, wider);
  StepFor(world, 25);
  EXPECT_LT(world.GetPose(body).position.y, 0);
}

TEST_F(ColliderTest, TagsAreInternedNames) {
  const TagId floorTag = world.FindOrAddTag("Floor");
  // Asking for a known name again returns the same id, so tags can be compared by id without
  // comparing text.
  EXPECT_EQ(world.FindOrAddTag("Floor"), floorTag);
  EXPECT_NE(floorTag, kUntagged);
  EXPECT_EQ(world.TagName(kUntagged), "Untagged");
  ColliderDesc desc = Box({1, 1, 1});
  desc.tag = floorTag;
  const ColliderId floor = world.AddCollider({}, desc);
  EXPECT_TRUE(world.ColliderHasTag(floor, "Floor"));
  world.SetColliderTag(floor, world.FindOrAddTag("WinTrigger"));
  // A collider carries one tag, so setting a new one replaces the old.
  EXPECT_FALSE(world.ColliderHasTag(floor, "Floor"));
  EXPECT_TRUE(world.ColliderHasTag(floor, "WinTrigger"));
}

}  // namespace
}  // namespace duvetta

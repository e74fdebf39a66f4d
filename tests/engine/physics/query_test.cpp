/*
 * Casts rays and overlap shapes at colliders lined up along +z, so expected distances follow from
 * the layout: the faces turned to the origin lie at z = 1.5, 3.5, 5.5 and 7.5. The fixture builds
 * the world for each test and keeps the handles, which the case tables name by pointer to member.
 * One test also steps the world, to show that queries follow a moved body.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_test_util.h"

namespace duvetta {
namespace {

using namespace physics_test;

// Three unit walls across the +z axis: layer 3 at z = 2, layer 5 at z = 4,
// and a layer-3 trigger at z = 6; a dynamic body on layer 5 at z = 8.
class QueryTest : public ::testing::Test {
 public:
  void SetUp() override {
    // One description is edited between calls, so the trigger flag is set last to leave the first
    // two walls solid. The order of creation matters: the overlap test expects it in its results.
    ColliderDesc wall = Box({1, 1, 1}, {0, 0, 2});
    wall.layer = 3;
    near = world.AddCollider({}, wall);
    wall.pose.position.z = 4;
    wall.layer = 5;
    middle = world.AddCollider({}, wall);
    wall.pose.position.z = 6;
    wall.layer = 3;
    wall.isTrigger = true;
    trigger = world.AddCollider({}, wall);
    BodyDesc desc = BodyAt({0, 0, 8});
    // Without gravity the sphere stays on the rays' line, and only the set velocity moves it in
    // the stepping test.
    desc.useGravity = false;
    body = world.CreateBody(desc);
    ColliderDesc sphere = Sphere(0.5f);
    sphere.layer = 5;
    far = world.AddCollider(body, sphere);
  }
  void TearDown() override { world.Clear(); }

  PhysicsWorld world;
  ColliderId near, middle, trigger, far;
  BodyId body;
};

TEST_F(QueryTest, RaycastHitsOnlyTheLayersOfItsMaskAndStopsAtMaxDistance) {
  struct Case {
    const char* name;
    uint32_t mask;
    float maxDistance;
    QueryTriggers triggers;
    ColliderId QueryTest::*expected;  // null member: no hit
    float distance;
  };
  const Case cases[] = {
      {"everything", kAllLayers, kInfinity, QueryTriggers::Ignore, &QueryTest::near, 1.5f},
      {"layer 5 only", LayerBit(5), kInfinity, QueryTriggers::Ignore, &QueryTest::middle, 3.5f},
      {"layer 3 skips its trigger", LayerBit(3), 100, QueryTriggers::Ignore, &QueryTest::near, 1.5f},
      {"no layer", 0, kInfinity, QueryTriggers::Ignore, nullptr, 0},
      {"short of the first wall", kAllLayers, 1.49f, QueryTriggers::Ignore, nullptr, 0},
      {"just reaches it", kAllLayers, 1.51f, QueryTriggers::Ignore, &QueryTest::near, 1.5f},
      {"layer 5 past the wall", LayerBit(5), 3.4f, QueryTriggers::Ignore, nullptr, 0},
      {"body on layer 5 behind", LayerBit(5), kInfinity, QueryTriggers::Collide, &QueryTest::middle, 3.5f},
  };
  for (const Case& c : cases) {
    // The direction has length 2, yet distances are expected in world units: 1.5 to the near wall,
    // not 0.75.
    const std::optional<RayHit> hit = world.Raycast({0, 0, 0}, {0, 0, 2}, c.maxDistance, c.mask, c.triggers);
    // A null member pointer must not be applied with ->*, so the cases without a hit end here.
    if (!c.expected) {
      EXPECT_FALSE(hit) << c.name;
      continue;
    }
    ASSERT_TRUE(hit) << c.name;
    EXPECT_EQ(hit->collider, this->*c.expected) << c.name;
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.name;
    EXPECT_NEAR(Distance(hit->point, {0, 0, c.distance}), 0, 1e-4f) << c.name;
    EXPECT_NEAR(Distance(hit->normal, {0, 0, -1}), 0, 1e-4f) << c.name;
  }
  // Only the trigger and the body lie beyond z = 5.
  const auto hit = world.Raycast({0, 0, 5}, {0, 0, 1}, kInfinity, kAllLayers, QueryTriggers::Collide);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, trigger);
  // The default arguments skip the trigger, so the sphere's front at 8 - 0.5 = 7.5 is hit, 2.5
  // from the start.
  const auto bodyHit = world.Raycast({0, 0, 5}, {0, 0, 1});
  ASSERT_TRUE(bodyHit);
  EXPECT_EQ(bodyHit->collider, far);
  EXPECT_EQ(bodyHit->body, body);
  EXPECT_NEAR(bodyHit->distance, 2.5f, 1e-3f);
}

TEST_F(QueryTest, RaycastAllReturnsEveryHitNearestFirst) {
  const std::vector<RayHit> hits = world.RaycastAll({0, 0, -1}, {0, 0, 1}, kInfinity, kAllLayers, QueryTriggers::Collide);
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].collider, near);
  EXPECT_EQ(hits[1].collider, middle);
  EXPECT_EQ(hits[2].collider, trigger);
  EXPECT_EQ(hits[3].collider, far);
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
  // From z = -1 the walls are met at 2.5 and 4.5; the sphere, at 8.5, lies past the limit.
  EXPECT_EQ(world.RaycastAll({0, 0, -1}, {0, 0, 1}, 5.4f).size(), 2u);
}

TEST_F(QueryTest, RayStartingInsideAColliderPassesIt) {
  // The ray starts at the centre of the near wall, which is not reported.
  const auto hit = world.Raycast({0, 0, 2}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, middle);
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0})) << "zero direction";
}

TEST_F(QueryTest, RaysSeeBodiesWhereTheStepLeftThem) {
  world.SetVelocity(body, {0, 5, 0});
  StepFor(world, 10);  // the sphere rose 1 m
  // The sphere is now centred at (0, 1, 8), so its back is at z = 8.5, 1.5 from the start. The
  // later ray at y = 0 passes 1 m below the centre, outside the radius of 0.5.
  const auto hit = world.Raycast({0, 1, 10}, {0, 0, -1}, 3, LayerBit(5));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, far);
  EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);
  EXPECT_FALSE(world.Raycast({0, 0, 10}, {0, 0, -1}, 3, LayerBit(5)));
}

TEST_F(QueryTest, OverlapsAreLayerMaskedAndOrderedByHandle) {
  struct Case {
    const char* name;
    Vector3 center;
    float radius;
    uint32_t mask;
    QueryTriggers triggers;
    std::vector<ColliderId QueryTest::*> expected;
  };
  const Case cases[] = {
      {"around the near wall", {0, 0, 2}, 0.1f, kAllLayers, QueryTriggers::Ignore, {&QueryTest::near}},
      {"touching two walls", {0, 0, 3}, 0.5f, kAllLayers, QueryTriggers::Ignore, {&QueryTest::near, &QueryTest::middle}},
      {"between them, apart", {0, 0, 3}, 0.45f, kAllLayers, QueryTriggers::Ignore, {}},
      {"masked to layer 5", {0, 0, 3}, 0.6f, LayerBit(5), QueryTriggers::Ignore, {&QueryTest::middle}},
      {"trigger ignored", {0, 0, 7}, 1.0f, kAllLayers, QueryTriggers::Ignore, {&QueryTest::far}},
      {"trigger wanted", {0, 0, 7}, 1.0f, kAllLayers, QueryTriggers::Collide, {&QueryTest::trigger, &QueryTest::far}},
  };
  for (const Case& c : cases) {
    std::vector<ColliderId> expected;
    for (auto member : c.expected) expected.push_back(this->*member);
    // The comparison includes the order. Mere contact counts: radius 0.5 at z = 3 spans 2.5 to
    // 3.5, exactly the two faces, while 0.45 stops 0.05 short of each.
    EXPECT_EQ(world.OverlapSphere(c.center, c.radius, c.mask, c.triggers), expected) << c.name;
  }
  // A box turned 45 degrees about z reaches the wall at z = 2 along x only when turned.
  EXPECT_TRUE(world.OverlapBox({1.1f, 0, 2}, {0.5f, 0.5f, 0.1f}).empty());
  // The sizes are half extents: unturned, the box ends at x = 0.6, short of the wall's side at
  // 0.5. Turned, its corner reaches 0.5 * 1.414 = 0.707 from the centre, to x = 0.393.
  EXPECT_EQ(world.OverlapBox({1.1f, 0, 2}, {0.5f, 0.5f, 0.1f}, AxisAngle({0, 0, 1}, 0.7854f)),
            std::vector<ColliderId>{near});
}

}  // namespace
}  // namespace duvetta

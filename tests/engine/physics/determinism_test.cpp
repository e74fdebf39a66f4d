/*
 * Checks that the simulation is repeatable and that jointed ragdolls hold together. One test plays
 * the same seeded scenario twice in fresh worlds, compares state hashes and collision counts, then
 * plays another seed to show that the hash reacts to a difference. The other shakes five ragdolls
 * and compares each part's position with its parent's, or with the bed for the hips. All pushes
 * come from locally seeded generators, so they do not vary between runs.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_test_util.h"
#include "tests/engine/physics/ragdoll_scene.h"

namespace duvetta {
namespace {

using namespace physics_test;

struct RunRecord {
  std::vector<uint64_t> hashes;  // every 25 steps
  int collisionEvents = 0;
};

// Two ragdolls on the bed, kicked about by seeded pushes, one freed from the
// bed half way; a body is removed and one added mid-run so slots get reused.
RunRecord RunRagdolls(uint32_t seed) {
  PhysicsWorld world;
  RagdollScene scene = BuildRagdollScene(world, 2);
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> push(-6, 6);
  // Both ends are inclusive, hence the minus one. The range stays right after step 200, because
  // that step removes one body and adds one.
  std::uniform_int_distribution<size_t> pick(0, scene.bodies.size() - 1);
  RunRecord run;
  for (int step = 1; step <= 300; ++step) {
    if (step % 10 == 0) {
      // Adding 6 shifts the vertical push from -6..6 to 0..12, so bodies are thrown up and land
      // again, which makes fresh contacts.
      world.AddForce(scene.bodies[pick(random)], {push(random), push(random) + 6, push(random)},
                     ForceMode::VelocityChange);
    }
    if (step == 150) world.SetJointLinearLimit(scene.joints[0], {5000, 0.1f, 5});
    if (step == 200) {
      // The destroyed handle must leave the list too, since later pushes and hashes index into it.
      world.DestroyBody(scene.bodies.back());
      scene.bodies.pop_back();
      BodyDesc desc = BodyAt({0, 2, 0}, 2);
      const BodyId extra = world.CreateBody(desc);
      world.AddCollider(extra, Box({0.3f, 0.3f, 0.3f}));
      scene.bodies.push_back(extra);
    }
    run.collisionEvents += static_cast<int>(world.Step(kDt).collisions.size());
    // Gives 12 hashes per run. Step 200 is a multiple of 25, so the hash taken there already
    // covers the newly added body.
    if (step % 25 == 0) run.hashes.push_back(StateHash(world, scene.bodies));
  }
  world.Clear();
  return run;
}

TEST(PhysicsDeterminism, TwoRunsOfARagdollSceneGiveIdenticalStates) {
  const RunRecord first = RunRagdolls(7);
  const RunRecord second = RunRagdolls(7);
  EXPECT_EQ(first.hashes, second.hashes);
  EXPECT_EQ(first.collisionEvents, second.collisionEvents);
  EXPECT_GT(first.collisionEvents, 100) << "the ragdolls did touch things";
  // The hash does see the state: other pushes give other states.
  const RunRecord other = RunRagdolls(8);
  EXPECT_NE(other.hashes.back(), first.hashes.back());
}

TEST(PhysicsDeterminism, RagdollsStayTogetherOnTheBed) {
  PhysicsWorld world;
  const RagdollScene scene = BuildRagdollScene(world, 5);
  ASSERT_EQ(scene.bodies.size(), 55u);
  ASSERT_EQ(world.JointCount(), 55);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> push(-4, 4);
  for (int step = 0; step < 300; ++step) {
    // Here i is the first part of each ragdoll and step % 11 picks the part to push: 5, 10, 4, 9
    // and so on. As 5 and 11 share no factor, each part gets its turn within 55 steps.
    if (step % 5 == 0)
      for (size_t i = 0; i < scene.bodies.size(); i += 11)
        world.AddForce(scene.bodies[i + step % 11], {push(random), 3, push(random)}, ForceMode::VelocityChange);
    world.Step(kDt);
  }
  const std::vector<RagdollPart> parts = RagdollParts();
  for (size_t i = 0; i < scene.bodies.size(); ++i) {
    // Bodies are stored eleven to a ragdoll, so body 25 is part 3 of ragdoll 2, and its parent
    // lies at 22 plus the parent's part index.
    const int part = static_cast<int>(i % 11);
    const Vector3 p = world.GetPose(scene.bodies[i]).position;
    EXPECT_GT(p.y, 0) << parts[part].name << " above the floor";
    if (parts[part].parent < 0) {
      const Vector3 origin = RagdollSceneLayout::Origin(static_cast<int>(i / 11), 5);
      EXPECT_LT(Distance(p, origin), RagdollSceneLayout::kBedJointLimit * 1.05f) << "hips held to the bed";
    } else {
      // Locked joints keep each part at its joint on the parent.
      const BodyId parent = scene.bodies[i - part + parts[part].parent];
      const RigidPose pp = world.GetPose(parent);
      EXPECT_LT(Distance(p, pp.position + pp.rotation * parts[part].joint), 0.03f) << parts[part].name;
    }
  }
  world.Clear();
}

}  // namespace
}  // namespace duvetta

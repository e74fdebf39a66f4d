// The limbs model: chain queries in the ground plane, chain lookup, the
// tracker validation rule, joint targets and the active ragdoll.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/core.h"
#include "engine/physics/components.h"
#include "game/characters/limbs.h"

namespace duvetta {
namespace {

// Tests build their bones with BoneAt and ChainAt inside one Runtime and one scene, then query the
// chains directly, without a physics step unless a test runs frames itself.
struct LimbsFixture : ::testing::Test {
  // A body whose collider is centred at `at` (its pivot elsewhere, to show which one counts).
  CharacterBone BoneAt(Vector3 at) {
    GameObject* go = GameObject::Create("Bone");
    // The pivot lies half a unit below `at` in x and the box centre is shifted half a unit back.
    // For at = (1, 5, 2) the pivot is (0.5, 5, 2) and the collider centre (1, 5, 2), so a query
    // that read the pivot would be off by 0.5 in x.
    go->GetTransform().SetPosition(at - Vector3{0.5f, 0, 0});
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({0.2f, 0.2f, 0.2f});
    box->SetCenter({0.5f, 0, 0});
    CharacterBone bone;
    bone.bone = rb;
    return bone;
  }
  LimbsChain ChainAt(std::vector<Vector3> points, eBonesChain type = eBonesChain::l_arm) {
    LimbsChain chain;
    chain.chainType = type;
    for (Vector3 p : points) chain.chain.push_back(BoneAt(p));
    // The bones were placed through their transforms and no physics step has run, so the poses are
    // pushed to physics by hand before a test queries them.
    Physics::SyncTransforms();
    return chain;
  }
  Runtime rt;
  // Initialised from rt, so rt has to stay declared above it.
  Scene& scene = rt.Scenes().CreateScene("Limbs");
};

TEST_F(LimbsFixture, ClosestBoneAndMeanPositionInTheGroundPlane) {
  struct Case {
    const char* what;
    std::vector<Vector3> bones;
    Vector2 pos;
    float sqrDist;
  };
  // The squared distances use x and z only: from (0, 4) to a bone at (3, 0, 0) it is 9 + 16 = 25,
  // and the bone at (1, 9, 1) is 1 + 1 = 2 from the origin in spite of its height.
  const Case cases[] = {
      {"one bone, height ignored", {{1, 5, 2}}, {1, 2}, 0},
      {"pos.y is world z", {{3, 0, 0}}, {0, 4}, 25},
      {"nearer second bone", {{4, 0, 0}, {1, 9, 1}}, {0, 0}, 2},
      {"equal distances", {{2, 0, 0}, {0, 0, 2}}, {0, 0}, 4},
      {"first of three", {{0.5f, 0, 0}, {3, 0, 0}, {-2, 0, 0}}, {0, 0}, 0.25f},
  };
  for (const Case& c : cases) {
    LimbsChain chain = ChainAt(c.bones);
    EXPECT_NEAR(chain.GetSqrDistToClosestBoneInXZPlane(c.pos), c.sqrDist, 1e-4f) << c.what;
  }
  LimbsChain chain = ChainAt({{1, 5, 2}, {3, -1, 6}});
  // World z comes back in the vector's y: x is (1 + 3) / 2 = 2 and y is (2 + 6) / 2 = 4.
  Vector2 mean = chain.GetAvgPosOfChainInXZPlane();
  EXPECT_NEAR(mean.x, 2, 1e-5f);
  EXPECT_NEAR(mean.y, 4, 1e-5f);
  EXPECT_NEAR(chain.chain[0].position().y, 5, 1e-5f);  // the collider's centre, not the pivot
  EXPECT_NEAR(chain.chain[0].position().x, 1, 1e-5f);
}

// The two queries treat an empty chain differently. The distance logs one error and returns 0,
// which ranks the chain ahead of one at a positive distance, while the mean has no value to return
// and throws.
TEST_F(LimbsFixture, EmptyChainLogsAndCountsAsNearest) {
  CaptureLog log;
  LimbsChain empty;
  EXPECT_EQ(empty.GetSqrDistToClosestBoneInXZPlane({7, 7}), 0);
  EXPECT_EQ(log.Count(LogLevel::Error, "No elements in limbs chain"), 1);
  EXPECT_THROW(empty.GetAvgPosOfChainInXZPlane(), std::logic_error);
}

TEST_F(LimbsFixture, BonePositionFollowsAReplacedCollider) {
  LimbsChain chain = ChainAt({{1, 0, 1}});
  Rigidbody* rb = chain.chain[0].bone.Get();
  EXPECT_NEAR(chain.chain[0].position().x, 1, 1e-5f);
  Destroy(rb->GetComponent<BoxCollider>());
  // The frame lets the destruction of the box take effect before the new collider is added.
  rt.RunFrames(1, 0.02);
  auto* sphere = rb->GetGameObject().AddComponent<SphereCollider>();
  sphere->SetCenter({0, 0, 3});
  Physics::SyncTransforms();
  // The pivot is at z = 1 and the sphere's centre 3 further on, so the bone reads 4. A position
  // still tied to the destroyed box would not give this.
  EXPECT_NEAR(chain.chain[0].position().z, 4, 1e-5f);
}

// Two chains share the hips type and the earlier one wins. Comparing addresses also proves that
// the lookup returns the stored chain itself, so a caller's changes reach the controller. A type
// with no chain throws.
TEST_F(LimbsFixture, ChainLookupTakesTheFirstOfAType) {
  auto* controller = GameObject::Create("Character")->AddComponent<ChainController>();
  controller->chains() = {ChainAt({{1, 0, 0}}, eBonesChain::hips), ChainAt({{2, 0, 0}}, eBonesChain::head),
                          ChainAt({{3, 0, 0}}, eBonesChain::hips)};
  EXPECT_EQ(&controller->GetChainByType(eBonesChain::hips), &controller->chains()[0]);
  EXPECT_EQ(&controller->GetChainByType(eBonesChain::head), &controller->chains()[1]);
  EXPECT_THROW(controller->GetChainByType(eBonesChain::r_leg), std::out_of_range);
}

// Two tracked bones in a chain are an error that clears tracking on the whole chain instead of
// keeping the first. A main tracker that is not tracked loses its flag silently, with no error
// counted.
TEST_F(LimbsFixture, ValidationKeepsAtMostOneTrackedBoneAndOnlyTrackedMainTrackers) {
  struct Flags {
    bool track, main;
  };
  struct Case {
    std::vector<Flags> before, after;
    int errors;
  };
  const Case cases[] = {
      {{{true, true}, {true, false}, {false, false}}, {{false, false}, {false, false}, {false, false}}, 1},
      {{{false, true}, {true, true}}, {{false, false}, {true, true}}, 0},
      {{{false, true}}, {{false, false}}, 0},
      {{{true, false}}, {{true, false}}, 0},
  };
  for (const Case& c : cases) {
    auto* controller = GameObject::Create("Character")->AddComponent<ChainController>();
    LimbsChain chain;
    for (Flags f : c.before) {
      CharacterBone& b = chain.chain.emplace_back();
      b.trackBone = f.track;
      b.mainTracker = f.main;
    }
    // The same chain is stored twice, so the rule must be applied per chain: two chains with one
    // tracked bone each are valid, and a faulty pair gives two errors.
    controller->chains() = {chain, chain};
    CaptureLog log;
    EXPECT_EQ(controller->OnValidate(), 2 * c.errors);
    EXPECT_EQ(log.Count(LogLevel::Error, "Only one bone in limbs chain can be tracked"), 2 * c.errors);
    for (const LimbsChain& validated : controller->chains())
      for (size_t i = 0; i < c.after.size(); ++i) {
        EXPECT_EQ(validated.chain[i].trackBone, c.after[i].track) << i;
        EXPECT_EQ(validated.chain[i].mainTracker, c.after[i].main) << i;
      }
  }
}

// A quaternion and its negation are the same rotation, so the sign of the dot product is dropped
// before comparing with 1.
bool Near(Quaternion a, Quaternion b) { return std::fabs(Quaternion::Dot(a, b)) > 1 - 1e-5f; }

TEST_F(LimbsFixture, LocalTargetRotationIsTakenInTheJointsFrame) {
  // Default axes (x, y): the joint frame is the body frame, so the target is T^-1 * S.
  Quaternion t = Quaternion::Euler(30, 0, 0), s = Quaternion::Euler(0, 20, 0);
  EXPECT_TRUE(
      Near(ConfigurableJointExtensions::TargetRotationLocal({1, 0, 0}, {0, 1, 0}, t, s), Quaternion::Inverse(t) * s));
  // The start rotation reached again gives no drive.
  EXPECT_TRUE(Near(ConfigurableJointExtensions::TargetRotationLocal({0, 0, 1}, {1, 0, 0}, s, s), Quaternion::Identity()));
  // Primary axis z, secondary x: a turn about local z (the primary axis) is a turn about the joint's x.
  Quaternion j = ConfigurableJointExtensions::TargetRotationLocal({0, 0, 1}, {1, 0, 0}, Quaternion::Euler(0, 0, 40),
                                                                  Quaternion::Identity());
  // The target is turned 40 degrees about z from an identity start. Inverting it gives -40, and
  // with z as the primary axis that turn is about x in the joint's frame.
  EXPECT_TRUE(Near(j, Quaternion::AngleAxis(-40, {1, 0, 0}))) << j.x << " " << j.y << " " << j.z << " " << j.w;

  GameObject* go = GameObject::Create("Joint");
  go->AddComponent<Rigidbody>();
  auto* joint = go->AddComponent<ConfigurableJoint>();
  // A world-space joint gets an error in the log but no early return, so the target computed below
  // must still arrive.
  joint->configuredInWorldSpace = true;
  CaptureLog log;
  ConfigurableJointExtensions::SetTargetRotationLocal(*joint, t, s);
  EXPECT_EQ(log.Count(LogLevel::Error,
                      "SetTargetRotationLocal should not be used with joints that are configured in "
                      "world space. For world space joints, use SetTargetRotation."),
            1);
  EXPECT_TRUE(Near(joint->TargetRotation(), Quaternion::Inverse(t) * s));  // written all the same
}

// Init is what arms the ragdoll. Until then the animated bone's pose is ignored, and the first
// call alone records the joint body's start rotation.
TEST_F(LimbsFixture, ActiveRagdollDrivesJointsOnlyOnceArmedAndRecordsTheStartOnce) {
  GameObject* bodyObject = GameObject::Create("Arm");
  bodyObject->GetTransform().SetLocalRotation(Quaternion::Euler(0, 10, 0));
  auto* rb = bodyObject->AddComponent<Rigidbody>();
  auto* joint = bodyObject->AddComponent<ConfigurableJoint>();
  GameObject* animated = GameObject::Create("AnimatedArm");
  auto* ragdoll = GameObject::Create("Ragdoll")->AddComponent<ActiveRagdoll>();
  ragdoll->_joints = {joint};
  ragdoll->_animatedBones = {&animated->GetTransform()};

  animated->GetTransform().SetLocalRotation(Quaternion::Euler(45, 0, 0));
  rt.RunFrames(3, 0.02);
  // Three frames with the animated bone at 45 degrees leave the target at identity, as Init has
  // not been called.
  EXPECT_EQ(joint->TargetRotation(), Quaternion::Identity());

  ragdoll->Init();
  // Init also raises the solver settings and the angular speed limit of the joint's body.
  EXPECT_EQ(rb->SolverIterations(), 10);
  EXPECT_EQ(rb->SolverVelocityIterations(), 10);
  EXPECT_FLOAT_EQ(rb->MaxAngularVelocity(), 50);
  // The body is turned from 10 to 70 degrees between the two Init calls. The expected target below
  // is built from 10, so recording the start again would fail the test.
  bodyObject->GetTransform().SetLocalRotation(Quaternion::Euler(0, 70, 0));
  ragdoll->Init();  // already armed: the start rotation stays the first one
  rt.RunFrames(1, 0.02);
  Quaternion expected =
      ConfigurableJointExtensions::TargetRotationLocal(joint->axis, joint->secondaryAxis, Quaternion::Euler(45, 0, 0),
                                                       Quaternion::Euler(0, 10, 0));
  EXPECT_TRUE(Near(joint->TargetRotation(), expected));
}

TEST_F(LimbsFixture, AnimatedBoneKeepsItsJoint) {
  GameObject* go = GameObject::Create("Bone");
  // The object stays inactive until the body, joint and marker are all on it, so the marker wakes
  // with its joint present. The test assigns no joint to it.
  go->SetActive(false);
  go->AddComponent<Rigidbody>();
  auto* joint = go->AddComponent<ConfigurableJoint>();
  auto* marker = go->AddComponent<AnimatedBone>();
  go->SetActive(true);
  EXPECT_EQ(marker->Joint(), joint);
}

}  // namespace
}  // namespace duvetta

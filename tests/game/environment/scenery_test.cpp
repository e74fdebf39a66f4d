// Travelling scenery and day/night lighting on small scenes built in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/components.h"
#include "engine/render/animation.h"
#include "engine/render/components.h"
#include "engine/tween/tweens.h"
#include "game/environment/day_night.h"
#include "game/environment/runner.h"
#include "game/framework/event_bus.h"
#include "game/rules/clean_bed_rules.h"
#include "game/rules/reach_xpos_rules.h"
#include "game/rules/throw_partners_rules.h"
#include "game/rules/time_level_rules.h"

namespace duvetta {
namespace {

// Gravity is off and a frame lasts exactly one fixed step, so one Step() moves things by speed x
// 0.02 and the tests can turn distances into step counts.
struct SceneryFixture : testing::Test {
  SceneryFixture() {
    Time::SetFixedDeltaTime(0.02f);
    Physics::SetGravity({0, 0, 0});
    GameObject* cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<Camera>();
  }
  void Step() { rt.Frame(0.02); }

  // A ground of kinematic chunks at these z values, under one controller.
  ChunkController* Ground(const std::vector<float>& zs, bool scrollToPositiveZ, float speed = 5) {
    GameObject* root = GameObject::Create("Ground");
    // The root stays inactive while the chunks and settings go in, so whatever reads them on
    // activation meets a finished ground.
    root->SetActive(false);
    // The order of zs matters: the controller's list starts in it, and the flag has to fit, true
    // for ascending values and false for descending ones.
    for (float z : zs) {
      GameObject* chunk = GameObject::Create("Chunk", &root->GetTransform());
      chunk->GetTransform().SetPosition({0, 0, z});
      chunk->AddComponent<Rigidbody>()->SetKinematic(true);
      chunk->AddComponent<BoxCollider>();
      chunk->AddComponent<GroundChunck>();
    }
    auto* controller = root->AddComponent<ChunkController>();
    controller->scrollToPositiveZ = scrollToPositiveZ;
    controller->speed = speed;
    root->SetActive(true);
    return controller;
  }
  // Positions come in the controller's list order, which changes when a chunk is recycled. The
  // handles are dereferenced unchecked, so the chunks must still exist.
  static std::vector<float> Zs(const ChunkController& c) {
    std::vector<float> out;
    for (const Handle<GroundChunck>& h : c.groundChuncks) out.push_back(h->Position().z);
    return out;
  }

  // As a member, the runtime is constructed before the constructor body, which already creates
  // objects in it.
  Runtime rt;
  Camera* camera = nullptr;
};

TEST_F(SceneryFixture, ChunksScrollInLineAndTheFarEndIsRecycledInBothDirections) {
  struct Case {
    const char* name;
    bool positive;
    std::vector<float> start;
  };
  // Speed 5 at 0.02 s: 0.1 per step; the limit is 10 x 4 x 0.6 = 24, so the first chunk
  // (15 from the camera) is recycled once it has travelled 9 units: after 90 steps or so.
  const Case cases[] = {{"towards -z", true, {-15, -5, 5, 15}}, {"towards +z", false, {15, 5, -5, -15}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float along = c.positive ? 1.0f : -1.0f;  // the direction the chunks line up in
    ChunkController* ground = Ground(c.start, c.positive);
    Step();
    EXPECT_FLOAT_EQ(ground->step_z, 10);
    std::vector<float> zs = Zs(*ground);
    // The chunks move against the line-up direction: -15 goes to -15.1 in the first case, 15 to
    // 15.1 in the second.
    for (size_t i = 0; i < zs.size(); ++i) EXPECT_NEAR(zs[i], c.start[i] - along * 0.1f, 1e-4f);

    const Handle<GroundChunck> first = ground->groundChuncks.front();
    int steps = 1;
    float lastZ = 0;
    // The first chunk has been recycled once it stands at the back of the list. The cap of 200
    // ends the loop if that never happens. lastZ is read before the step, while the old last chunk
    // is still at the back.
    while (ground->groundChuncks.back() != first && steps < 200) {
      lastZ = ground->groundChuncks.back()->Position().z;
      Step();
      ++steps;
    }
    EXPECT_GE(steps, 89);
    EXPECT_LE(steps, 92);
    EXPECT_NEAR((first->Position().z - lastZ) * along, 10, 0.15f);  // placed one step beyond the old last
    // The second chunk is now in front: it started 5 from the camera and has travelled about 9,
    // which makes 14.
    EXPECT_NEAR(std::fabs(ground->groundChuncks.front()->Position().z), 14, 0.15f);
    // One step after the recycling the gaps must be exact again, so the tolerance drops from 0.15
    // to 1e-3.
    Step();
    zs = Zs(*ground);
    for (size_t i = 1; i < zs.size(); ++i) EXPECT_NEAR((zs[i] - zs[i - 1]) * along, 10, 1e-3f);  // in line again
    // The old ground has to be gone before the next case builds its own in the same scene.
    Destroy(ground->GetGameObject());
    Step();
  }
}

TEST_F(SceneryFixture, ChunksTooFarFromTheCameraMoveToTheOtherEndInTheFirstStep) {
  // The camera at 0; chunks from 5 to 65 (limit 24): the last one is too far.
  ChunkController* ahead = Ground({5, 15, 25, 35}, true, 0);
  camera->GetTransform().SetPosition({0, 0, -10});  // 15 from the first, 45 from the last
  Step();
  // The chunk at 35 goes to the front of the list at 5 - 10 = -5. The one at 25 is still 35 from
  // the camera, but one step moves just one chunk.
  EXPECT_EQ(Zs(*ahead), (std::vector<float>{-5, 5, 15, 25}));
  Destroy(ahead->GetGameObject());
  Step();

  CaptureLog log;
  // A single chunk has no neighbour to measure a spacing from: the controller reports it once and
  // step_z stays 0.
  ChunkController* single = Ground({0}, true);
  Step();
  EXPECT_EQ(log.Count(LogLevel::Error, "Chunks count must be more then 1"), 1);
  EXPECT_EQ(single->step_z, 0);
}

TEST_F(SceneryFixture, ACarDrivesPastTheCameraAndComesBackWithAnotherModel) {
  GameObject* go = GameObject::Create("Cars");
  go->SetActive(false);
  go->AddComponent<Rigidbody>()->SetKinematic(true);
  auto* cars = go->AddComponent<EnvironmentCars>();
  for (int i = 0; i < 3; ++i) cars->cars.push_back(GameObject::Create("Car" + std::to_string(i), &go->GetTransform()));
  // Ranges with equal ends leave nothing to chance, so the positions below can be calculated.
  cars->speedRange = {0.2f, 0.2f};
  cars->zSpawnPosRange = {20, 20};
  cars->distanceToMoveAfterPassPlayer = {10, 10};
  go->SetActive(true);
  int shown = 0;
  for (const Handle<GameObject>& car : cars->cars) shown += car->ActiveSelf() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  Step();
  const float z0 = go->GetComponent<Rigidbody>()->Position().z;
  // The tolerance leaves room for one move of 0.2 in the first step.
  EXPECT_NEAR(z0, 20, 0.21f);
  for (int i = 0; i < 50; ++i) Step();
  EXPECT_NEAR(go->GetComponent<Rigidbody>()->Position().z, z0 - 10, 1e-3f);  // 0.2 per step: 10 a second
  // From about 20 the car needs some 150 steps to reach -10. These bring the total to 161, so it
  // has come back to 20 and driven about 2 again; without the respawn it would be near -12.
  for (int i = 0; i < 110; ++i) Step();                                      // past -10: respawned ahead
  EXPECT_GT(go->GetComponent<Rigidbody>()->Position().z, 5);
}

TEST_F(SceneryFixture, AFloaterAtRestOnFlatWaterGetsItsDepthTimesUpForce) {
  GameObject* raft = GameObject::Create("Raft");
  raft->SetActive(false);
  raft->GetTransform().SetPosition({0, 1, 0});
  auto* body = raft->AddComponent<Rigidbody>();
  raft->AddComponent<BoxCollider>();
  GameObject* point = GameObject::Create("Float", &raft->GetTransform());
  auto* floater = point->AddComponent<Floater>();
  floater->rigidbody = body;
  raft->SetActive(true);
  EXPECT_FLOAT_EQ(Floater::defaultY(), 1);
  EXPECT_FLOAT_EQ(point->GetTransform().Position().y, 0.9f);       // lowered by levelAboveWater
  EXPECT_FLOAT_EQ(floater->GetWaveHeight(floater->thisPos()), 1);  // flat water: the reference level

  // Gravity -10: one step of gravity (-0.2) plus the buoyancy 1.5 x 10 x 0.3^2 = 1.35 for 0.02 s.
  Physics::SetGravity({0, -10, 0});
  // The body's own gravity is off because the expected speed already holds one share of it: (-10 +
  // 1.35) x 0.02 = -0.173. A second share would give -0.373.
  body->SetUseGravity(false);
  Step();
  EXPECT_NEAR(body->Velocity().y, (-10 + 1.35f) * 0.02f, 1e-4f);

  // Waves: half the height per sine term.
  EXPECT_NEAR(Floater::GetWaveHeight({0, 0, 0}, 0, 2, 1), 0, 1e-6f);
  // At x = pi/2 the sine is 1, so half of the height 2 gives 1.
  EXPECT_NEAR(Floater::GetWaveHeight({1.5707964f, 0, 0}, 0, 2, 1), 1, 1e-5f);
}

TEST_F(SceneryFixture, TheTruckBumpsUntilTheLevelEndsAndStopsWhereItIs) {
  GameObject* go = GameObject::Create("Truck");
  auto* truck = go->AddComponent<Truck>();
  truck->delayBetweenShakes = {0.1f, 0.1f};
  truck->shakeDurationRange = {0.5f, 0.5f};
  truck->shakePosYRange = {1, 1};
  float highest = 0;
  // 20 steps are 0.4 s: the delay of 0.1 s and then 0.3 s of a 0.5 s shake, so the truck is still
  // in the middle of a bump when the level ends. The highest point is kept because the height goes
  // up and down.
  for (int i = 0; i < 20; ++i) {
    Step();
    highest = std::max(highest, go->GetTransform().Position().y);
  }
  EXPECT_GT(highest, 0.3f);
  EXPECT_TRUE(truck->Bumping());
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_DONE);
  const Vector3 stopped = go->GetTransform().Position();
  // 1.2 s is longer than the rest of the shake and another delay together, so a shake that ran on
  // or started again would show.
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_FALSE(truck->Bumping());
  EXPECT_EQ(go->GetTransform().Position(), stopped);  // not completed, not restarted
}

TEST_F(SceneryFixture, NightTurnsToDayInTimeAndReachLevelsOnly) {
  GameObject* go = GameObject::Create("Rules");
  EXPECT_TRUE(DayNightController::RunsUnder(go->AddComponent<TimeLevelRules>()));
  EXPECT_TRUE(DayNightController::RunsUnder(go->AddComponent<ReachXPosRules>()));
  // The object already carries the two rules that passed, yet the answer is no: it depends on the
  // rule handed in, not on its neighbours.
  EXPECT_FALSE(DayNightController::RunsUnder(go->AddComponent<ThrowPartnersRules>()));
  EXPECT_FALSE(DayNightController::RunsUnder(go->AddComponent<CleanBedFromObjectRules>()));
}

TEST_F(SceneryFixture, LightAndColourFilterFollowTheProgress) {
  GameObject* go = GameObject::Create("DayNight");
  auto* volume = go->AddComponent<PostProcessVolume>();
  auto* animator = go->AddComponent<Animator>();
  // Starting at 0.3 shows that the 0 read after the first step was really written.
  animator->parameters.push_back({"LevelProgress", 0.3f});
  auto* dayNight = go->AddComponent<DayNightController>();
  dayNight->postProcessVolume = volume;
  dayNight->lightAnimator = animator;
  dayNight->colorFilterNight = {0.2f, 0.4f, 0.6f, 1};
  dayNight->colorFilterDay = {1, 1, 0.8f, 0.5f};
  Step();  // before the first frame: no rule (no throw-partners or clean-the-bed): it runs, at 0
  EXPECT_TRUE(dayNight->playDayNightAnim);
  EXPECT_EQ(animator->GetFloat("LevelProgress"), 0);
  struct Case {
    float p;
    Color filter;
  };
  // The middle case is the mean of night and day per channel, alpha included: red (0.2 + 1) / 2 =
  // 0.6, alpha (1 + 0.5) / 2 = 0.75.
  const Case cases[] = {{0, {0.2f, 0.4f, 0.6f, 1}}, {0.5f, {0.6f, 0.7f, 0.7f, 0.75f}}, {1, {1, 1, 0.8f, 0.5f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    dayNight->Apply(c.p);
    const Color f = volume->profile.colorGrading.colorFilter;
    EXPECT_NEAR(f.r, c.filter.r, 1e-6f);
    EXPECT_NEAR(f.g, c.filter.g, 1e-6f);
    EXPECT_NEAR(f.b, c.filter.b, 1e-6f);
    EXPECT_NEAR(f.a, c.filter.a, 1e-6f);
    EXPECT_FLOAT_EQ(animator->GetFloat("LevelProgress"), c.p);
  }
}

}  // namespace
}  // namespace duvetta

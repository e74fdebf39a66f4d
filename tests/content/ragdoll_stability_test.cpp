// The ragdolls of the real content in the real game: level 1 left alone for
// 30 s, then 10 s of the fastest drag the touch input allows (the finger
// jumps between the corners of the mattress every half second, so every pull
// is the largest the swipe control gives), and 3 s dragging the player by the
// hips off the bed onto the floor.
//
// Checked every physics step: every joint within its limits plus 2 cm, no body
// below the floor, no body sunk into the bed; once settled, every body of the
// sleeping level slower than 5 cm/s and not creeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/components.h"
#include "engine/render/components.h"
#include "game/characters/character.h"
#include "game/framework/entities.h"
#include "game/framework/event_bus.h"
#include "game/game.h"
#include "tests/content/ragdoll_probe.h"

namespace duvetta::content_test {
namespace {

constexpr float kTolerance = 0.02f;  // m
constexpr float kStep = 0.02f;
constexpr int kStepsPerSecond = 50;

struct Worst {
  float joint = 0;
  std::string jointName;
  float lowestTop = 1e9f;     // lowest collider top over the floor (m): below 0, a body went through it
  float lowestCentre = 1e9f;  // lowest collider centre over the floor (m): how far a pressed limb sinks in
  float sunk = -1;            // deepest body centre below the mattress top, over the mattress (m)
  std::string sunkName;
};

// Seeded runs: the seed decides the spots and the partner's attacks.
class RagdollStability : public ::testing::TestWithParam<uint64_t> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InstallGame(rt, DUVETTA_CONTENT_DIR));
    Input::SetScreenSize({720, 1280});
    for (const char* id : {EventID::LEVEL_START, EventID::LEVEL_DONE, EventID::LEVEL_FAIL})
      EventisObjectExtension::Subscribe(&events, id, [this, id] { events.push_back(id); });
    rt.Scenes().LoadSceneNow(0);
    rt.RunFrames(2, kStep);  // the start scene loads level 1, which spawns its characters
    ASSERT_EQ(rt.Scenes().ActiveScene().Name(), "Bedroom");
    bed = GameObject::Find("Bed");
    ASSERT_NE(bed, nullptr);
    for (Character* c : FindObjectsOfType<Character>()) (c->IsPlayer() ? player : partner) = c;
    ASSERT_NE(player, nullptr);
    ASSERT_NE(partner, nullptr);
    probes = ProbeJoints();
    for (const JointProbe& p : probes) bones.push_back(p.body);
    ASSERT_GE(bones.size(), 24u);  // two people of 12 bones, each with its joint
  }

  void Check(Worst& w) {
    for (const JointProbe& p : probes) {
      const JointError e = Measure(p);
      const float worst = std::max(e.linear, e.angular);
      if (worst > w.joint) {
        w.joint = worst;
        w.jointName = p.name + (e.linear >= e.angular ? " (apart)" : " (angle)");
      }
    }
    const Transform& bedT = bed->GetTransform();
    std::vector<Collider*> colliders;
    for (Rigidbody* rb : bones) {
      colliders.clear();
      rb->GetGameObject().GetComponents(colliders);
      for (Collider* c : colliders) {
        const Aabb box = c->Bounds();
        w.lowestTop = std::min(w.lowestTop, box.max.y);
        w.lowestCentre = std::min(w.lowestCentre, box.Center().y);
        const Vector3 local = bedT.InverseTransformPoint(box.Center());
        if (std::fabs(local.x) < 1.6f && std::fabs(local.z) < 1.25f && -local.y > w.sunk) {
          w.sunk = -local.y;
          w.sunkName = rb->GetGameObject().Name();
        }
      }
    }
  }

  Vector2 ScreenOf(Vector3 world) const {
    const Vector3 s = Camera::Main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }

  Runtime rt{RuntimeOptions{.seed = GetParam()}};
  std::vector<std::string> events;
  GameObject* bed = nullptr;
  Character* player = nullptr;
  Character* partner = nullptr;
  std::vector<Rigidbody*> bones;
  std::vector<JointProbe> probes;
};

TEST_P(RagdollStability, UntouchedLevelLiesStillThenTheFastestDragKeepsEveryJoint) {
  // 30 s untouched: settles within 5 s, then lies still.
  Worst rest;
  std::vector<Vector3> settled;
  float fastest = 0, creep = 0;
  std::string fastestName;
  for (int step = 1; step <= 30 * kStepsPerSecond; ++step) {
    rt.RunFrames(1, kStep);
    Check(rest);
    if (step == 5 * kStepsPerSecond)
      for (Rigidbody* rb : bones) settled.push_back(rb->GetTransform().Position());
    if (step <= 5 * kStepsPerSecond) continue;
    for (size_t i = 0; i < bones.size(); ++i) {
      const float v = bones[i]->Velocity().Magnitude();
      if (v > fastest) {
        fastest = v;
        fastestName = bones[i]->GetGameObject().Name();
      }
      creep = std::max(creep, Vector3::Distance(bones[i]->GetTransform().Position(), settled[i]));
    }
  }
  std::printf(
      "at rest: worst joint %.4f m (%s), lowest centre %.3f m, sunk %.3f m, fastest %.4f m/s (%s), creep %.4f m\n",
      rest.joint, rest.jointName.c_str(), rest.lowestCentre, rest.sunk, fastest, fastestName.c_str(), creep);
  EXPECT_TRUE(events.empty());
  EXPECT_LE(rest.joint, kTolerance) << rest.jointName;
  EXPECT_GT(rest.lowestCentre, 0.5f);  // all on the bed
  EXPECT_LE(rest.sunk, 0.0f);
  EXPECT_LT(fastest, 0.05f) << fastestName;
  EXPECT_LT(creep, 0.005f);

  // 10 s of dragging the player's right hand: the finger goes down on the forearm,
  // then jumps to the next corner of the mattress every half second.
  Transform* hand = nullptr;
  for (Rigidbody* rb : bones)
    if (rb->GetGameObject().Name() == "LowerArm.R" && rb->GetTransform().IsChildOf(player->GetTransform()))
      hand = &rb->GetTransform();
  ASSERT_NE(hand, nullptr);
  const Transform& bedT = bed->GetTransform();
  const Vector3 corners[] = {{-1.5f, 0, -1.2f}, {1.5f, 0, 1.2f}, {1.5f, 0, -1.2f}, {-1.5f, 0, 1.2f}};
  Input::PointerDown(1, ScreenOf(hand->Position()));
  rt.RunFrames(1, kStep);
  Worst drag;
  for (int step = 1; step <= 10 * kStepsPerSecond; ++step) {
    Input::PointerMove(1, ScreenOf(bedT.TransformPoint(corners[(step / 25) % 4])));
    rt.RunFrames(1, kStep);
    Check(drag);
  }
  // Then off the bed: the finger takes the hips and pulls the player down onto the floor beside it.
  const Vector3 floorBeside{bedT.Position().x + 2.4f, 0, bedT.Position().z};
  Input::PointerUp(1, ScreenOf(bedT.TransformPoint(corners[0])));
  rt.RunFrames(1, kStep);
  Input::PointerDown(1, ScreenOf(player->HipsBone()->GetTransform().Position()));
  rt.RunFrames(1, kStep);
  for (int step = 1; step <= 3 * kStepsPerSecond; ++step) {
    Input::PointerMove(1, ScreenOf(floorBeside));
    rt.RunFrames(1, kStep);
    Check(drag);
  }
  Input::PointerUp(1, ScreenOf(floorBeside));
  rt.RunFrames(1, kStep);
  std::printf("dragged: worst joint %.4f m (%s), lowest top %.3f m, lowest centre %.3f m, sunk %.3f m (%s); events:",
              drag.joint, drag.jointName.c_str(), drag.lowestTop, drag.lowestCentre, drag.sunk, drag.sunkName.c_str());
  for (const std::string& e : events) std::printf(" %s", e.c_str());
  std::printf("\n");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0], EventID::LEVEL_START);  // the drag really moved the player
  EXPECT_LT(drag.lowestCentre, 0.2f);          // and threw it onto the floor
  EXPECT_LE(drag.joint, kTolerance) << drag.jointName;
  EXPECT_GT(drag.lowestTop, 0.0f);
  EXPECT_LE(drag.sunk, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RagdollStability, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12));

}  // namespace
}  // namespace duvetta::content_test

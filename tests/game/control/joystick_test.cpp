// The joystick control on a rig of loose bones (no joints, no gravity), so
// each impulse shows as the bones' velocities after the physics step, driven
// through the interface's real on-screen joystick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/components.h"
#include "engine/ui/ui.h"
#include "game/characters/limbs.h"
#include "game/control/player_movement_joystick.h"
#include "game/data/player_config.h"
#include "game/framework/event_bus.h"

namespace duvetta {
namespace {

struct BonePlacement {
  eBonesChain chain;
  Vector3 position;
  float forcePortion;
};

struct JoystickFixture : testing::Test {
  // Hips at z = 0; the arms and the head beyond them, the legs short of them; one leg below height 0.
  static constexpr BonePlacement kBones[] = {
      {eBonesChain::hips, {0, 1, 0}, 1},
      {eBonesChain::head, {0, 1, 0.6f}, 1},
      {eBonesChain::l_arm, {-0.5f, 1, 0.3f}, 1},
      {eBonesChain::r_arm, {0.5f, 1, 0}, 1},  // z = hips z counts as beyond
      {eBonesChain::l_leg, {-0.3f, -2, -0.5f}, 0.5f},
      {eBonesChain::r_leg, {0.3f, 1, -0.5f}, 1},
  };

  JoystickFixture() {
    Time::SetFixedDeltaTime(0.02f);
    Physics::SetGravity({0, 0, 0});
    rt.Get<Input>();
    rt.Get<EventSystem>();
    rt.Get<UiSystem>();
    Input::SetScreenSize({540, 960});
    GameObject* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<CanvasScaler>();  // 1080x1920 reference: scale 0.5
    GameObject* stickGo = GameObject::Create("Stick", &canvasGo->GetTransform());
    auto* rect = stickGo->AddComponent<RectTransform>();
    rect->anchoredPosition = {0, -500};
    rect->sizeDelta = {200, 200};
    stickGo->AddComponent<Image>();
    stick = stickGo->AddComponent<Joystick>();
    stick->deadZone = 0.2f;

    config.yForceRange = {0.2f, 0.2f};
    GameObject* root = GameObject::Create("Player");
    root->SetActive(false);
    auto* chains = root->AddComponent<ChainController>();
    for (const BonePlacement& placement : kBones) {
      GameObject* go = GameObject::Create("Bone", &root->GetTransform());
      go->GetTransform().SetPosition(placement.position);
      go->AddComponent<SphereCollider>()->SetRadius(0.05f);
      Rigidbody* body = go->AddComponent<Rigidbody>();
      bodies.push_back(body);
      LimbsChain chain;
      chain.chainType = placement.chain;
      chain.chain.push_back(CharacterBone{});
      chain.chain[0].bone = body;
      chain.chain[0].forcePortion = placement.forcePortion;
      chains->chains().push_back(chain);
    }
    movement = root->AddComponent<PlayerMovementJoystick>();
    root->SetActive(true);
    movement->Init(&config, &bodies[0]->GetTransform(), nullptr);
    EventisObjectExtension::Subscribe(&listener, EventID::PLAYER_START_MOVE, [this] { ++startMoves; });
  }

  // Screen pixels of a point given in the stick's own canvas units from its centre.
  static Vector2 OnStick(Vector2 p) { return Vector2{270, 480} + (p + Vector2{0, -500}) * 0.5f; }
  void Frame() { rt.Frame(0.02); }
  // Every bone back at its place, at rest.
  void Reset() {
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->SetPosition(kBones[i].position);
    StopAll();
  }
  void StopAll() {
    for (Rigidbody* b : bodies) b->SetVelocity({});
  }
  bool AnyMoving() const {
    for (Rigidbody* b : bodies)
      if (b->Velocity().SqrMagnitude() > 0) return true;
    return false;
  }
  // Steps until an impulse comes (at most 20), putting the bones back before each step; false without one.
  bool NextImpulse() {
    for (int i = 0; i < 20; ++i) {
      Reset();
      Frame();
      if (AnyMoving()) return true;
    }
    return false;
  }

  Runtime rt;
  PlayerConfig config;
  Joystick* stick = nullptr;
  PlayerMovementJoystick* movement = nullptr;
  std::vector<Rigidbody*> bodies;
  int listener = 0;
  int startMoves = 0;
};

TEST_F(JoystickFixture, ImpulsesGoToTheArmsOrLegsOnTheStickSideWithLiftAndDepthCorrection) {
  EXPECT_EQ(movement->GetJoystick(), stick);
  EXPECT_EQ(movement->AffectedChains().size(), 4u);  // hips and head left out
  struct Case {
    const char* name;
    Vector2 press, drag;  // stick canvas units from its centre
    Vector3 velocity[6];  // per bone after the impulse
  };
  // s = ForceMultJoystick 2 / 2 bones = 1; lift 0.2; the leg at height -2 adds 10, times its portion 0.5.
  const Case cases[] = {
      {"exactly halfway up counts as up", {0, 0}, {0, 50}, {{}, {}, {0, 0.2f, 0.5f}, {0, 0.2f, 0.5f}, {}, {}}},
      {"down and right", {0, 0}, {60, -80}, {{}, {}, {}, {}, {0.3f, 5.1f, -0.4f}, {0.6f, 0.2f, -0.8f}}},
      {"just under halfway", {0, 0}, {0, 49}, {{}, {}, {}, {}, {0, 5.1f, 0.245f}, {0, 0.2f, 0.49f}}},
      {"inside the dead zone", {0, 0}, {10, 10}, {{}, {}, {}, {}, {0, 5.1f, 0}, {0, 0.2f, 0}}},
      {"finger away from the stick", {0, 900}, {0, 950}, {{}, {}, {}, {}, {0, 5.1f, 0}, {0, 0.2f, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Input::PointerDown(-1, OnStick(c.press));
    Frame();
    Input::PointerMove(-1, OnStick(c.drag));
    Frame();
    ASSERT_TRUE(NextImpulse());
    for (size_t i = 0; i < bodies.size(); ++i) {
      SCOPED_TRACE(i);
      const Vector3 v = bodies[i]->Velocity();
      EXPECT_NEAR(v.x, c.velocity[i].x, 1e-3f);
      EXPECT_NEAR(v.y, c.velocity[i].y, 1e-3f);
      EXPECT_NEAR(v.z, c.velocity[i].z, 1e-3f);
    }
    Input::PointerUp(-1, OnStick(c.drag));
    Frame();
    Frame();
  }
  EXPECT_EQ(startMoves, 1);  // the first held finger started the level, once
}

TEST_F(JoystickFixture, ImpulsesComeAtMostOncePerDelayWhileAFingerIsDownAndStopAtTheLevelEnd) {
  for (int i = 0; i < 15; ++i) Frame();  // no finger: nothing
  EXPECT_FALSE(AnyMoving());
  EXPECT_EQ(startMoves, 0);

  Input::PointerDown(-1, OnStick({0, 0}));
  std::vector<int> impulseSteps;
  for (int step = 0; step < 50; ++step) {
    StopAll();
    Frame();
    if (AnyMoving()) impulseSteps.push_back(step);
  }
  ASSERT_GE(impulseSteps.size(), 4u);
  EXPECT_EQ(impulseSteps[0], 0);  // the first impulse comes at once
  for (size_t i = 1; i < impulseSteps.size(); ++i) EXPECT_GE(impulseSteps[i] - impulseSteps[i - 1], 10);

  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_DONE);
  for (int step = 0; step < 20; ++step) {
    StopAll();
    Frame();
    EXPECT_FALSE(AnyMoving());
  }
}

}  // namespace
}  // namespace duvetta

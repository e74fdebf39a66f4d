// Virtual cameras: priority and ties, the lens aspect, the default blend, follow damping, noise off, impulse decay.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/render/components.h"
#include "engine/render/virtual_camera.h"

namespace duvetta {
namespace {

// Drives virtual cameras through whole frames and checks what reaches the real camera. The brain,
// on the same object as the main camera, picks a live virtual camera by priority, blends or cuts
// to it, and writes the resulting position, rotation and field of view. Noise and impulses are
// added on top of that path. Tests change a component, run frames and then read the camera, since
// changes show only after a frame.
class VirtualCameras : public testing::Test {
 protected:
  void SetUp() override {
    runtime_ = std::make_unique<Runtime>();
    runtime_->Scenes().CreateScene("test");
    Input::SetScreenSize({540, 960});
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    camera_ = go->AddComponent<Camera>();
    brain_ = go->AddComponent<CameraBrain>();
  }
  // The component is enabled when added, before its priority is set, so cameras count as enabled
  // in the order of the Make calls. The brain sees the final priority at the next frame.
  VirtualCamera* Make(const char* name, int priority, Vector3 position, float fov = 60) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetPosition(position);
    VirtualCamera* v = go->AddComponent<VirtualCamera>();
    v->priority = priority;
    v->lens.fieldOfView = fov;
    return v;
  }
  Vector3 CameraPosition() const { return camera_->GetTransform().Position(); }
  std::unique_ptr<Runtime> runtime_;
  Camera* camera_;
  CameraBrain* brain_;
};

TEST_F(VirtualCameras, HighestPriorityIsLiveAndATieKeepsTheLiveOne) {
  VirtualCamera* a = Make("a", 10, {1, 0, 0});
  VirtualCamera* b = Make("b", 20, {2, 0, 0});
  VirtualCamera* c = Make("c", 20, {3, 0, 0});
  runtime_->RunFrames(1);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), c) << "with none live yet, the one enabled last";
  EXPECT_FALSE(brain_->IsBlending()) << "the first live camera is cut to";
  EXPECT_NEAR(CameraPosition().x, 3, 1e-5f);
  // Switching b off and on makes it the one enabled last, which would win the tie if c were not
  // already live.
  b->GetGameObject().SetActive(false);
  b->GetGameObject().SetActive(true);
  runtime_->RunFrames(1);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), c) << "enabled again at the live camera's priority";
  // Priorities exchanged between the live camera and another, as a switch on an event does.
  a->SetPriority(20);
  // The live camera drops below the other two, so being live no longer helps it and the order of
  // enabling decides between a and b.
  c->SetPriority(10);
  runtime_->RunFrames(1);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), b) << "the tie between a and b goes to the one enabled last";
  a->SetPriority(30);
  runtime_->RunFrames(1);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), a);
  b->SetPriority(30);
  runtime_->RunFrames(1);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), a) << "b, enabled after a, only ties with it";
  EXPECT_TRUE(a->IsLive());
  EXPECT_FALSE(b->IsLive());
}

// Fits the lens to a horizontal field of view once, in its first Update.
class FitFieldOfViewOnce : public Component {
 public:
  float horizontal = 60;
  float aspectSeen = 0;
  void Update() override {
    // The recorded aspect doubles as the done flag, so the lens is fitted in one Update and left
    // alone afterwards.
    if (aspectSeen > 0) return;
    VirtualCamera* v = GetComponent<VirtualCamera>();
    aspectSeen = v->lens.aspect;
    // Turns the horizontal angle into the vertical one the lens uses. For 60 degrees at 540 by
    // 960: tan 30 is 0.5774, divided by 0.5625 gives 1.0264, whose arctangent doubled is 91.49
    // degrees.
    v->lens.fieldOfView = 2 * std::atan(std::tan(horizontal * Math::Deg2Rad / 2) / aspectSeen) * Math::Rad2Deg;
  }
};

TEST(VirtualCameraLens, KnowsTheOutputAspectBeforeTheFirstFrame) {
  // Both orders of creation are tried, since the aspect must be known by the first Update even
  // when the main camera comes after the virtual one.
  for (const bool cameraFirst : {true, false}) {
    SCOPED_TRACE(cameraFirst ? "main camera made first" : "virtual camera made first");
    Runtime runtime;
    runtime.Scenes().CreateScene("test");
    Input::SetScreenSize({540, 960});
    auto makeMain = [] {
      GameObject* go = GameObject::Create("Main Camera");
      go->SetTag("MainCamera");
      go->AddComponent<Camera>();
      go->AddComponent<CameraBrain>();
    };
    if (cameraFirst) makeMain();
    GameObject* go = GameObject::Create("Virtual");
    go->AddComponent<VirtualCamera>();
    auto* fit = go->AddComponent<FitFieldOfViewOnce>();
    if (!cameraFirst) makeMain();
    runtime.RunFrames(1);
    EXPECT_FLOAT_EQ(fit->aspectSeen, 540.0f / 960.0f);
    EXPECT_NEAR(go->GetComponent<VirtualCamera>()->lens.fieldOfView, 91.49f, 0.01f);
  }
}

TEST_F(VirtualCameras, ChangingTheLiveCameraEasesInAndOutOverTwoSeconds) {
  Make("from", 10, {0, 0, 0}, 40);
  // Makes the first camera live with a cut, so that the second one has something to blend from.
  runtime_->RunFrames(1);
  VirtualCamera* to = Make("to", 20, {10, 0, 0}, 80);
  std::vector<float> xs;
  for (int i = 0; i < 120; ++i) {  // 2 s at 60 frames per second
    runtime_->RunFrames(1);
    xs.push_back(CameraPosition().x);
  }
  EXPECT_EQ(brain_->ActiveVirtualCamera(), to);
  // Ease in and out: slow start, half way at half time, slow end, there at 2 s.
  EXPECT_LT(xs[5], 0.1f);
  EXPECT_NEAR(xs[59], 5, 0.2f);
  EXPECT_GT(xs[114], 9.9f);
  EXPECT_NEAR(xs[119], 10, 1e-4f);
  EXPECT_FALSE(brain_->IsBlending());
  EXPECT_NEAR(camera_->fieldOfView, 80, 1e-3f);
  // The camera must not step back at any point of the blend.
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1]);
  // A cut blend switches at once.
  brain_->defaultBlend.style = BlendStyle::Cut;
  Make("cut", 30, {-5, 0, 0});
  runtime_->RunFrames(1);
  EXPECT_NEAR(CameraPosition().x, -5, 1e-5f);
}

TEST_F(VirtualCameras, FollowDampingClosesMostOfTheGapInTheDampingTime) {
  GameObject* target = GameObject::Create("target");
  VirtualCamera* v = Make("v", 10, {});
  v->follow = &target->GetTransform();
  v->followOffset = {0, 0, -5};
  // Damping is set per axis: x lags behind while y and z follow at once.
  v->damping = {1, 0, 0};
  runtime_->RunFrames(1);
  EXPECT_NEAR(CameraPosition().z, -5, 1e-4f) << "the first frame snaps";
  target->GetTransform().SetPosition({10, 3, 0});
  runtime_->RunFrames(1);
  EXPECT_NEAR(CameraPosition().y, 3, 1e-4f) << "no damping on y";
  // One damped frame has already run, so this completes exactly one second; 99% of the 10 unit gap
  // is 9.9.
  runtime_->RunGameSeconds(1 - 1.0 / 60);
  EXPECT_NEAR(CameraPosition().x, 9.9f, 0.02f);  // 99% after one damping time
}

TEST_F(VirtualCameras, ATargetInsideTheDeadZoneMovesNeitherTheCameraNorItsAim) {
  GameObject* target = GameObject::Create("target");
  VirtualCamera* v = Make("v", 10, {});
  v->follow = v->lookAt = &target->GetTransform();
  v->followOffset = {0, 3, -2};
  // Without damping a movement shows in full in the next frame, so the dead zone alone can hold
  // the camera still.
  v->damping = {0, 0, 0};
  v->lookAtDamping = 0;
  v->deadZone = {1, 0.5f, 1};
  runtime_->RunFrames(1);
  const Quaternion aim = camera_->GetTransform().Rotation();
  // Within the zone on each axis: 0.9 of 1, 0.4 of 0.5 and 0.9 of 1. The zone's values are
  // distances to either side of its centre.
  target->GetTransform().SetPosition({0.9f, 0.4f, -0.9f});  // a drag across the bed
  runtime_->RunFrames(3);
  EXPECT_NEAR((CameraPosition() - Vector3{0, 3, -2}).Magnitude(), 0, 1e-5f);
  EXPECT_GT(Quaternion::Dot(camera_->GetTransform().Rotation(), aim), 0.99999f) << "the aim held too";
  // The target is 3 along x and the zone reaches 1, so the camera moves by the remaining 2.
  target->GetTransform().SetPosition({3, 0, 0.5f});  // a real journey along x
  runtime_->RunFrames(1);
  EXPECT_NEAR(CameraPosition().x, 2, 1e-4f) << "dragged along by the overshoot beyond the zone";
  EXPECT_NEAR(CameraPosition().z, -2, 1e-4f) << "z still inside the zone";
  // Puts the zone's centre back on the target, so the camera returns to the full offset: (3, 0,
  // 0.5) + (0, 3, -2) = (3, 3, -1.5).
  v->RecentreDeadZone();
  runtime_->RunFrames(1);
  EXPECT_NEAR((CameraPosition() - Vector3{3, 3, -1.5f}).Magnitude(), 0, 1e-4f) << "centred on the target again";
}

TEST_F(VirtualCameras, NoiseShakesTheLiveCameraUntilSwitchedOff) {
  VirtualCamera* v = Make("v", 10, {0, 1, 0});
  CameraNoise* noise = v->GetGameObject().AddComponent<CameraNoise>();
  noise->positionAmplitude = {0.5f, 0.5f, 0};
  float largest = 0;
  for (int i = 0; i < 60; ++i) {
    runtime_->RunFrames(1);
    largest = std::max(largest, (CameraPosition() - Vector3{0, 1, 0}).Magnitude());
  }
  EXPECT_GT(largest, 0.1f);
  noise->SetEnabled(false);
  // Compared exactly, not nearly: the shake must not build up in the camera's own path, or a
  // remainder would be left once noise is off.
  for (int i = 0; i < 30; ++i) {
    runtime_->RunFrames(1);
    EXPECT_EQ(CameraPosition(), (Vector3{0, 1, 0}));
    EXPECT_EQ(camera_->GetTransform().Rotation(), v->GetTransform().Rotation());
  }
}

TEST_F(VirtualCameras, AnImpulseShakesThenDecaysToNothing) {
  Make("v", 10, {});
  ImpulseSource* source = GameObject::Create("bump")->AddComponent<ImpulseSource>();
  source->defaultVelocity = {0, -1, 0};
  // With no attack or sustain the impulse starts at its peak and falls for 0.5 s, which is 30
  // frames.
  source->attackTime = 0;
  source->sustainTime = 0;
  source->decayTime = 0.5f;
  source->frequency = 0;  // no wobble: the offset is the envelope
  runtime_->RunFrames(1);
  source->GenerateImpulse(2);
  std::vector<float> ys;
  // Forty frames cover the 30 of decay and some at rest, where the offset must be exactly 0.
  for (int i = 0; i < 40; ++i) {
    runtime_->RunFrames(1);
    ys.push_back(CameraPosition().y);
  }
  EXPECT_LT(ys[0], -1.5f) << "force 2 times the default velocity";
  // Stops at 30 because the offset is flat at 0 afterwards, and a strict comparison would fail
  // there.
  for (int i = 1; i < 30; ++i) EXPECT_GT(ys[size_t(i)], ys[size_t(i) - 1]) << "decaying at frame " << i;
  EXPECT_EQ(ys.back(), 0);
  EXPECT_EQ(VirtualCameraSystem::Get().ActiveImpulseCount(), 0);

  // Cleared, a running impulse leaves the camera on its path from the next frame on.
  source->GenerateImpulse(2);
  // Two frames into the decay the offset is still large, so the return to 0 below comes from
  // clearing and not from running out.
  runtime_->RunFrames(2);
  EXPECT_LT(CameraPosition().y, -1.0f);
  VirtualCameraSystem::Get().ClearImpulses();
  EXPECT_EQ(VirtualCameraSystem::Get().ActiveImpulseCount(), 0);
  runtime_->RunFrames(1);
  EXPECT_EQ(CameraPosition().y, 0);
}

}  // namespace
}  // namespace duvetta

/*
 * Checks the camera components in small scenes built by hand, with a new Runtime for each test
 * that needs a scene. A test adds a component, then raises an event, calls a method or runs a few
 * frames, and reads the outcome from the camera, the constraint or the component's shared state.
 * Order matters in the setup: cameras must exist before the first switch collects them, and the
 * screen size and main camera before a component that measures or looks them up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/render/animation.h"
#include "engine/render/components.h"
#include "engine/render/virtual_camera.h"
#include "engine/ui/ui.h"
#include "game/camera/camera_target.h"
#include "game/camera/cameras.h"
#include "game/framework/event_bus.h"

namespace duvetta {
namespace {

struct CameraFixture : ::testing::Test {
  Runtime rt;
  // The order of calls counts: the switches' shared list keeps the camera made first at its front,
  // which decides ties.
  VirtualCamera* MakeCamera(const char* name, int priority) {
    VirtualCamera* camera = GameObject::Create(name)->AddComponent<VirtualCamera>();
    camera->SetPriority(priority);
    return camera;
  }
};

// The expected angles follow from vertical = 2 * atan(tan(horizontal / 2) / aspect), with aspect
// as width over height. For 60 degrees at 9:16, tan(30) / 0.5625 = 1.026, whose arctangent is
// 45.75 degrees, doubled to 91.49.
TEST(CameraFOVSetterTest, KeepsTheHorizontalViewWhateverTheAspect) {
  struct Case {
    float horizontal, aspect, vertical;
  } cases[] = {
      {60, 1, 60},              // square screen: unchanged
      {60, 9.0f / 16, 91.49f},  // portrait phone
      {60, 16.0f / 9, 35.98f},  // landscape
      {90, 0.5f, 126.87f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CameraFOVSetter::VerticalFieldOfView(c.horizontal, c.aspect), c.vertical, 0.01f)
        << c.horizontal << " at " << c.aspect;
}

TEST_F(CameraFixture, TheFieldOfViewIsSetInTheFirstFrameOnly) {
  VirtualCamera* camera = MakeCamera("Cam", 10);
  camera->lens.aspect = 9.0f / 16;
  CameraFOVSetter* setter = camera->GetGameObject().AddComponent<CameraFOVSetter>();
  rt.RunFrames(1);
  EXPECT_TRUE(setter->cameraAjustedInFirstUpdate);
  EXPECT_NEAR(camera->lens.fieldOfView, 91.49f, 0.01f);
  // A value the setter would not choose: if it still worked in later frames, 91.49 would come
  // back.
  camera->lens.fieldOfView = 40;
  rt.RunFrames(2);
  EXPECT_EQ(camera->lens.fieldOfView, 40);
}

TEST_F(CameraFixture, AnEventHandsTheHighestPriorityToItsCamera) {
  VirtualCamera* a = MakeCamera("A", 20);
  VirtualCamera* b = MakeCamera("B", 10);
  VirtualCamera* c = MakeCamera("C", 5);
  auto addSwitch = [](VirtualCamera* to, const char* id) {
    ChangeCameraOnEvent* s = GameObject::Create("Switch")->AddComponent<ChangeCameraOnEvent>();
    s->camTo = to;
    s->eventId = id;
    s->SetEnabled(false);  // subscribe with the identifier set
    s->SetEnabled(true);
    return s;
  };
  addSwitch(b, EventID::LEVEL_START);
  addSwitch(c, EventID::LEVEL_DONE);
  // Three and not six: both switches use one list, filled once.
  EXPECT_EQ(ChangeCameraOnEvent::shared().camerasOnLevel.size(), 3u);

  // The target trades priorities with the highest camera: A 20 and B 10 become A 10 and B 20,
  // while C keeps 5.
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);
  EXPECT_EQ(b->Priority(), 20);
  EXPECT_EQ(a->Priority(), 10);
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);  // already the highest: no change
  EXPECT_EQ(b->Priority(), 20);
  EXPECT_EQ(a->Priority(), 10);
  // The trade is now with B, the current highest, and not with A: C takes 20, B takes C's 5.
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_DONE);  // a second switch makes the other live
  EXPECT_EQ(c->Priority(), 20);
  EXPECT_EQ(b->Priority(), 5);
  EXPECT_EQ(a->Priority(), 10);
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_FAIL);  // no switch listens: unchanged
  EXPECT_EQ(c->Priority(), 20);
}

TEST_F(CameraFixture, AnEqualPriorityLaterInTheListDoesNotBecomeLive) {
  VirtualCamera* a = MakeCamera("A", 10);
  VirtualCamera* b = MakeCamera("B", 10);
  ChangeCameraOnEvent* s = GameObject::Create("Switch")->AddComponent<ChangeCameraOnEvent>();
  s->camTo = b;
  s->ChangeCamsInstant();  // the highest is a (earlier): equal values are exchanged
  EXPECT_EQ(a->Priority(), 10);
  EXPECT_EQ(b->Priority(), 10);
  EXPECT_EQ(ChangeCameraOnEvent::shared().camerasOnLevel.front().Get(), a);
}

// The first switch finds A alone. B comes later and the second switch does not search again, so
// the size stays 1 until the list is forgotten.
TEST_F(CameraFixture, TheCameraListIsCollectedOncePerSceneAndForgottenOnDestroy) {
  MakeCamera("A", 1);
  ChangeCameraOnEvent* first = GameObject::Create("S1")->AddComponent<ChangeCameraOnEvent>();
  MakeCamera("B", 2);
  GameObject::Create("S2")->AddComponent<ChangeCameraOnEvent>();
  EXPECT_EQ(ChangeCameraOnEvent::shared().camerasOnLevel.size(), 1u);
  // The frame lets the destruction take effect. The second switch is still there, yet losing the
  // first is enough to reset the list, and the third then finds both A and B.
  Destroy(&first->GetGameObject());
  rt.RunFrames(1);
  EXPECT_FALSE(ChangeCameraOnEvent::shared().inited);
  GameObject::Create("S3")->AddComponent<ChangeCameraOnEvent>();
  EXPECT_EQ(ChangeCameraOnEvent::shared().camerasOnLevel.size(), 2u);
}

TEST_F(CameraFixture, TheTruckRoofCameraStopsShakingWhenTheLevelIsLost) {
  VirtualCamera* camera = MakeCamera("Roof", 10);
  CameraNoise* noise = camera->GetGameObject().AddComponent<CameraNoise>();
  camera->GetGameObject().AddComponent<TruckRoofLevelCamera>();
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_DONE);
  EXPECT_TRUE(noise->Enabled());
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_FAIL);
  EXPECT_FALSE(noise->Enabled());
}

TEST_F(CameraFixture, TheCameraTargetFollowsThePlayersHips) {
  GameObject* target = GameObject::Create("CameraTarget");
  ParentConstraint* constraint = target->AddComponent<ParentConstraint>();
  // The target replaces an existing source instead of adding one, so the constraint needs this
  // entry to start with. The count therefore stays at 1 below.
  GameObject* placeholder = GameObject::Create("Placeholder");
  constraint->AddSource({&placeholder->GetTransform(), 1});
  target->AddComponent<CameraTarget>();
  GameObject* hips = GameObject::Create("Hips");
  hips->GetTransform().SetPosition({1, 2, 3});

  CameraTarget::Instance()->SetupParentConstraint(&hips->GetTransform());
  ASSERT_EQ(constraint->SourceCount(), 1);
  EXPECT_EQ(constraint->GetSource(0).sourceTransform.Get(), &hips->GetTransform());
  EXPECT_EQ(constraint->GetSource(0).weight, 1);
  rt.RunFrames(1);
  EXPECT_EQ(target->GetTransform().Position(), (Vector3{1, 2, 3}));

  GameObject* other = GameObject::Create("OtherHips");  // a replaced player takes over
  CameraTarget::Instance()->SetupParentConstraint(&other->GetTransform());
  ASSERT_EQ(constraint->SourceCount(), 1);
  EXPECT_EQ(constraint->GetSource(0).sourceTransform.Get(), &other->GetTransform());
}

TEST_F(CameraFixture, ACameraTargetWithoutASourceTakesNone) {
  GameObject* target = GameObject::Create("CameraTarget");
  ParentConstraint* constraint = target->AddComponent<ParentConstraint>();
  target->AddComponent<CameraTarget>();
  GameObject* hips = GameObject::Create("Hips");
  // Created just before the call, so that the one error counted comes from the call itself.
  CaptureLog log;
  CameraTarget::Instance()->SetupParentConstraint(&hips->GetTransform());
  EXPECT_EQ(constraint->SourceCount(), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(CameraFixture, ACanvasGetsTheMainCamera) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  Camera* main = cam->AddComponent<Camera>();
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>()->renderMode = CanvasRenderMode::ScreenSpaceCamera;
  // No frame is run afterwards, so the tagged camera has to exist before this component is added.
  canvas->AddComponent<CanvasCameraSetter>();
  EXPECT_EQ(canvas->GetComponent<Canvas>()->worldCamera.Get(), main);
}

struct WrapperFixture : CameraFixture {
  ScreenWrapper* wrapper = nullptr;
  WrapperFixture() {
    Input::SetScreenSize({720, 1280});
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    // Made last: the edges are read without a frame being run, so the screen size and the main
    // camera must already be in place.
    wrapper = GameObject::Create("Float")->AddComponent<ScreenWrapper>();
  }
};

TEST_F(WrapperFixture, TheViewRectangleIsMeasuredTenUnitsAhead) {
  const auto& s = ScreenWrapper::shared();
  // Half of a 60 degree view, in radians: 10 * tan(30) is about 5.77 up and down, and 5.77 * 720 /
  // 1280 is about 3.25 to each side.
  const float halfHeight = 10 * std::tan(30 * 0.017453292f);
  EXPECT_NEAR(s.topConstraint, halfHeight, 1e-3f);
  EXPECT_NEAR(s.bottomConstraint, -halfHeight, 1e-3f);
  EXPECT_NEAR(s.rightConstraint, halfHeight * 720 / 1280, 1e-3f);
  EXPECT_NEAR(s.leftConstraint, -halfHeight * 720 / 1280, 1e-3f);
  EXPECT_EQ(ScreenWrapper::LeftConstraint(), s.leftConstraint);
}

// A wrapped object lands one radius outside the opposite edge. That is exactly the limit, which
// does not wrap, so the next update does not throw it back.
TEST_F(WrapperFixture, AnObjectBeyondAnEdgeByMoreThanTheRadiusWrapsAround) {
  const auto& s = ScreenWrapper::shared();
  const float r = wrapper->radius;
  struct Case {
    Vector3 from, to;
  } cases[] = {
      {{s.leftConstraint - r - 0.01f, 0, 4}, {s.rightConstraint + r, 0, 4}},
      {{s.leftConstraint - r, 0, 4}, {s.leftConstraint - r, 0, 4}},  // exactly at the limit: stays
      {{s.rightConstraint + r + 0.5f, 1, 0}, {s.leftConstraint - r, 1, 0}},
      {{0, s.bottomConstraint - r - 1, 2}, {0, s.topConstraint + r, 2}},
      {{0, s.topConstraint + r + 1, 2}, {0, s.bottomConstraint - r, 2}},
      {{1, 1, 1}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    wrapper->GetTransform().SetPosition(c.from);
    // Called directly instead of through a frame, so the result is that of a single update from
    // the position just set.
    wrapper->Update();
    const Vector3 p = wrapper->GetTransform().Position();
    EXPECT_NEAR(p.x, c.to.x, 1e-5f);
    EXPECT_NEAR(p.y, c.to.y, 1e-5f);
    EXPECT_EQ(p.z, c.to.z);
  }
}

}  // namespace
}  // namespace duvetta

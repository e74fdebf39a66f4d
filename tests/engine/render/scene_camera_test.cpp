// The camera component: main camera by tag, screen and world conversions both ways.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/render/components.h"

namespace duvetta {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Gives each test a fresh runtime with one empty scene. The screen size is static state in Input,
// so SetUp sets it again after a test that changed it.
class SceneCamera : public testing::Test {
 protected:
  void SetUp() override {
    runtime_ = std::make_unique<Runtime>();
    runtime_->Scenes().CreateScene("test");
    Input::SetScreenSize({540, 960});
  }
  Camera* MakeCamera(const char* tag, Vector3 position, Quaternion rotation) {
    GameObject* go = GameObject::Create("cam");
    go->SetTag(tag);
    go->GetTransform().SetPositionAndRotation(position, rotation);
    return go->AddComponent<Camera>();
  }
  std::unique_ptr<Runtime> runtime_;
};

TEST_F(SceneCamera, MainIsTheEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  MakeCamera("Untagged", {}, {});
  Camera* main = MakeCamera("MainCamera", {}, {});
  EXPECT_EQ(Camera::Main(), main);
  main->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  main->SetEnabled(true);
  // The component is enabled again by now, so the null below comes from the inactive game object
  // alone.
  main->GetGameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(SceneCamera, ScreenToWorldAndBackAgreeForBothLenses) {
  Camera* cam = MakeCamera("MainCamera", {1, 4, -6}, Quaternion::Euler(30, 20, 0));
  for (bool ortho : {false, true}) {
    cam->orthographic = ortho;
    cam->orthographicSize = 3;
    // x and y are pixels, z is the depth along the view; the first two points are opposite screen
    // corners.
    for (Vector3 screen : {Vector3{0, 0, 10}, Vector3{540, 960, 2.5f}, Vector3{100, 700, 40}}) {
      const Vector3 world = cam->ScreenToWorldPoint(screen);
      ExpectNear(cam->WorldToScreenPoint(world), screen, 2e-2f);
      // The ray through the same pixel passes through that world point.
      const Ray ray = cam->ScreenPointToRay(screen);
      // With a unit direction the dot product is the distance along the ray to the spot nearest
      // the world point, so the check below measures how far the ray misses it.
      const float along = Vector3::Dot(world - ray.origin, ray.direction);
      ExpectNear(ray.GetPoint(along), world, 1e-2f);
    }
  }
}

TEST_F(SceneCamera, ScreenCentreLooksAlongTheCameraAndCornersFollowTheLens) {
  Camera* cam = MakeCamera("MainCamera", {0, 0, 0}, {});
  Input::SetScreenSize({200, 100});
  ExpectNear(cam->ScreenToWorldPoint({100, 50, 5}), {0, 0, 5});
  // Perspective: the top edge at distance d is d * tan(fov / 2) up.
  cam->fieldOfView = 90;
  ExpectNear(cam->ScreenToWorldPoint({100, 100, 4}), {0, 4, 4});
  // Half the width is aspect * d * tan(45) = 2 * 4 * 1 = 8, and pixel x = 0 is the left edge.
  ExpectNear(cam->ScreenToWorldPoint({0, 50, 4}), {-8, 0, 4});  // aspect 2
  // Orthographic: half height is the size, whatever the distance.
  cam->orthographic = true;
  cam->orthographicSize = 1;
  // Half the height is 1 and half the width 2, so the bottom right corner is (2, -1) and the depth
  // of 7 changes neither.
  ExpectNear(cam->ScreenToWorldPoint({200, 0, 7}), {2, -1, 7});
  const Ray ray = cam->ScreenPointToRay({200, 0, 0});
  // Orthographic rays are parallel: even a corner pixel looks straight along +z.
  ExpectNear(ray.direction, {0, 0, 1});
}

}  // namespace
}  // namespace duvetta

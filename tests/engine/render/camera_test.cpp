#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "render_fixture.h"

namespace duvetta {
namespace {

using test::AxisAngle;

void ExpectNear(Vector3 a, Vector3 b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(RenderCamera, ScreenIsBottomLeftWithXRightAndYUp) {
  RenderCamera cam;  // at the origin looking along +z
  const Vector2 screen{200, 100};
  ExpectNear(cam.WorldToScreenPoint({0, 0, 5}, screen), {100, 50, 5}, 1e-3f);
  const Vector3 right = cam.WorldToScreenPoint({1, 0, 5}, screen);
  const Vector3 up = cam.WorldToScreenPoint({0, 1, 5}, screen);
  EXPECT_GT(right.x, 100);
  EXPECT_NEAR(right.y, 50, 1e-3f);
  EXPECT_GT(up.y, 50);
  // The top edge of the view is half the vertical field of view above the axis.
  const float top = 5 * std::tan(30 * 3.14159265f / 180);
  EXPECT_NEAR(cam.WorldToScreenPoint({0, top, 5}, screen).y, 100, 1e-2f);
}

TEST(RenderCamera, ScreenAndWorldConversionsAgree) {
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    RenderCamera cam;
    cam.position = {1, 4, -6};
    cam.rotation = AxisAngle(Vector3(0.3f, 1, 0.1f).Normalized(), 40) * AxisAngle({1, 0, 0}, 25);
    cam.orthographic = ortho;
    cam.orthographicSize = 3;
    const Vector2 screen{720, 1280};
    for (Vector3 world : {Vector3{0, 0, 0}, Vector3{2, 1, 3}, Vector3{-1.5f, 2.5f, -1}}) {
      const Vector3 s = cam.WorldToScreenPoint(world, screen);
      ExpectNear(cam.ScreenToWorldPoint(s, screen), world, 2e-3f);
      // The picking ray through that pixel passes through the point.
      const Ray ray = cam.ScreenPointToRay({s.x, s.y}, screen);
      EXPECT_NEAR(ray.direction.Magnitude(), 1, 1e-4f);
      const float along = Vector3::Dot(world - ray.origin, ray.direction);
      EXPECT_GT(along, 0);
      ExpectNear(ray.GetPoint(along), world, 2e-3f);
    }
  }
}

}  // namespace
}  // namespace duvetta

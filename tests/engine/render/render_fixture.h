// Shared set-up of the render tests: one offscreen window and renderer for
// the whole program (making a GL context costs more than most tests), a
// small scene builder and pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/render/render.h"

namespace duvetta::test {

// Rotation of angleDeg about a unit axis (kept local: the tests need only this).
inline Quaternion AxisAngle(Vector3 axis, float angleDeg) {
  const float h = angleDeg * 3.14159265358979f / 360.0f;
  const float s = std::sin(h);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

struct Rgb {
  int r, g, b;
};

inline Rgb PixelAt(const PixelImage& image, int x, int yFromBottom) {
  const uint8_t* p = image.Pixel(x, image.height - 1 - yFromBottom);
  return {p[0], p[1], p[2]};
}

inline int Luma(Rgb c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }

inline int Difference(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class RenderFixture : public testing::Test {
 public:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 160;

  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  void SetUp() override;
  void TearDown() override;

  // A grey floor and a red unit box on it, a camera looking down at it from
  // the front, a light from above and to the side; vignette off so pixel
  // values can be compared with the colours put in.
  RenderFrame BoxOnFloorFrame();
  static RenderFrame BoxOnFloorFrame(MeshHandle boxMesh, MeshHandle planeMesh);
  Vector2 ScreenSize() const { return {float(kWidth), float(kHeight)}; }
  // The pixel a world point lands on in the frame.
  Rgb PixelOf(const PixelImage& image, const RenderFrame& frame, Vector3 world) const;

  static std::unique_ptr<RenderWindow> window_;
  static std::unique_ptr<Renderer> renderer_;
  MeshHandle box_, plane_;
};

}  // namespace duvetta::test

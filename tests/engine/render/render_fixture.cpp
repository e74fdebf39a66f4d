/*
 * Keeps one offscreen window and renderer for a whole test suite and gives each test a fresh box
 * and floor mesh on them. SetUp and TearDown use the renderer unchecked, so the suite set-up must
 * have run first. TearDown frees both meshes and then expects a count of zero, so a test must
 * destroy every other mesh it makes.
 */
#include "render_fixture.h"

#include <string>

#include "tests/engine/render/gl_driver.h"

namespace duvetta::test {

std::unique_ptr<RenderWindow> RenderFixture::window_;
std::unique_ptr<Renderer> RenderFixture::renderer_;

void RenderFixture::SetUpTestSuite() {
  if (window_) return;
  RenderWindowConfig config;
  config.mode = RenderMode::Offscreen;
  config.width = kWidth;
  config.height = kHeight;
  config.msaaSamples = 4;  // the multisampled path; the default on llvmpipe is without
  window_ = std::make_unique<RenderWindow>(config);
  renderer_ = std::make_unique<Renderer>(*window_);
  KeepGLDriverLoaded();
}

void RenderFixture::TearDownTestSuite() {
  // The renderer was built on the window, so it goes first.
  renderer_.reset();
  window_.reset();
}

void RenderFixture::SetUp() {
  ASSERT_TRUE(renderer_->HasGL()) << "the offscreen GL context did not start";
  box_ = renderer_->CreateMesh(MakeBox());
  plane_ = renderer_->CreateMesh(MakePlane(6, 6));
}

void RenderFixture::TearDown() {
  renderer_->DestroyMesh(box_);
  renderer_->DestroyMesh(plane_);
  EXPECT_EQ(renderer_->MeshCount(), 0) << "a test left meshes behind";
}

RenderFrame RenderFixture::BoxOnFloorFrame() { return BoxOnFloorFrame(box_, plane_); }

RenderFrame RenderFixture::BoxOnFloorFrame(MeshHandle boxMesh, MeshHandle planeMesh) {
  RenderFrame frame;
  frame.camera.position = {0, 3, -4};
  // Tilts the view down: from height 3 its centre meets the floor 3 / tan(32) = 4.8 ahead, at z =
  // 0.8.
  frame.camera.rotation = AxisAngle({1, 0, 0}, 32);
  frame.camera.nearClip = 0.1f;
  frame.camera.farClip = 50;
  frame.light.direction = {0.6f, -1, 0.3f};
  frame.clearColor = {0.55f, 0.7f, 0.9f};
  frame.vignette = 0;

  DrawItem floor;
  floor.mesh = planeMesh;
  floor.material.baseColor = {0.7f, 0.7f, 0.7f};
  floor.castShadows = false;
  // Tests index the items: the floor stays 0, the box 1.
  frame.items.push_back(floor);

  DrawItem box;
  box.mesh = boxMesh;
  // Half its height up, so it stands on y = 0.
  box.world = Matrix4x4::Translate({0, 0.5f, 0});
  box.material.baseColor = {0.9f, 0.15f, 0.15f};
  frame.items.push_back(box);
  return frame;
}

Rgb RenderFixture::PixelOf(const PixelImage& image, const RenderFrame& frame, Vector3 world) const {
  const Vector3 s = frame.camera.WorldToScreenPoint(world, ScreenSize());
  return PixelAt(image, int(s.x), int(s.y));
}

}  // namespace duvetta::test

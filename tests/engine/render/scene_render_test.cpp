// The render system: components gathered into a frame, drawn through the
// shared offscreen renderer, overlays, and GPU resources freed on detach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/platform/main_loop.h"
#include "engine/render/components.h"
#include "render_fixture.h"

namespace duvetta::test {
namespace {

// Checks the path from scene components to pixels. BuildFrame gathers renderers, highlights, the
// volume and the camera into a RenderFrame that can be tested without drawing; once the shared
// offscreen renderer is attached, running frames draws the scene and then the overlays, and the
// image is read back. RenderSystem is a singleton shared by the tests, so the fixture detaches it
// after each one and compares mesh counts. The particle tests use no fixture: they step emitters
// on game time or by hand and inspect the particle list and shape pixels directly.
class SceneRender : public RenderFixture {
 protected:
  // The runtime must exist before a scene can be made in it. The mesh count is taken last but
  // before any test attaches the renderer, so it holds only what was there without this scene.
  void SetUp() override {
    RenderFixture::SetUp();
    runtime_ = std::make_unique<Runtime>();
    runtime_->Scenes().CreateScene("test");
    Input::SetScreenSize({float(kWidth), float(kHeight)});
    baseMeshes_ = renderer_->MeshCount();
  }
  // Detach comes first because it releases the scene's meshes; counting before it would report
  // them as leaked. The runtime goes next, while the base fixture's renderer still exists. Tests
  // that never attached also pass through here.
  void TearDown() override {
    RenderSystem::Get().Detach();
    EXPECT_EQ(renderer_->MeshCount(), baseMeshes_) << "detaching frees what the scene made";
    runtime_.reset();
    RenderFixture::TearDown();
  }
  // A camera at z -4 looking at a box at the origin, lit from the front.
  MeshRenderer* BoxInView(Color color) {
    GameObject* cam = GameObject::Create("cam");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition({0, 0, -4});
    cam->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
    GameObject* sun = GameObject::Create("sun");
    sun->GetTransform().SetRotation(Quaternion::Euler(20, 10, 0));
    sun->AddComponent<Light>();
    MeshRenderer* box = GameObject::Create("box")->AddComponent<MeshRenderer>();
    box->baseColor = color;
    // Unlit, so the centre pixel can be compared with baseColor whatever the sun's angle.
    box->unlit = true;
    return box;
  }
  // Reads back the last drawn image, so run a frame before calling it again.
  Rgb Centre() { return PixelAt(renderer_->ReadPixels(), kWidth / 2, kHeight / 2); }
  std::unique_ptr<Runtime> runtime_;
  int baseMeshes_ = 0;
};

TEST_F(SceneRender, FrameHoldsEnabledRenderersWithTheNearestOutlineAndTheVolume) {
  MeshRenderer* box = BoxInView(Color::Red());
  GameObject* root = GameObject::Create("character");
  HighlightEffect* outer = root->AddComponent<HighlightEffect>();
  outer->outlineStrength = 0.25f;
  // The arm has no highlight of its own and takes the root's 0.25. The hand, one level further
  // down, carries its own 0.75.
  GameObject* arm = GameObject::Create("arm", &root->GetTransform());
  MeshRenderer* armMesh = arm->AddComponent<MeshRenderer>();
  GameObject* hand = GameObject::Create("hand", &arm->GetTransform());
  hand->AddComponent<MeshRenderer>();
  HighlightEffect* inner = hand->AddComponent<HighlightEffect>();
  inner->outlineStrength = 0.75f;
  GameObject::Create("hidden")->AddComponent<MeshRenderer>()->SetEnabled(false);
  PostProcessVolume* volume = GameObject::Create("volume")->AddComponent<PostProcessVolume>();
  volume->profile.colorGrading.colorFilter = {0.5f, 1, 1, 1};
  // Half weight goes half way from the neutral filter to the profile's: red is 1 + (0.5 - 1) * 0.5
  // = 0.75.
  volume->weight = 0.5f;

  RenderFrame frame;
  RenderSystem::Get().BuildFrame(frame);
  // Box, arm and hand, in the order they were made; the disabled renderer is left out.
  ASSERT_EQ(frame.items.size(), 3u);
  EXPECT_EQ(frame.items[0].outlineStrength, 0);  // the box has no highlight
  EXPECT_FLOAT_EQ(frame.items[1].outlineStrength, 0.25f);
  EXPECT_FLOAT_EQ(frame.items[2].outlineStrength, 0.75f) << "the hand's own highlight is nearer";
  EXPECT_FLOAT_EQ(frame.colorFilter.r, 0.75f);
  EXPECT_EQ(frame.camera.position, (Vector3{0, 0, -4}));
  // With its own highlight off, the hand's lookup has to climb past the arm to the root. With the
  // arm's mesh off as well, the hand moves up to index 1.
  inner->SetEnabled(false);
  armMesh->SetEnabled(false);
  // The same frame object is filled again, so the old items must be replaced: appending would give
  // five instead of two.
  RenderSystem::Get().BuildFrame(frame);
  ASSERT_EQ(frame.items.size(), 2u);
  EXPECT_FLOAT_EQ(frame.items[1].outlineStrength, 0.25f);
  (void)box;
}

TEST_F(SceneRender, DrawsTheSceneThroughTheColourFilterThenTheOverlays) {
  BoxInView({1, 0.5f, 0, 1});
  RenderSystem& system = RenderSystem::Get();
  int overlays = 0;
  // Registered before the renderer is attached; it stays registered and is first called once there
  // is something to draw with.
  system.AddOverlay([&](Renderer& r) {
    ++overlays;
    r.DrawQuad2D({0, 0, 10, 10}, {0, 0, 1, 1}, {}, Color(0, 0, 1));
  });
  system.SetPresent(false);
  runtime_->RunFrames(1);
  EXPECT_EQ(overlays, 0) << "nothing is drawn before a renderer is attached";
  system.Attach(renderer_.get());
  // Made after attaching, so the error count at the end covers the drawn frames only.
  CaptureLog log;
  runtime_->RunFrames(1);
  EXPECT_EQ(overlays, 1);
  const Rgb plain = Centre();
  EXPECT_GT(plain.r, 240);
  EXPECT_GT(plain.g, 100);
  const PixelImage image = renderer_->ReadPixels();
  // Pixel (2, 2) lies inside the 10 by 10 quad in the top left corner. The box has no blue and the
  // background is black, so blue here can come only from the overlay.
  EXPECT_GT(PixelAt(image, 2, 2).b, 200) << "the overlay quad";
  EXPECT_LT(PixelAt(image, kWidth - 3, kHeight - 3).r, 10) << "the camera's background";

  // The filter multiplies green by 0 and leaves red at 1, so the orange box must lose its green
  // and keep its red.
  GameObject::Create("volume")->AddComponent<PostProcessVolume>()->profile.colorGrading.colorFilter = {1, 0, 1, 1};
  runtime_->RunFrames(1);
  const Rgb filtered = Centre();
  EXPECT_GT(filtered.r, 240);
  EXPECT_LT(filtered.g, 10);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(SceneRender, AMeshNothingDrawsAnyMoreIsFreedWhenAnotherIsMade) {
  BoxInView(Color::Red());
  RenderSystem& system = RenderSystem::Get();
  system.SetPresent(false);
  system.Attach(renderer_.get());
  // The two triangles differ in size so that the second cannot pass as the same mesh data as the
  // first.
  auto triangle = [](float size) {
    MeshData mesh;
    mesh.positions = {{0, 0, 0}, {size, 0, 0}, {0, size, 0}};
    mesh.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    mesh.indices = {0, 1, 2};
    return mesh;
  };
  // Draws the box once so that its mesh is already counted in before.
  runtime_->RunFrames(1);
  const int before = renderer_->MeshCount();
  GameObject* first = GameObject::Create("first");
  first->AddComponent<MeshRenderer>()->SetMesh(triangle(1));
  runtime_->RunFrames(1);
  const int withOne = renderer_->MeshCount();
  EXPECT_GT(withOne, before);
  Destroy(first);  // as a reloaded level's content goes, and the next one brings its own meshes
  // Destroy takes effect at the end of a frame, so the object needs this one to go. The count is
  // not checked here, since the old mesh may stay until another is made.
  runtime_->RunFrames(1);
  GameObject::Create("second")->AddComponent<MeshRenderer>()->SetMesh(triangle(2));
  runtime_->RunFrames(1);
  // One triangle has replaced the other; a kept first mesh would make the count higher than
  // withOne.
  EXPECT_EQ(renderer_->MeshCount(), withOne) << "the first mesh was let go";
}

TEST_F(SceneRender, TheDemoSceneRendersEveryFeatureWithoutErrors) {
  runtime_->Scenes().BuildScene("demo", BuildDemoScene);
  RenderSystem::Get().Attach(renderer_.get());
  CaptureLog log;
  runtime_->RunGameSeconds(1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  const RenderFrame& frame = RenderSystem::Get().LastFrame();
  EXPECT_GT(frame.items.size(), 8u);  // shapes and the face's parts
  EXPECT_GT(frame.billboards.size(), 10u);
  int outlined = 0;
  for (const DrawItem& item : frame.items) outlined += item.outlineStrength > 0;
  // The frame and the renderer's own statistics must agree: one item asks for an outline and one
  // is drawn with it.
  EXPECT_EQ(outlined, 1);
  EXPECT_EQ(renderer_->LastFrameStats().outlined, 1);
  // The frame shows something besides the background.
  const PixelImage image = renderer_->ReadPixels();
  int differing = 0;
  const Rgb corner = PixelAt(image, 0, kHeight - 1);
  // Every fourth pixel in both directions is sampled, one in sixteen, so 200 differing samples
  // stand for roughly 3200 pixels.
  for (int y = 0; y < kHeight; y += 4)
    for (int x = 0; x < kWidth; x += 4) differing += Difference(PixelAt(image, x, y), corner) > 30;
  EXPECT_GT(differing, 200);
}

TEST(SceneParticles, BurstRateAndLifetimeWithoutARenderer) {
  Runtime runtime;
  runtime.Scenes().CreateScene("test");
  ParticleEmitter* e = GameObject::Create("fx")->AddComponent<ParticleEmitter>();  // plays when enabled
  EXPECT_TRUE(e->IsPlaying());
  // The default burst goes out on enabling, before any frame has run.
  EXPECT_EQ(e->ParticleCount(), 10);
  e->looping = false;
  e->duration = 0.5f;
  e->rateOverTime = 20;
  e->startLifetime = 1;
  // Emission adds 0.5 * 20 = 10 particles to the burst's 10. The tolerance of one allows for where
  // frame steps fall.
  runtime.RunGameSeconds(0.5);
  EXPECT_FALSE(e->IsPlaying());
  EXPECT_NEAR(e->ParticleCount(), 20, 1);  // the burst plus half a second of 20 per second
  // Now 1.01 s in: the burst is past its second, while those emitted at the steady rate run out
  // between 1 and 1.5 s.
  runtime.RunGameSeconds(0.51);
  EXPECT_NEAR(e->ParticleCount(), 10, 1) << "the burst has lived its second";
  runtime.RunGameSeconds(0.5);
  EXPECT_EQ(e->ParticleCount(), 0);
  EXPECT_FALSE(e->IsAlive());
  // Emit works on an emitter that has stopped playing, and Stop(true) then clears the list at
  // once, without a frame.
  e->Emit(3);
  EXPECT_EQ(e->ParticleCount(), 3);
  e->Stop(true);
  EXPECT_EQ(e->ParticleCount(), 0);
}

// Alpha of a shape's pixel at (x, y) in units of the square (0..1, y down).
float ShapeAlpha(const std::vector<uint8_t>& rgba, int n, float x, float y) {
  // The clamp keeps a coordinate of 1 on the last pixel. With n = 64, 0.5 maps to pixel 32 and
  // 0.02 to pixel 1.
  const int px = std::min(n - 1, int(x * float(n))), py = std::min(n - 1, int(y * float(n)));
  return float(rgba[size_t((py * n + px) * 4 + 3)]) / 255.0f;
}

TEST(SceneParticles, StarAndConfettiShapes) {
  constexpr int n = 64;
  // The soft dot has no pixels of its own here, so callers must be ready for an empty list.
  EXPECT_TRUE(ParticleShapePixels(ParticleTexture::SoftDot, n).empty());
  const std::vector<uint8_t> star = ParticleShapePixels(ParticleTexture::Star, n);
  ASSERT_EQ(star.size(), size_t(n * n * 4));
  EXPECT_EQ(ShapeAlpha(star, n, 0.5f, 0.5f), 1.0f) << "solid in the middle";
  EXPECT_EQ(ShapeAlpha(star, n, 0.5f, 0.1f), 1.0f) << "the upper point";
  EXPECT_EQ(ShapeAlpha(star, n, 0.5f, 0.9f), 0.0f) << "a notch under the middle, not a point";
  EXPECT_EQ(ShapeAlpha(star, n, 0.2f, 0.15f), 0.0f) << "between the upper point and the next";
  EXPECT_EQ(ShapeAlpha(star, n, 0.02f, 0.02f), 0.0f);
  int left = 0, right = 0;  // mirror-symmetric about the vertical
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n / 2; ++x) {
      // Each pixel is paired with its mirror, column 0 with 63 when n is 64, and the alpha sums
      // may differ by one percent.
      left += star[size_t((y * n + x) * 4 + 3)];
      right += star[size_t((y * n + (n - 1 - x)) * 4 + 3)];
    }
  EXPECT_NEAR(left, right, left / 100);
  const std::vector<uint8_t> strip = ParticleShapePixels(ParticleTexture::Confetti, n);
  EXPECT_EQ(ShapeAlpha(strip, n, 0.5f, 0.5f), 1.0f);
  EXPECT_EQ(ShapeAlpha(strip, n, 0.1f, 0.5f), 1.0f) << "wide";
  EXPECT_EQ(ShapeAlpha(strip, n, 0.5f, 0.1f), 0.0f) << "and low";
}

TEST(SceneParticles, SpinAndColoursFromTheList) {
  Runtime runtime;
  runtime.Scenes().CreateScene("test");
  GameObject* go = GameObject::Create("fx");
  // Configured while inactive, because an active emitter plays as soon as it is added and would
  // send out its default burst.
  go->SetActive(false);
  ParticleEmitter* e = go->AddComponent<ParticleEmitter>();
  e->playOnAwake = false;
  e->maxParticles = 40;
  e->startLifetime = 5;
  e->startSpeed = 0;
  // Starting at exactly 0 makes the later rotation depend on spin alone.
  e->startRotationRange = 0;
  e->startSpin = 360;
  e->startColors = {Color::Red(), Color::Green(), Color::Blue()};
  go->SetActive(true);
  e->Emit(40);
  ASSERT_EQ(e->ParticleCount(), 40);
  // Kept to compare with the list's storage after it has been emptied and refilled.
  const ParticleEmitter::Particle* before = e->Particles().data();
  int reds = 0, greens = 0, blues = 0;
  for (const ParticleEmitter::Particle& p : e->Particles()) {
    EXPECT_EQ(p.rotation, 0.0f);
    EXPECT_LE(std::fabs(p.spin), 360.0f);
    // Exact matches only, so a total of 40 proves that no particle got a blend of two list
    // colours.
    reds += p.color == Color::Red();
    greens += p.color == Color::Green();
    blues += p.color == Color::Blue();
  }
  EXPECT_EQ(reds + greens + blues, 40);
  EXPECT_GT(reds, 0);
  EXPECT_GT(greens, 0);
  EXPECT_GT(blues, 0);
  // Stepped by hand, without a frame: a spin of 360 gives 180 degrees after half a second. The
  // lifetime of 5 keeps all 40 alive.
  e->Simulate(0.5f);
  for (const ParticleEmitter::Particle& p : e->Particles()) EXPECT_NEAR(p.rotation, p.spin * 0.5f, 1e-3f);
  // Cleared and emitted again, the list keeps its room: no allocation once warmed up.
  e->Stop(true);
  e->Emit(40);
  EXPECT_EQ(e->Particles().data(), before);
}

}  // namespace
}  // namespace duvetta::test

// Window runs skip drawing a still scene: the render system draws a frame only when the
// scene frame, a face or the overlays changed, or a redraw was asked for.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/render/components.h"
#include "render_fixture.h"

namespace duvetta::test {
namespace {

// Counts drawn frames through an overlay callback while a scene is left alone or changed in one
// way at a time. Each step makes its change and runs three frames: one must be drawn for a change
// and none for a still scene. At the end skipping is switched off and every frame is drawn again.
class StillFrames : public RenderFixture {};

TEST_F(StillFrames, AStillSceneIsDrawnOnceAndEveryChangeIsDrawn) {
  Runtime runtime;
  runtime.Scenes().CreateScene("test");
  Input::SetScreenSize({float(kWidth), float(kHeight)});
  GameObject* cam = GameObject::Create("cam");
  cam->SetTag("MainCamera");
  cam->GetTransform().SetPosition({0, 0, -4});
  cam->AddComponent<Camera>();
  GameObject* box = GameObject::Create("box");
  box->AddComponent<MeshRenderer>();

  RenderSystem& system = RenderSystem::Get();
  int drawn = 0;
  bool overlayChanged = false;
  system.AddOverlay([&](Renderer&) { ++drawn; });
  system.SetPresent(false);
  // The exchange reports the overlay change once and clears the flag; left set, it would cause a
  // draw in all three frames.
  system.SetSkipStillFrames([&] { return std::exchange(overlayChanged, false); });
  system.Attach(renderer_.get());
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"a still frame", [] {}},
      {"an object moves",
       [&] {
         box->GetTransform().SetPosition({0.1f, 0, 0});
       }},
      {"a colour changes", [&] { box->GetComponent<MeshRenderer>()->baseColor = Color::Red(); }},
      {"the camera turns", [&] { cam->GetTransform().SetRotation(Quaternion::Euler(0, 5, 0)); }},
      {"an overlay changes", [&] { overlayChanged = true; }},
      {"a redraw is asked for", [&] { system.RedrawNext(); }},
      {"an object goes", [&] { box->SetActive(false); }},
  };
  runtime.RunFrames(3);
  EXPECT_EQ(drawn, 1) << "the first frame only";
  for (const auto& [what, change] : steps) {
    SCOPED_TRACE(what);
    const int before = drawn;
    change();
    // Three frames rather than one, so that a change which kept causing redraws would be caught.
    runtime.RunFrames(3);
    EXPECT_EQ(drawn, before + (std::string(what) == "a still frame" ? 0 : 1));
  }
  // An empty function turns skipping off and also replaces the callback that refers to a local of
  // this test.
  system.SetSkipStillFrames({});
  const int before = drawn;
  runtime.RunFrames(2);
  EXPECT_EQ(drawn, before + 2) << "without the skip every frame is drawn";
  system.Detach();
}

}  // namespace
}  // namespace duvetta::test

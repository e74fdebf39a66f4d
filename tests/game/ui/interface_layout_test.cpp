// The interface template on phone and desktop screens: every window keeps its
// controls and words on the screen, and no two controls overlap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/game.h"
#include "game/ui/buttons.h"
#include "game/ui/ui_manager.h"

namespace duvetta {
namespace {

// A pixel of slack on each edge absorbs rounding in the layout: on a 720 wide screen a rect from
// -0.5 to 720.5 still counts as inside, one ending at 721.5 does not.
bool Inside(const Rect& r, Vector2 screen) {
  const float slack = 1;
  return r.x >= -slack && r.y >= -slack && r.x + r.width <= screen.x + slack && r.y + r.height <= screen.y + slack;
}
// The shared area must be over one pixel both wide and high, so controls that only touch along an
// edge do not count as overlapping.
bool Overlap(const Rect& a, const Rect& b) {
  const Rect o = Rect::Intersect(a, b);
  return o.width > 1 && o.height > 1;
}

TEST(InterfaceLayout, EveryWindowFitsPortraitPhonesAndALandscapeWindow) {
  const Vector2 screens[] = {{720, 1280}, {1080, 1920}, {1080, 2340}, {1080, 2520}, {1920, 1080}, {1280, 720}};
  for (Vector2 screen : screens) {
    // The runtime lives for one pass of the loop, so each screen size gets its own instance of the
    // interface.
    Runtime rt;
    ASSERT_TRUE(InstallGame(rt));
    rt.Scenes().CreateScene("layout");
    Input::SetScreenSize(screen);
    CaptureLog log;
    GameObject* source = rt.Get<AssetDatabase>().LoadTemplate("ui/Interface");
    ASSERT_NE(source, nullptr);
    GameObject* root = Instantiate(*source);
    ASSERT_NE(root, nullptr);
    UIManager* ui = root->GetComponent<UIManager>();
    ASSERT_NE(ui, nullptr);
    // The count is pinned because the loop below visits registered windows only: one that dropped
    // out of the map would otherwise go unchecked.
    EXPECT_EQ(ui->allWindows.size(), 7u);
    for (const auto& [type, handle] : ui->allWindows) {
      ui->ShowWindow(eWindowType(type));
      UIWindow* window = handle.Get();
      // Children the window keeps hidden at first are switched on too, before the frame that lays
      // them out, so they are measured with the rest.
      for (Transform* child : window->GetTransform().Children()) child->GetGameObject().SetActive(true);
      rt.RunFrames(1);
      UiSystem::Get().Build();  // the text sizes are those of the draw list (headless frames lay out only)
      std::vector<RectTransform*> rects;
      window->GetComponentsInChildren(rects);
      std::vector<std::pair<std::string, Rect>> controls;
      for (RectTransform* r : rects) {
        GameObject& go = r->GetGameObject();
        const bool control = go.GetComponent<Selectable>() || go.GetComponent<PlayButton>();
        const bool word = go.GetComponent<Text>() != nullptr;
        if (!control && !word) continue;
        const std::string where = WindowTypeName(eWindowType(type)) + "/" + go.Name() + " on " +
                                  std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        EXPECT_TRUE(Inside(r->ScreenRect(), screen)) << where;
        if (control) {
          // Each control is compared with those found before it in the same window, which covers
          // every pair once. Plain words are not compared.
          for (const auto& [other, rect] : controls) EXPECT_FALSE(Overlap(rect, r->ScreenRect())) << where << " and " << other;
          controls.emplace_back(go.Name(), r->ScreenRect());
        }
        if (word && !go.GetComponent<Text>()->text.empty()) {
          const Text& text = *go.GetComponent<Text>();
          // Font size times canvas scale gives pixels on the screen: a size of 22 at scale 0.5 is
          // 11 and just passes, 20 gives 10 and fails.
          EXPECT_GE(float(text.UsedFontSize()) * r->RootCanvas()->ScaleFactor(), 11.0f) << where << " is too small to read";
        }
      }
    }
    EXPECT_EQ(log.Count(LogLevel::Error, "ui/"), 0) << "on " << screen.x << "x" << screen.y;
  }
}

}  // namespace
}  // namespace duvetta

// The interface template on phone and desktop screens: every window keeps its
// controls and words on the screen, no two controls overlap, and the windows
// of the level leave the sleepers on the bed in sight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/components.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/characters/character.h"
#include "game/game.h"
#include "game/ui/buttons.h"
#include "game/ui/landscape_layout.h"
#include "game/ui/level_hud.h"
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
    EXPECT_EQ(ui->allWindows.size(), 7u);
    for (const auto& [type, handle] : ui->allWindows) {
      ui->ShowWindow(eWindowType(type));
      UIWindow* window = handle.Get();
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
          for (const auto& [other, rect] : controls)
            EXPECT_FALSE(Overlap(rect, r->ScreenRect())) << where << " and " << other;
          controls.emplace_back(go.Name(), r->ScreenRect());
        }
        if (word && !go.GetComponent<Text>()->text.empty()) {
          const Text& text = *go.GetComponent<Text>();
          // Pieces that a wide screen shrinks carry their scale on the transform.
          EXPECT_GE(float(text.UsedFontSize()) * r->RootCanvas()->ScaleFactor() * go.GetTransform().WorldScale().y, 11.0f)
              << where << " is too small to read";
        }
      }
    }
    EXPECT_EQ(log.Count(LogLevel::Error, "ui/"), 0) << "on " << screen.x << "x" << screen.y;
  }
}

// A piece turned with the screen: its landscape place while the screen is wide, fitted to its
// share of the width, and its authored place back when the screen turns upright again.
TEST(InterfaceLayout, APieceTakesItsLandscapePlaceWhileTheScreenIsWide) {
  Runtime rt;
  rt.Scenes().CreateScene("turn");
  Input::SetScreenSize({540, 960});
  GameObject* root = GameObject::Create("Canvas");
  root->AddComponent<RectTransform>()->Stretch();
  root->AddComponent<Canvas>();
  root->AddComponent<CanvasScaler>()->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
  GameObject* piece = GameObject::Create("Piece", &root->GetTransform());
  piece->SetActive(false);
  RectTransform* rect = piece->AddComponent<RectTransform>();
  rect->SetAnchors({0.5f, 0}, {0.5f, 0});
  rect->anchoredPosition = {0, 450};
  rect->sizeDelta = {1000, 200};
  LandscapeLayout* layout = piece->AddComponent<LandscapeLayout>();
  layout->anchor = {0.9f, 0};
  layout->position = {0, 300};
  layout->maxWidthShare = 0.2f;
  piece->SetActive(true);
  rt.RunFrames(1);
  EXPECT_EQ(rect->anchorMin, (Vector2{0.5f, 0}));
  EXPECT_EQ(rect->anchoredPosition, (Vector2{0, 450}));

  Input::SetScreenSize({1280, 720});  // 3413 canvas units wide: a fifth is 683 of the 1000
  rt.RunFrames(1);
  EXPECT_EQ(rect->anchorMin, (Vector2{0.9f, 0}));
  EXPECT_EQ(rect->anchorMax, (Vector2{0.9f, 0}));
  EXPECT_EQ(rect->anchoredPosition, (Vector2{0, 300}));
  EXPECT_NEAR(piece->GetTransform().LocalScale().x, 0.2f * 1280 / 0.375f / 1000, 1e-3f);

  Input::SetScreenSize({720, 1280});
  rt.RunFrames(1);
  EXPECT_EQ(rect->anchorMax, (Vector2{0.5f, 0}));
  EXPECT_EQ(rect->anchoredPosition, (Vector2{0, 450}));
  EXPECT_EQ(piece->GetTransform().LocalScale(), (Vector3{1, 1, 1}));
}

// In a level of two and one of three sleepers, no piece of the start and game windows (and on
// landscape screens, of the win and lost windows too) lies over a bone of a character: on a
// wide screen the bed fills the middle, so those pieces stand in columns beside it. The
// tutorial hint is left out: its hand points at the limbs on purpose.
TEST(InterfaceLayout, TheWindowsOfALevelLeaveTheSleepersInSight) {
  struct Case {
    Vector2 screen;
    std::vector<eWindowType> windows;
  };
  const std::vector<eWindowType> all = {eWindowType::Menu, eWindowType::Game, eWindowType::Win, eWindowType::Lost};
  const Case cases[] = {{{540, 960}, {eWindowType::Menu, eWindowType::Game}},
                        {{1080, 1920}, {eWindowType::Menu, eWindowType::Game}},
                        {{1280, 720}, all},
                        {{1920, 1080}, all}};
  for (const char* level : {"Level_01", "Level_02"})
    for (const Case& c : cases) {
      const std::string on =
          std::string(level) + " on " + std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y));
      Runtime rt;
      ASSERT_TRUE(InstallGame(rt, DUVETTA_CONTENT_DIR));
      ASSERT_TRUE(PlayOnlyLevelConfig(level));
      Input::SetScreenSize(c.screen);
      rt.Scenes().LoadSceneNow(0);
      rt.RunFrames(30, 0.02);
      UIManager* ui = FindObjectOfType<UIManager>();
      const Camera* camera = Camera::Main();
      ASSERT_TRUE(ui && camera) << on;
      // Where the bones are on the screen, a little more than the width of a limb around each.
      std::vector<Vector2> bones;
      for (Character* character : FindObjectsOfType<Character>()) {
        std::vector<Collider*> colliders;
        character->GetComponentsInChildren(colliders);
        for (Collider* collider : colliders) {
          const Vector3 p = camera->WorldToScreenPoint(collider->Bounds().Center());
          if (p.z > 0) bones.push_back({p.x, p.y});
        }
      }
      ASSERT_GE(bones.size(), 20u) << on;
      const float margin = 0.02f * c.screen.y;
      for (eWindowType type : c.windows) {
        ui->ShowWindow(type);
        rt.RunFrames(1, 0.02);
        UiSystem::Get().Build();
        UIWindow* window = ui->allWindows[int(type)].Get();
        ASSERT_NE(window, nullptr) << on;
        std::vector<Graphic*> pieces;
        window->GetComponentsInChildren(pieces);
        for (Graphic* piece : pieces) {
          GameObject& go = piece->GetGameObject();
          RectTransform* rect = go.GetComponent<RectTransform>();
          if (!go.ActiveInHierarchy() || !rect || go.GetComponentInParent<TutorController>()) continue;
          const Rect r = rect->ScreenRect();
          if (r.width * r.height > 0.5f * c.screen.x * c.screen.y) continue;  // the dimmed backdrop
          for (Vector2 bone : bones)
            if (bone.x > r.x - margin && bone.x < r.x + r.width + margin && bone.y > r.y - margin &&
                bone.y < r.y + r.height + margin) {
              ADD_FAILURE() << WindowTypeName(type) << "/" << go.Name() << " lies over a sleeper, " << on;
              break;
            }
        }
      }
    }
}

}  // namespace
}  // namespace duvetta

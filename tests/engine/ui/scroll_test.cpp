// The grid layout and the scroll view over it.
#include <vector>

#include "tests/engine/ui/ui_fixture.h"

namespace duvetta {
namespace {

Rect ScreenRectOf(GameObject* go) { return go->GetComponent<RectTransform>()->ScreenRect(); }

TEST_F(UiFixture, GridPlacesActiveChildrenInRowsAndTakesChildrenAddedLater) {
  GameObject* panel = Element("Grid", canvasGo, {0, 0}, {600, 800});
  auto* grid = panel->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 80};
  grid->spacing = {10, 20};
  grid->padding = {0, 0, 0, 40};  // 40 at the top
  std::vector<GameObject*> items;
  for (int i = 0; i < 7; ++i) items.push_back(Element("Item", panel, {999, 999}, {5, 5}));
  items[2]->SetActive(false);  // switched off: takes no cell

  // Five columns fit 600 units ((600 + 10) / 110); the panel's upper left is canvas (-300, 400).
  struct Case {
    TextAnchor alignment;
    int columns;
    float left;  // canvas x of the first cell's left side
  };
  for (const Case& c : {Case{TextAnchor::UpperLeft, 0, -300}, Case{TextAnchor::UpperCenter, 0, -270},
                        Case{TextAnchor::UpperRight, 2, 90}}) {
    SCOPED_TRACE(int(c.alignment));
    grid->childAlignment = c.alignment;
    grid->columns = c.columns;
    UiSystem::Get().Layout();
    const int cols = c.columns > 0 ? c.columns : 5;
    int cell = 0;
    for (GameObject* item : items) {
      if (!item->ActiveSelf()) continue;
      const Rect r = ScreenRectOf(item);
      const Vector2 expected = Screen({c.left + float(cell % cols) * 110, 400 - 40 - 80 - float(cell / cols) * 100});
      EXPECT_NEAR(r.x, expected.x, 1e-3f) << "cell " << cell;
      EXPECT_NEAR(r.y, expected.y, 1e-3f) << "cell " << cell;
      EXPECT_NEAR(r.width, 50, 1e-3f);  // 100 canvas units at scale 0.5
      ++cell;
    }
  }

  // Fitting its height: six cells in two columns are three rows (plus the padding).
  grid->fitHeight = true;
  UiSystem::Get().Layout();
  EXPECT_FLOAT_EQ(panel->GetComponent<RectTransform>()->LocalRect().height, 40 + 3 * 80 + 2 * 20);
  // A child added at run time takes the next cell; the row count grows.
  GameObject* late = Instantiate(*items[0], &panel->GetTransform());
  UiSystem::Get().Layout();
  EXPECT_FLOAT_EQ(panel->GetComponent<RectTransform>()->LocalRect().height, 40 + 4 * 80 + 3 * 20);
  const float top = (40 + 4 * 80 + 3 * 20) / 2.0f;  // the panel keeps its centre
  EXPECT_NEAR(ScreenRectOf(late).y, Screen({0, top - 40 - 80 - 3 * 100}).y, 1e-3f);
}

// A 400 x 400 scroll view at the canvas centre over a grid of 40 buttons in four columns
// (ten rows of 100: 1000 units high), with a vertical scrollbar beside it.
struct ScrollView : UiFixture {
  GameObject* view = nullptr;
  GameObject* contentGo = nullptr;
  ScrollRect* scroll = nullptr;
  Scrollbar* bar = nullptr;
  std::vector<int> clicks;

  ScrollView() {
    view = Element("Scroll View", canvasGo, {0, 0}, {400, 400});
    view->AddComponent<Mask>();
    scroll = view->AddComponent<ScrollRect>();
    contentGo = GameObject::Create("Content", &view->GetTransform());
    auto* content = contentGo->AddComponent<RectTransform>();
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 0};
    auto* grid = contentGo->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 100};
    grid->columns = 4;
    grid->fitHeight = true;
    for (int i = 0; i < 40; ++i) {
      GameObject* item = Element("Item", contentGo, {}, {});
      item->AddComponent<Button>()->onClick.AddListener([this, i] { clicks.push_back(i); });
    }
    GameObject* barGo = Element("Scrollbar", canvasGo, {250, 0}, {40, 400});
    bar = barGo->AddComponent<Scrollbar>();
    scroll->content = content;
    scroll->verticalScrollbar = bar;
    Frame();
  }
  // Drags from a canvas point upwards by the canvas distance, in four moves, and releases.
  void DragUp(Vector2 from, float distance) {
    Input::PointerDown(-1, Screen(from));
    Frame();
    Input::PointerMove(-1, Screen(from + Vector2{0, 20}));  // past the drag threshold: the drag begins here
    Frame();
    for (int i = 1; i <= 4; ++i) {
      Input::PointerMove(-1, Screen(from + Vector2{0, 20 + distance * float(i) / 4}));
      Frame();
    }
    Input::PointerUp(-1, Screen(from + Vector2{0, 20 + distance}));
    Frame();
  }
};

TEST_F(ScrollView, DraggingScrollsTheContentWithinItsEndsAndMovesTheScrollbar) {
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition().y, 1) << "starts at the top";
  EXPECT_FLOAT_EQ(bar->size, 0.4f);
  EXPECT_FLOAT_EQ(bar->Value(), 1);

  scroll->inertia = false;
  DragUp({0, -100}, 200);
  EXPECT_NEAR(scroll->NormalizedPosition().y, 1 - 200.0f / 600, 1e-4f);
  EXPECT_NEAR(bar->Value(), 1 - 200.0f / 600, 1e-4f);
  EXPECT_TRUE(clicks.empty()) << "a drag that starts on a button does not click it";
  // Past the end: the content stops with its bottom on the view's bottom.
  DragUp({0, -100}, 900);
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition().y, 0);
  UiSystem::Get().Layout();
  EXPECT_NEAR(ScreenRectOf(contentGo).y, ScreenRectOf(view).y, 1e-3f);

  // Dragging the scrollbar scrolls the content; a tap on a button still clicks it.
  bar->SetValue(1);
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition().y, 1);
  Tap(Screen({-150, 150}), Screen({-150, 150}));  // the upper left cell: button 0
  EXPECT_EQ(clicks, (std::vector<int>{0}));
}

TEST_F(ScrollView, TheContentCoastsAfterAFlickAndIsClippedByTheMask) {
  DragUp({0, -100}, 120);
  const float released = scroll->NormalizedPosition().y;
  ASSERT_GT(scroll->Velocity().y, 0);
  Frame();
  EXPECT_LT(scroll->NormalizedPosition().y, released) << "still moving after the release";
  for (int i = 0; i < 300 && scroll->Velocity().y != 0; ++i) Frame();
  EXPECT_EQ(scroll->Velocity().y, 0) << "comes to rest";
  const float rest = scroll->NormalizedPosition().y;
  EXPECT_GE(rest, 0);
  Frame();
  EXPECT_EQ(scroll->NormalizedPosition().y, rest);

  // Only what lies inside the view is drawn, cut at its edges.
  const Rect clip = ScreenRectOf(view);
  const UiDrawList& list = Draw();
  int items = 0;
  for (const UiQuad& q : list.quads)
    for (const Vector3& c : q.corners) {
      if (q.size.x != 100) continue;  // the view's and the scrollbar's own images
      ++items;
      EXPECT_TRUE(clip.Contains({c.x, c.y})) << c.x << ", " << c.y;
    }
  EXPECT_GT(items, 0);
}

}  // namespace
}  // namespace duvetta

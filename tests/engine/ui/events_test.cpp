/*
 * Drives touches through the event system and checks what they do to buttons: clicks, hover,
 * selection and tint. The tests build small element trees under the fixture's canvas, give
 * positions in canvas units that Screen turns into pixels, and run frames before reading hover,
 * selection or tint. Which element a touch finds depends on the tree: later siblings and children
 * lie on top, and a press climbs from the element hit to an ancestor with a handler.
 */
#include "tests/engine/ui/ui_fixture.h"

namespace duvetta {
namespace {

struct ClickCase {
  const char* name;
  // The button spans 300 x 200 about the centre, so it reaches 150 sideways and 100 up or down:
  // {20, -30} is inside it and {400, 0} is not.
  Vector2 down, up;  // canvas units from the centre
  bool interactable;
  bool covered;  // a later sibling lies over the button
  int clicks;
};

TEST_F(UiFixture, ClickNeedsPressAndReleaseOnAnInteractableButtonThatIsOnTop) {
  const ClickCase cases[] = {
      {"inside", {10, 10}, {20, -30}, true, false, 1},
      {"outside", {400, 400}, {400, 400}, true, false, 0},
      {"released outside", {0, 0}, {400, 0}, true, false, 0},
      {"pressed outside, released inside", {400, 0}, {0, 0}, true, false, 0},
      {"not interactable", {0, 0}, {0, 0}, false, false, 0},
      {"covered by a sibling", {0, 0}, {0, 0}, true, true, 0},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = Element("Button", canvasGo, {0, 0}, {300, 200});
    auto* button = go->AddComponent<Button>();
    button->interactable = c.interactable;
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    GameObject* cover = c.covered ? Element("Cover", canvasGo, {0, 0}, {400, 400}) : nullptr;
    Tap(Screen(c.down), Screen(c.up));
    EXPECT_EQ(clicks, c.clicks);
    // The listener holds this pass's clicks by reference, so the button has to go before the next
    // pass taps the same spot.
    Destroy(go);
    if (cover) Destroy(cover);
    Frame();
  }
}

TEST_F(UiFixture, ClickReachesTheHandlerOnAnAncestorAndRaycastIgnoresNonTargets) {
  GameObject* go = Element("Button", canvasGo, {0, 0}, {300, 200});
  int clicks = 0;
  go->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  // The label is the topmost raycast target but has no click handler, so the ray reports the label
  // while the click goes up to its parent.
  GameObject* label = Element("Label", go, {0, 0}, {100, 50});
  // A non-target drawn on top does not block the press.
  Element("Glow", canvasGo, {0, 0}, {500, 500})->GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(EventSystem::RaycastAt(Screen({0, 0})), label);
  Tap(Screen({0, 0}), Screen({0, 0}));
  EXPECT_EQ(clicks, 1);
}

struct HoverLog : Component, IPointerEnterHandler, IPointerExitHandler {
  int enters = 0, exits = 0;
  void OnPointerEnter(PointerEventData&) override { ++enters; }
  void OnPointerExit(PointerEventData&) override { ++exits; }
};

TEST_F(UiFixture, PointerOverAndSelectedElementFollowTheTouch) {
  GameObject* panel = Element("Panel", canvasGo, {0, 0}, {600, 600});
  auto* log = panel->AddComponent<HoverLog>();
  GameObject* go = Element("Button", panel, {0, 0}, {200, 200});
  go->AddComponent<Button>();
  Frame();
  EXPECT_FALSE(EventSystem::IsPointerOverElement());

  Input::PointerDown(-1, Screen({0, 0}));
  Frame();
  EXPECT_EQ(EventSystem::PointerOverElement(), go);
  EXPECT_EQ(EventSystem::SelectedElement(), go);
  EXPECT_EQ(go->GetComponent<Button>()->CurrentState(), Selectable::State::Pressed);
  // Sliding onto the panel keeps the panel hovered: no exit from it, one enter in all.
  Input::PointerMove(-1, Screen({250, 0}));
  // The button ends 100 units from the centre and the panel 300, so x 250 is on the panel alone.
  Frame();
  EXPECT_EQ(EventSystem::PointerOverElement(), panel);
  EXPECT_EQ(log->enters, 1);
  EXPECT_EQ(log->exits, 0);
  Input::PointerUp(-1, Screen({250, 0}));
  Frame();
  Frame();
  EXPECT_FALSE(EventSystem::IsPointerOverElement());
  EXPECT_EQ(log->exits, 1);
  EXPECT_EQ(EventSystem::SelectedElement(), go);  // selection outlives the touch

  Tap(Screen({0, 800}), Screen({0, 800}));  // empty space
  EXPECT_EQ(EventSystem::SelectedElement(), nullptr);
}

TEST_F(UiFixture, ButtonTintFadesToTheStateColourTimesTheMultiplier) {
  GameObject* go = Element("Button", canvasGo, {0, 0}, {200, 200});
  auto* button = go->AddComponent<Button>();
  button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  button->colors.colorMultiplier = 2;
  button->colors.fadeDuration = 0.1f;
  Frame();
  // White times 2, alpha included. Pressed is 0.5 x 2 = 1, so the fade below runs from 2 down to
  // 1.
  EXPECT_EQ(go->GetComponent<Image>()->Tint(), (Color{2, 2, 2, 2}));
  Input::PointerDown(-1, Screen({0, 0}));
  Frame();
  Frame();
  Color mid = go->GetComponent<Image>()->Tint();
  EXPECT_GT(mid.r, 1.0f);
  EXPECT_LT(mid.r, 2.0f);
  rt.RunGameSeconds(0.2);
  EXPECT_NEAR(go->GetComponent<Image>()->Tint().r, 1.0f, 1e-5f);
  button->interactable = false;
  // Snapping skips the fade, so the disabled tint can be read without running a frame.
  button->SnapTransition();
  EXPECT_NEAR(go->GetComponent<Image>()->Tint().a, 1.0f, 1e-5f);  // disabled alpha 0.5 x 2
}

}  // namespace
}  // namespace duvetta

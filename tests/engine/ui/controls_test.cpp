/*
 * Drives toggle, dropdown, scrollbar and joystick with simulated pointers and direct calls, and
 * checks their values, their events and the parts they move. Positions are given in canvas units
 * and turned into screen points by Screen. A pointer change that is queued by hand takes effect in
 * the next Frame, so presses, moves and releases are each followed by one. Listeners collect the
 * notified values, which shows silent and repeated changes as missing entries.
 */
#include "tests/engine/ui/ui_fixture.h"

namespace duvetta {
namespace {

TEST_F(UiFixture, ToggleNotifiesOnlyWhenChangedAndNotWhenSetWithoutNotify) {
  GameObject* go = Element("Toggle", canvasGo, {0, 0}, {200, 200});
  auto* toggle = go->AddComponent<Toggle>();
  GameObject* check = Element("Check", go, {0, 0}, {50, 50});
  toggle->graphic = check->GetComponent<Image>();
  std::vector<bool> seen;
  toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });

  // Starts the test from off without an event; the check mark must follow even a silent change.
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_FALSE(check->GetComponent<Image>()->Enabled());
  toggle->SetIsOn(false);  // no change
  EXPECT_TRUE(seen.empty());
  // Inside the 200-unit toggle but outside the 50-unit check mark, so the tap lands on the toggle
  // itself.
  Tap(Screen({60, 60}), Screen({60, 60}));
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_TRUE(check->GetComponent<Image>()->Enabled());
  toggle->SetIsOn(false);
  // One entry from the tap and one from SetIsOn(false); the two calls at the start left none.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  toggle->interactable = false;
  Tap(Screen({60, 60}), Screen({60, 60}));
  EXPECT_FALSE(toggle->IsOn());
}

TEST_F(UiFixture, DropdownValueChangesNotifyOnceAndTheOpenListPicksAnOption) {
  GameObject* go = Element("Dropdown", canvasGo, {0, 300}, {400, 100});
  auto* dropdown = go->AddComponent<Dropdown>();
  GameObject* caption = GameObject::Create("Caption", &go->GetTransform());
  caption->AddComponent<RectTransform>()->Stretch();
  dropdown->captionText = caption->AddComponent<Text>();
  dropdown->itemHeight = 100;
  std::vector<int> seen;
  dropdown->onValueChanged.AddListener([&](int v) { seen.push_back(v); });

  dropdown->ClearOptions();
  dropdown->AddOptions({"Bedroom", "Garden", "Roof"});
  EXPECT_EQ(dropdown->captionText->text, "Bedroom");
  dropdown->SetValueWithoutNotify(1);
  EXPECT_EQ(dropdown->captionText->text, "Garden");
  // Already the value since the silent change, so no event comes of it.
  dropdown->SetValue(1);
  dropdown->SetValue(9);  // clamped to the last option
  EXPECT_EQ(dropdown->Value(), 2);
  // Setting 9 reports 2, the clamped index, not the number that was asked for.
  EXPECT_EQ(seen, (std::vector<int>{2}));

  Tap(Screen({0, 300}), Screen({0, 300}));
  ASSERT_TRUE(dropdown->IsExpanded());
  // Rows hang below the control, 100 units each: the first row's centre is 100 below its centre.
  Tap(Screen({0, 300 - 50 - 50}), Screen({0, 200}));
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->Value(), 0);
  EXPECT_EQ(dropdown->captionText->text, "Bedroom");
  EXPECT_EQ(seen, (std::vector<int>{2, 0}));
}

TEST_F(UiFixture, ScrollbarValueFollowsTheDragAndPlacesItsHandle) {
  GameObject* go = Element("Scrollbar", canvasGo, {0, 0}, {100, 1000});
  auto* bar = go->AddComponent<Scrollbar>();
  // The handle takes 0.2 of the 1000-unit bar, 200 units, which leaves 800 to travel.
  bar->size = 0.2f;
  GameObject* handle = Element("Handle", go, {0, 0}, {0, 0});
  bar->handleRect = handle->GetComponent<RectTransform>();
  // Outside the bar's range from 0 to 1, so a listener that never ran would show.
  float last = -1;
  bar->onValueChanged.AddListener([&](float v) { last = v; });
  // Travel is 800 units; the handle centre runs from -400 to 400.
  Input::PointerDown(-1, Screen({0, 0}));
  Frame();
  EXPECT_NEAR(bar->Value(), 0.5f, 1e-4f);
  // 600 lies past the end of the travel, so the value stops at 1.
  Input::PointerMove(-1, Screen({0, 600}));
  Frame();
  EXPECT_FLOAT_EQ(bar->Value(), 1.0f);
  EXPECT_FLOAT_EQ(last, 1.0f);
  EXPECT_EQ(EventSystem::SelectedElement(), go);
  Input::PointerUp(-1, Screen({0, 600}));
  Frame();
  // The anchors follow value * (1 - size): at value 1 the handle spans 0.8 to 1.
  EXPECT_FLOAT_EQ(handle->GetComponent<RectTransform>()->anchorMin.y, 0.8f);
  EXPECT_FLOAT_EQ(handle->GetComponent<RectTransform>()->anchorMax.y, 1.0f);
  bar->SetValueWithoutNotify(-3);
  EXPECT_EQ(bar->Value(), 0.0f);
}

struct StickCase {
  const char* name;
  // Both are positions, not offsets: the direction is taken from the stick's centre, not from the
  // press. Pressed at (10, 10) and moved to (-60, 80), it gives (-0.6, 0.8).
  Vector2 press, drag;  // canvas units from the stick's centre (radius 100)
  // Position divided by the radius and limited to length 1: (300, -400) is 500 long and gives
  // (0.6, -0.8). (10, 10) is about 0.14 of the radius, under the dead zone of 0.2, and gives zero.
  // Past the dead zone nothing is rescaled: 50 units stay 0.5.
  Vector2 expected;
};

TEST_F(UiFixture, JoystickGivesTheDragDirectionWithADeadZoneAndZeroOnRelease) {
  GameObject* go = Element("Stick", canvasGo, {0, -500}, {200, 200});
  auto* stick = go->AddComponent<Joystick>();
  stick->deadZone = 0.2f;
  GameObject* knob = Element("Knob", go, {0, 0}, {60, 60});
  stick->handle = knob->GetComponent<RectTransform>();
  const StickCase cases[] = {
      {"right", {0, 0}, {50, 0}, {0.5f, 0}},
      {"up and left", {10, 10}, {-60, 80}, {-0.6f, 0.8f}},
      {"beyond the rim is clamped", {0, 0}, {300, -400}, {0.6f, -0.8f}},
      {"inside the dead zone", {0, 0}, {10, 10}, {0, 0}},
      {"drag started outside", {0, 150}, {50, 0}, {0, 0}},
  };
  for (const StickCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The stick's centre is at (0, -500) on the canvas, so each point is shifted there first. The
    // row that presses 150 above it misses the 200-unit element, and its drag must give nothing.
    Input::PointerDown(-1, Screen(c.press + Vector2{0, -500}));
    Frame();
    Input::PointerMove(-1, Screen(c.drag + Vector2{0, -500}));
    Frame();
    EXPECT_NEAR(stick->Horizontal(), c.expected.x, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), c.expected.y, 1e-4f);
    Input::PointerUp(-1, Screen(c.drag + Vector2{0, -500}));
    Frame();
    // Release must clear both the direction and the knob's offset, or the next row would start
    // from this one's.
    EXPECT_EQ(stick->Direction(), (Vector2{0, 0}));
    EXPECT_EQ(knob->GetComponent<RectTransform>()->anchoredPosition, (Vector2{0, 0}));
    Frame();
  }
}

}  // namespace
}  // namespace duvetta

// The interface's confetti shower: pieces fall through the element's rectangle
// in the listed colours, never take a tap, and the shower ends on its own.
#include <algorithm>

#include "tests/engine/ui/ui_fixture.h"

namespace duvetta {
namespace {

TEST_F(UiFixture, ConfettiFallsThroughTheRectangleInItsColoursAndEnds) {
  // A button under the whole-screen shower still takes the tap.
  GameObject* buttonGo = Element("Button", canvasGo, {0, 0}, {400, 200});
  int clicks = 0;
  buttonGo->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  GameObject* go = GameObject::Create("Confetti", &canvasGo->GetTransform());
  auto* rect = go->AddComponent<RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->sizeDelta = {0, 0};
  go->SetActive(false);
  auto* confetti = go->AddComponent<UiConfetti>();
  confetti->count = 40;
  confetti->spawnTime = 0.5f;
  confetti->fallSpeed = 1000;  // canvas units a second: the 1920-unit screen in about two seconds
  const Color red{1, 0, 0, 1}, yellow{1, 1, 0, 1};
  confetti->colors = {red, yellow};
  go->SetActive(true);
  EXPECT_TRUE(confetti->IsPlaying());

  auto pieces = [&] {
    const UiDrawList& list = Draw();
    std::vector<UiQuad> found;
    for (const UiQuad& q : list.quads)
      if (std::max(q.size.x, q.size.y) < 100) found.push_back(q);  // the pieces, not the button's image
    return found;
  };
  auto meanHeight = [](const std::vector<UiQuad>& quads) {
    float y = 0;
    for (const UiQuad& q : quads) y += (q.corners[0].y + q.corners[2].y) * 0.5f;
    return quads.empty() ? 0.0f : y / float(quads.size());
  };
  for (int i = 0; i < 30; ++i) Frame();  // half a second: every piece has set off
  const std::vector<UiQuad> early = pieces();
  EXPECT_EQ(int(early.size()), confetti->VisibleCount());
  EXPECT_GT(early.size(), 30u);
  for (const UiQuad& q : early) {
    const Color c = q.colors[0];
    const bool isRed = c.r > 0.7f && c.g == 0, isYellow = c.r > 0.7f && c.g == c.r && c.b == 0;  // backs are darker
    EXPECT_TRUE(isRed || isYellow) << c.r << " " << c.g << " " << c.b;
  }
  Tap(Screen({0, 0}), Screen({0, 0}));
  EXPECT_EQ(clicks, 1) << "the confetti takes no pointer events";
  const std::vector<UiQuad> later = pieces();
  EXPECT_LT(meanHeight(later), meanHeight(early) - 20) << "the pieces fall";
  for (int i = 0; i < 180 && confetti->IsPlaying(); ++i) Frame();
  EXPECT_FALSE(confetti->IsPlaying()) << "every piece has left the screen after three seconds";
  EXPECT_TRUE(pieces().empty());
  // Played again it drops the same shower, on the room it already has.
  confetti->Play();
  for (int i = 0; i < 30; ++i) Frame();
  const std::vector<UiQuad> again = pieces();
  ASSERT_EQ(again.size(), early.size());
  for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].colors[0], early[i].colors[0]);
}

}  // namespace
}  // namespace duvetta

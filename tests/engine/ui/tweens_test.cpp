/*
 * Runs a fill tween through normal, stopped and resumed game time, then destroys its image
 * mid-tween.
 */
#include "engine/ui/ui_tweens.h"
#include "tests/engine/ui/ui_fixture.h"

namespace duvetta {
namespace {

TEST_F(UiFixture, FillTweenMovesTheFillOnGameTimeAndStopsWithItsImage) {
  GameObject* go = Element("bar", canvasGo, {0, 0}, {100, 10});
  auto* image = go->GetComponent<Image>();
  image->type = ImageType::Filled;
  image->SetFillAmount(0);
  TweenFill(*image, 2.0f, 1.0f).SetEase(Ease::Linear);  // clamped to 1
  rt.RunGameSeconds(0.5, 0.05);
  // Halfway through one second; an unclamped target of 2 would already read 1.0 here.
  EXPECT_NEAR(image->fillAmount, 0.5f, 1e-3);
  Time::SetTimeScale(0);
  rt.RunFrames(10, 0.05);
  EXPECT_NEAR(image->fillAmount, 0.5f, 1e-3);
  Time::SetTimeScale(1);
  rt.RunGameSeconds(1.0, 0.05);
  EXPECT_FLOAT_EQ(image->fillAmount, 1.0f);
  TweenFill(*image, 0.0f, 1.0f);
  Destroy(go);
  // One frame is far shorter than the one-second tween, so it cannot have simply finished.
  Frame();
  EXPECT_EQ(Tweens::Get().Count(), 0);
}

}  // namespace
}  // namespace duvetta

// The partners' outline highlight (colour easing, fade-out from failure or
// level end) and the player mark.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/components.h"
#include "game/camera/highlight.h"
#include "game/control/colors_config.h"
#include "game/framework/event_bus.h"

namespace duvetta {
namespace {

struct HighlightFixture : ::testing::Test {
  HighlightFixture() {
    colors.partnerHighlightColor = {1, 0, 0, 1};
    colors.highlightDisableDuration = 2;
    // The loader is shared by the whole program and serves this fixture's colours under one name;
    // for any other name it returns null.
    ConfigAssetLoader() = [this](const std::string& name) -> Asset* { return name == "ColorsConfig" ? &colors : nullptr; };
  }
  // The loader captured this fixture, so it is removed before the object it points to is gone.
  ~HighlightFixture() override { ConfigAssetLoader() = nullptr; }
  HighlightEffectController& Make() {
    GameObject* go = GameObject::Create("Partner");
    // The object stays inactive while it is put together, so the controller wakes up with its
    // effect already assigned.
    go->SetActive(false);
    effect = go->AddComponent<HighlightEffect>();
    effect->outlineColor = {0, 0, 1, 1};
    auto* controller = go->AddComponent<HighlightEffectController>();
    controller->_highlightEffect = effect;
    go->SetActive(true);
    return *controller;
  }
  // Fifty frames of 0.02 s make a second, rounded to whole frames: 1.6 s is 80 frames.
  void Frames(float seconds) { rt.RunFrames(int64_t(seconds * 50 + 0.5f), 0.02); }

  Runtime rt;
  // Declared after rt, which creates it: members are initialised in the order of their
  // declaration.
  Scene& scene = rt.Scenes().CreateScene("Level");
  ColorsConfig colors;
  HighlightEffect* effect = nullptr;
};

TEST_F(HighlightFixture, SharedValuesComeFromTheColourConfigurationOnce) {
  // Changed before the first controller exists, since that one copies the values for all later
  // ones.
  colors.highlightDisableDuration = 4;
  Make();
  EXPECT_TRUE(HighlightEffectController::isInited());
  EXPECT_FLOAT_EQ(HighlightEffectController::highlightDisableDuration(), 4);
  EXPECT_FLOAT_EQ(HighlightEffectController::smoothingTime(), 3);
  EXPECT_EQ(HighlightEffectController::partnerHighlightColor(), (Color{1, 0, 0, 1}));
  colors.highlightDisableDuration = 1;
  Make();  // copied once per run
  EXPECT_FLOAT_EQ(HighlightEffectController::highlightDisableDuration(), 4);
}

TEST_F(HighlightFixture, ColourEasesTowardsThePartnerColourAtTwiceTheFrameTime) {
  Make();
  rt.RunFrames(1, 0.02);
  // One frame of 0.02 s, doubled, moves the colour 0.04 of the way: red from 0 to 0.04, blue from
  // 1 to 0.96. After 200 more frames less than a thousandth of the way is left.
  EXPECT_NEAR(effect->outlineColor.r, 0.04f, 1e-5f);
  EXPECT_NEAR(effect->outlineColor.b, 0.96f, 1e-5f);
  Frames(4);
  EXPECT_NEAR(effect->outlineColor.r, 1, 0.01f);
  EXPECT_FLOAT_EQ(effect->outlineStrength, 1);  // no fading without failure or level end
  EXPECT_TRUE(effect->Enabled());
}

TEST_F(HighlightFixture, FadeRestartsAtTheLevelEndAndSwitchesOffAfterTheDuration) {
  HighlightEffectController& controller = Make();
  Frames(1);
  controller.DisableHighlighter();
  Frames(0.5f);
  float afterHalfSecond = effect->outlineStrength;
  EXPECT_LT(afterHalfSecond, 1);
  EXPECT_GT(afterHalfSecond, 0.5f);
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_DONE);  // fading starts over from here
  Frames(1.6f);  // 2.1 s after the failure, 1.6 s after the end
  // Counted from the failure, 2.1 s would be past the duration of 2 s and the effect would be off.
  // It is still on because the count began again.
  EXPECT_TRUE(effect->Enabled());
  EXPECT_LT(effect->outlineStrength, afterHalfSecond);
  EXPECT_GT(effect->outlineStrength, 0);
  // Now 2.1 s have passed since the level end, which is more than the duration.
  Frames(0.5f);
  EXPECT_FALSE(effect->Enabled());
}

TEST_F(HighlightFixture, ThePlayersControllerIsSwitchedOffAndLeavesItsOutline) {
  HighlightEffectController& controller = Make();
  controller.DisableThis();
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_FAIL);
  // Longer than the 2 s fade, so a controller still at work would have changed the colour and
  // switched the effect off by now.
  Frames(3);
  EXPECT_TRUE(effect->Enabled());
  EXPECT_EQ(effect->outlineColor, (Color{0, 0, 1, 1}));
}

TEST_F(HighlightFixture, PlayerMarkHidesTheMarkerAndThePlayersOutlineAtTheEnd) {
  auto* mark = GameObject::Create("Mark")->AddComponent<MarkPlayerController>();
  GameObject* canvas = GameObject::Create("MarkerCanvas");
  mark->markPlayerCanvas = &canvas->GetTransform();
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_DONE);  // no player outline given: the marker only
  EXPECT_FALSE(canvas->ActiveSelf());

  // Shown again, so that the second event has something to hide.
  canvas->SetActive(true);
  Make();
  mark->SetMarkOnPlayer(&GameObject::Create("Head")->GetTransform(), effect);
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_FAIL);
  EXPECT_FALSE(canvas->ActiveSelf());
  // No frame has run since the event: this outline goes at once, without the fade the partners
  // get.
  EXPECT_FALSE(effect->Enabled());
}

}  // namespace
}  // namespace duvetta

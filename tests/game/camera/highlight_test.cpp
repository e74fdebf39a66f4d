// The partners' outline highlight (colour easing, fade-out from failure or
// level end) and the player mark.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/animation.h"
#include "engine/render/components.h"
#include "game/camera/highlight.h"
#include "game/characters/character.h"
#include "game/characters/limbs.h"
#include "game/control/player_movement.h"
#include "game/data/colors_config.h"
#include "game/framework/event_bus.h"
#include "game/game.h"
#include "game/ui/level_hud.h"

namespace duvetta {
namespace {

// Runs the highlight in frames of 0.02 s and reads what the outline's colour, strength and enabled
// flag become as the controller is called or level events arrive. The fixture serves ColorsConfig
// through the asset loader before a controller exists, because the controller's shared values are
// copied from it once per run. Make() builds a partner whose outline starts blue while the
// configured colour is red. The last test loads whole levels instead and compares the marker
// canvas with the head of the spawned player.
struct HighlightFixture : ::testing::Test {
  HighlightFixture() {
    colors.partnerHighlightColor = {1, 0, 0, 1};
    colors.highlightDisableDuration = 2;
    ConfigAssetLoader() = [this](const std::string& name) -> Asset* {
      return name == "ColorsConfig" ? &colors : nullptr;
    };
  }
  // The loader lambda holds this fixture's address, so it is dropped here; a later load would
  // otherwise reach into a destroyed colors.
  ~HighlightFixture() override { ConfigAssetLoader() = nullptr; }
  HighlightEffectController& Make() {
    GameObject* go = GameObject::Create("Partner");
    // The object stays inactive until the effect is wired, so the controller first runs with
    // _highlightEffect set.
    go->SetActive(false);
    effect = go->AddComponent<HighlightEffect>();
    effect->outlineColor = {0, 0, 1, 1};
    auto* controller = go->AddComponent<HighlightEffectController>();
    controller->_highlightEffect = effect;
    go->SetActive(true);
    return *controller;
  }
  // Adding 0.5 rounds to the nearest whole frame where the cast would cut off: 1.6 s gives 80
  // frames even if the float product falls just short of 80.
  void Frames(float seconds) { rt.RunFrames(int64_t(seconds * 50 + 0.5f), 0.02); }

  // Declared first because scene is initialised from it, and members are built in the order of
  // declaration.
  Runtime rt;
  Scene& scene = rt.Scenes().CreateScene("Level");
  ColorsConfig colors;
  HighlightEffect* effect = nullptr;
};

TEST_F(HighlightFixture, SharedValuesComeFromTheColourConfigurationOnce) {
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
  // The step is 2 * 0.02 = 0.04 of the gap between the colours: red rises from 0 to 0.04 and blue
  // falls from 1 to 0.96.
  EXPECT_NEAR(effect->outlineColor.r, 0.04f, 1e-5f);
  EXPECT_NEAR(effect->outlineColor.b, 0.96f, 1e-5f);
  // If each frame closes 4% of what is left, 0.96 to the power of 201 leaves about 0.0003 of the
  // gap, well inside the 0.01 allowed.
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
  // A quarter of the 2 s fade has passed. Only a range is checked, so the shape of the fading
  // curve is left open.
  EXPECT_LT(afterHalfSecond, 1);
  EXPECT_GT(afterHalfSecond, 0.5f);
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_DONE);  // fading starts over from here
  Frames(1.6f);                                                   // 2.1 s after the failure, 1.6 s after the end
  // A fade still counted from DisableHighlighter() would have run out at 2 s, so an effect that is
  // enabled at 2.1 s shows the restart.
  EXPECT_TRUE(effect->Enabled());
  EXPECT_LT(effect->outlineStrength, afterHalfSecond);
  EXPECT_GT(effect->outlineStrength, 0);
  // This makes 2.1 s since the level end, just past the duration.
  Frames(0.5f);
  EXPECT_FALSE(effect->Enabled());
}

TEST_F(HighlightFixture, ThePlayersControllerIsSwitchedOffAndLeavesItsOutline) {
  HighlightEffectController& controller = Make();
  controller.DisableThis();
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_FAIL);
  // Longer than the 2 s fade: a controller that still listened would have switched the effect off
  // and pulled the blue towards red.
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

  // Shown again, because the first event hid it and the next check would otherwise pass without
  // the second event doing anything.
  canvas->SetActive(true);
  // Called to fill effect, which is handed to the mark below; the returned controller isn't
  // needed.
  Make();
  mark->SetMarkOnPlayer(&GameObject::Create("Head")->GetTransform(), effect);
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_FAIL);
  EXPECT_FALSE(canvas->ActiveSelf());
  // No frame has run since the event, so the outline goes off at once and not through the fade.
  EXPECT_FALSE(effect->Enabled());
}

// Every level scene marks the player: the marker follows the head of the character spawned
// as the player, also when the body moves.
TEST(PlayerMarkInScenes, TheMarkerFollowsThePlayersHead) {
  for (const char* level : {"Level_01", "Night_01", "KidsRoom_Clean_01", "Truck_01", "Raft_01"}) {
    SCOPED_TRACE(level);
    Runtime rt;
    // A failed ASSERT leaves the whole test, so the levels later in the list aren't tried after
    // it.
    ASSERT_TRUE(InstallGame(rt, DUVETTA_CONTENT_DIR));
    ASSERT_TRUE(PlayOnlyLevelConfig(level));
    rt.Scenes().LoadSceneNow(0);
    rt.RunFrames(10, 0.02);
    MarkPlayerController* mark = MarkPlayerController::Instance();
    ASSERT_NE(mark, nullptr);
    auto* canvas = dynamic_cast<MarkPlayerCanvas*>(mark->markPlayerCanvas.Get());
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->GetGameObject().ActiveInHierarchy());
    Character* player = nullptr;
    for (Character* c : FindObjectsOfType<Character>())
      if (c->IsPlayer()) player = c;
    ASSERT_NE(player, nullptr);
    // The head is the front bone of its chain, so the chain must not be empty. The reference stays
    // bound to the transform, so later calls of Position() see the head move.
    Transform& head =
        player->GetComponent<ChainController>()->GetChainByType(eBonesChain::head).chain.front().bone->GetTransform();
    ASSERT_NE(mark->playerHighlightEffect.Get(), nullptr);
    EXPECT_EQ(mark->playerHighlightEffect.Get(), player->GetComponent<HighlightEffect>());

    // Over the head: above it, within a long arm's length.
    const Vector3 offset = canvas->GetTransform().Position() - head.Position();
    EXPECT_GT(offset.y, 0.1f);
    EXPECT_LT(offset.Magnitude(), 0.8f);
    // Throw the body aside: the marker keeps its place over the head.
    PlayerMovementBase::SendStartMovesEvent();  // frees the player from the bed
    Rigidbody* hips = player->HipsBone()->Rigidbody();
    const Vector3 headAtStart = head.Position();
    // The speed is set again before each of the 15 frames, so that joints and contacts can't use
    // it up after the first push.
    for (int i = 0; i < 15; ++i) {
      hips->SetVelocity({3, 0, 0});
      rt.RunFrames(1, 0.02);
    }
    rt.RunFrames(1, 0.02);
    EXPECT_GT(Vector3::Distance(head.Position(), headAtStart), 0.08f);  // least on the truck's heavy sliding bed
    // The offsets are compared as vectors: a marker that slid to the side would fail even at the
    // same distance from the head.
    EXPECT_LT(Vector3::Distance(canvas->GetTransform().Position() - head.Position(), offset), 0.02f);
  }
}

}  // namespace
}  // namespace duvetta

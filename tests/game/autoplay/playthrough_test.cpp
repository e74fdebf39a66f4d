// Whole levels on the real content, played through the scripted touch source.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/prefs/run_prefs.h"
#include "engine/render/components.h"
#include "game/autoplay/autoplay.h"
#include "game/characters/body_parts.h"
#include "game/characters/character.h"
#include "game/characters/limbs.h"
#include "game/characters/partner_body.h"
#include "game/control/player_movement_swipes.h"
#include "game/data/level_config.h"
#include "game/data/prefs_names.h"
#include "game/data/save_manager.h"
#include "game/framework/event_bus.h"
#include "game/game.h"
#include "game/level/level_manager.h"

namespace duvetta {
namespace {

constexpr double kFrame = 1.0 / 60;

// Level 1 of the real content, from the start scene, as a first launch.
struct PlayFixture : ::testing::Test {
  Runtime rt{RuntimeOptions{.seed = 1}};
  std::vector<std::string> events;
  int listener = 0;

  PlayFixture() {
    EXPECT_TRUE(InstallGame(rt));
    Input::SetScreenSize({720, 1280});
    for (const char* id : {EventID::LEVEL_START, EventID::LEVEL_DONE, EventID::LEVEL_FAIL, EventID::PLAYER_START_MOVE})
      EventisObjectExtension::Subscribe(&listener, id, [this, id] { events.push_back(id); });
    rt.Scenes().LoadSceneNow(0);
    // Stops as soon as the player's movement exists. Ten frames are the limit, after which the
    // expectations below report what is absent.
    for (int i = 0; i < 10 && !PlayerMovementBase::_instance(); ++i) Frame();
    EXPECT_TRUE(PlayerMovementBase::_instance());
    EXPECT_TRUE(LevelManager::Instance());
  }
  void Frame() { rt.Frame(kFrame); }
  void Seconds(double s) {
    // Adding 0.5 rounds to the nearest frame: 0.3 s gives 18 frames even if the division comes out
    // a little under 18, where a plain cast would give 17.
    for (int i = 0; i < int(s / kFrame + 0.5); ++i) Frame();
  }
  int Count(const char* id) const { return int(std::count(events.begin(), events.end(), std::string(id))); }
  // Null when the movement is of another kind, so callers assert the result before use.
  PlayerMovementSwipes* Movement() { return dynamic_cast<PlayerMovementSwipes*>(PlayerMovementBase::Instance()); }
  std::vector<Character*> Partners() {
    std::vector<Character*> out;
    for (Character* c : FindObjectsOfType<Character>())
      if (!c->IsPlayer()) out.push_back(c);
    return out;
  }
  Vector2 Screen(Vector3 world) {
    Vector2 s;
    EXPECT_TRUE(AutoplayBot::ScreenPointOf(world, s));
    return s;
  }
  // Averages the bones' positions, so one bone swinging alone counts for little. The chain must
  // not be empty, as its size is the divisor.
  static Vector3 Mean(const LimbsChain& chain) {
    Vector3 sum;
    for (const CharacterBone& bone : chain.chain) sum = sum + bone.position();
    return sum / float(chain.chain.size());
  }
};

TEST_F(PlayFixture, DraggingThePlayersArmStartsTheLevelOnceAndThePartnersFightBack) {
  PlayerMovementSwipes* movement = Movement();
  ASSERT_TRUE(movement);
  Character* player = movement->ThisCharacter();
  ASSERT_TRUE(player);
  std::vector<Character*> partners = Partners();
  ASSERT_FALSE(partners.empty());
  Seconds(1);  // settle

  // Held by reference: the comparison with CurrentChain below is by address, which a copy would
  // fail.
  LimbsChain& arm = player->GetComponent<ChainController>()->GetChainByType(eBonesChain::r_arm);
  const Vector3 start = Mean(arm);
  // Drag from the hand's bone towards the partner side, 0.6 units along x.
  const Vector3 hand = arm.chain.back().position();
  const Vector3 goal = hand + Vector3{0.6f, 0, 0};
  const Vector2 from = Screen(hand), to = Screen(goal);
  Input::PointerDown(1, from);
  Frame();
  EXPECT_EQ(movement->CurrentChain(), &arm);
  EXPECT_EQ(Count(EventID::LEVEL_START), 0);  // a press alone does not start the level
  // Twenty equal moves with a frame after each, from a twentieth of the way to the end point, so
  // the arm is pulled along instead of jumping once.
  for (int i = 1; i <= 20; ++i) {
    Input::PointerMove(1, Vector2::Lerp(from, to, float(i) / 20));
    Frame();
  }
  EXPECT_EQ(Count(EventID::PLAYER_START_MOVE), 1);
  EXPECT_EQ(Count(EventID::LEVEL_START), 1);
  const Vector3 moved = Mean(arm);
  EXPECT_LT(Vector3::Distance(moved, goal), Vector3::Distance(start, goal))
      << "the arm's chain moves towards the finger";
  Input::PointerUp(1, to);
  Frame();

  // The partners set their attacks up two seconds after the start.
  PartnerBodyController* fighter = partners[0]->GetComponent<PartnerBodyController>();
  ASSERT_TRUE(fighter);
  // The level started during the drag, at most 21 frames (0.35 s) before this wait, so the first
  // check falls no later than 1.85 s after the start. The next second brings the second check to
  // at least 2.5 s.
  Seconds(1.5);
  EXPECT_FALSE(fighter->Chain(eBonesChain::l_arm).has_value());
  Seconds(1);
  EXPECT_TRUE(fighter->Chain(eBonesChain::l_arm).has_value());

  // Blows cost the partner health: swing the player's hand at the partner's middle, again and again.
  const HealthControllerPtr health = Character::GetHealthController();
  ASSERT_TRUE(health);
  const int before = health->CurrentHealth();
  // Ends at the first change of health, on a lost level or after 60 jabs. A jab takes 1 + 8 + 18 =
  // 27 frames, so the loop covers at most 27 s of game time.
  for (int jab = 0; jab < 60 && health->CurrentHealth() == before && Count(EventID::LEVEL_FAIL) == 0; ++jab) {
    const Vector2 at = Screen(arm.chain.back().position());
    const Vector2 aim = Screen(partners[0]->HipsBone()->GetTransform().Position());
    Input::PointerDown(1, at);
    Frame();
    for (int i = 1; i <= 8; ++i) {
      Input::PointerMove(1, Vector2::Lerp(at, aim, float(i) / 8));
      Frame();
    }
    Input::PointerUp(1, aim);
    Seconds(0.3);
  }
  EXPECT_LT(health->CurrentHealth(), before);
  EXPECT_EQ(Count(EventID::LEVEL_START), 1);
}

TEST_F(PlayFixture, PartnersThrownOffTheBedWinTheLevelOnce) {
  PlayerMovementSwipes* movement = Movement();
  ASSERT_TRUE(movement);
  // Read before the win, which moves the saved level on to 2.
  const int reward = LevelManager::Instance()->LevelConfig()->LevelMoneyReward();
  Seconds(1);
  // A short swipe on the player's hips starts the level.
  const Vector3 hips = movement->PlayerHips()->Position();
  Input::PointerDown(1, Screen(hips));
  Frame();
  Input::PointerMove(1, Screen(hips) + Vector2{4, 0});
  Frame();
  Input::PointerUp(1, Screen(hips) + Vector2{4, 0});
  Frame();
  ASSERT_EQ(Count(EventID::LEVEL_START), 1);

  // Every partner is freed and flung towards the floor beside the bed, away from the player.
  for (Character* partner : Partners()) {
    partner->DisableBedJoint();
    // A partner whose hips have a greater x than the player's gets the velocity (6, 3, 0).
    // Otherwise, equal x included, it gets (-6, 3, 0).
    const float side = partner->HipsBone()->GetTransform().Position().x > hips.x ? 1.0f : -1.0f;
    std::vector<Rigidbody*> bodies;
    partner->GetGameObject().GetComponentsInChildren(bodies);
    // One velocity for all the partner's bodies lets them fly together, instead of a single body
    // having to drag the rest along.
    for (Rigidbody* body : bodies) body->SetVelocity({6 * side, 3, 0});
  }
  for (int i = 0; i < 60 * 10 && Count(EventID::LEVEL_DONE) == 0; ++i) Frame();
  // The wait above ends at the first win, so another second is played to catch a repeated one.
  Seconds(1);
  EXPECT_EQ(Count(EventID::LEVEL_DONE), 1);
  EXPECT_EQ(Count(EventID::LEVEL_FAIL), 0);
  for (Character* partner : Partners()) EXPECT_TRUE(partner->Failed());
  EXPECT_EQ(LevelManager::RewardForLevel(), reward);
  // Without this, a reward of zero on both sides would satisfy the comparison above.
  EXPECT_GT(reward, 0);
  EXPECT_EQ(SaveManager::LevelForPlayer(), 2);
  // Looks into the stored text as well, so a level number changed in memory but not written would
  // be noticed.
  EXPECT_NE(Prefs::GetString(PrefsNames::MAIN_DATA_SAVE).find("\"LevelForPlayer\":2"), std::string::npos);
}

// Sleeps at the end of every frame: the run takes longer on the wall clock, not in game time.
struct SlowFrames final : System {
  void EndFrame() override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
};

// Two levels played by the bot (with sound, as a player has it) on a fresh run.
std::vector<AutoplayResult> PlayTwoLevels(uint64_t seed, bool slowly) {
  Runtime rt{RuntimeOptions{.seed = seed}};
  EXPECT_TRUE(InstallGame(rt));
  if (slowly) rt.Get<SlowFrames>();
  Input::SetScreenSize({720, 1280});
  AutoplayOptions options;
  options.firstLevel = 1;
  options.lastLevel = 2;
  options.seed = seed;
  options.levelSeconds = 12;
  std::vector<std::string> lines;
  auto results = RunAutoplay(rt, options, [&](const AutoplayResult& r) { lines.push_back(FormatAutoplayResult(r)); });
  EXPECT_EQ(lines.size(), 2u);
  return results;
}

TEST(AutoplayTest, TheSameSeedPlaysTheSameGameHoweverSlowlyTheFramesRun) {
  const std::vector<AutoplayResult> a = PlayTwoLevels(3, false), b = PlayTwoLevels(3, true);
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].level, int(i) + 1);
    EXPECT_EQ(a[i].ruleKind, "ThrowPartnersRules");
    EXPECT_EQ(a[i].level, b[i].level);
    EXPECT_EQ(a[i].result, b[i].result);
    // Compared exactly although it is a measure of time: both runs must take the same frames. The
    // wall time is left out, as the sleeps make it differ.
    EXPECT_EQ(a[i].gameSeconds, b[i].gameSeconds);
    EXPECT_EQ(a[i].physicsSteps, b[i].physicsSteps);
    // A level won or lost has no length known beforehand, so the step count is held against the 12
    // s limit on a timeout alone.
    if (a[i].result == "timeout") {
      EXPECT_NEAR(double(a[i].physicsSteps), 600, 1);
    }  // 12 s of 0.02 s steps
  }
}

// Seconds are rounded to two decimals and milliseconds to whole ones: 21.416 becomes 21.42 and
// 840.4 becomes 840.
TEST(AutoplayTest, ALineReadsLevelRuleResultSecondsStepsAndWallTime) {
  AutoplayResult r{3, "ThrowPartnersRules", "won", 21.416, 1071, 840.4};
  EXPECT_EQ(FormatAutoplayResult(r), "level 3 ThrowPartnersRules won 21.42 s 1071 steps 840 ms");
}

}  // namespace
}  // namespace duvetta

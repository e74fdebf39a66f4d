// Partner behaviour: health factors, pushes, attack timing, the big-jump
// list, failure, the lost level's sleep and the chain targets.
#include <gtest/gtest.h>

#include "tests/game/characters/characters_fixture.h"

namespace duvetta {
namespace {

using namespace characters_test;

// Most tests follow one order: change the shared balance, attack or partner parameters, call Bot,
// fire StartLevel, then count simulated seconds. Gravity is zero in the base fixture, so a moving
// bone means that something pushed it.
struct PartnerFixture : CharactersFixture {
  // A bot set up on the bed, its behaviour started (one frame run).
  Character& Bot(float health = 40) {
    Character* bot = MakeInScene("Bot", eCharacterType::girl, {0, kBedTop + 0.1f, 0});
    // The bot is set up from the fixture's shared partnerParams, so a test that needs another
    // field, such as the mass scale, has to set it before calling Bot.
    partnerParams.partnerHealth = health;
    bot->SetupAsEnemyBot(nullptr, partnerParams);
    Steps(1);
    return *bot;
  }
  PartnerBodyController& Behaviour(Character& bot) { return *bot.GetComponent<PartnerBodyController>(); }
  // Looks at the first bone of each chain, which is the whole ragdoll here because the fixture
  // builds chains of one bone.
  float FastestBone(Character& bot) {
    float fastest = 0;
    for (const LimbsChain& chain : bot.GetComponent<ChainController>()->chains())
      fastest = std::max(fastest, chain.chain[0].bone->Velocity().Magnitude());
    return fastest;
  }
  // Seconds from now until a bone of the bot moves (limit: give up).
  float SecondsUntilAttack(Character& bot, float limit) {
    // Advances one physics step at a time and counts it as 0.02 seconds, so the result is exact to
    // one step. Running past the limit gives -1, which is why tests that expect no attack check
    // for a value below 0.
    for (int step = 1; step * 0.02f <= limit; ++step) {
      Steps(1);
      if (FastestBone(bot) > 0.05f) return step * 0.02f;
    }
    return -1;
  }
  void StartLevel() { EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START); }
};

TEST_F(PartnerFixture, HealthFactorsAreBoundedBelowByTheBalance) {
  balance.minMultiplayerOfAttackDelay = 0.5f;
  balance.minMultiplayerOfAttackForce = 0.3f;
  Character& bot = Bot(40);
  HealthControllerBase& health = *Character::GetHealthController();
  struct Case {
    int damage;
    float delay, force;
  };
  // Damage adds up over the rows: health goes 40, 30, 18, 10 and then the last 20 exceeds what is
  // left. At 18 of 40 the ratio is 0.45, so the delay factor is held at 0.5 while the force factor
  // is still 0.45. At 10 the ratio 0.25 is below both minimums.
  for (Case c :
       {Case{0, 1, 1}, Case{10, 0.75f, 0.75f}, Case{12, 0.5f, 0.45f}, Case{8, 0.5f, 0.3f}, Case{20, 0.5f, 0.3f}}) {
    health.GetDamage(c.damage);
    EXPECT_FLOAT_EQ(Behaviour(bot).DelayFactor(), c.delay) << health.CurrentHealth();
    EXPECT_FLOAT_EQ(Behaviour(bot).ForceFactor(), c.force) << health.CurrentHealth();
  }
}

// The two draws treat 0.5 differently. The main chain needs a roll above 0.5, while the left side
// takes 0.5 as well, so a roll of exactly 0.5 gives the alternate chain and the left side.
TEST_F(PartnerFixture, DrawsAtExactlyHalfTakeTheAlternateChainAndTheLeftSide) {
  struct Case {
    float roll;
    bool main, left;
  };
  for (Case c : {Case{0, false, false}, Case{0.5f, false, true}, Case{0.51f, true, true}, Case{1, true, true}}) {
    EXPECT_EQ(PartnerBodyController::PicksMainChain(c.roll), c.main) << c.roll;
    EXPECT_EQ(PartnerBodyController::BigJumpGoesLeft(c.roll), c.left) << c.roll;
  }
}

TEST_F(PartnerFixture, APushChangesEachBonesVelocityByItsShareWhateverItsMass) {
  GameObject* a = GameObject::Create("A");
  auto* light = a->AddComponent<Rigidbody>();
  GameObject* b = GameObject::Create("B");
  b->GetTransform().SetPosition({2, 0, 0});
  auto* heavy = b->AddComponent<Rigidbody>();
  heavy->SetMass(50);
  LimbsChain chain;
  chain.chain.resize(2);
  chain.chain[0].bone = light;
  chain.chain[0].forcePortion = 1;
  chain.chain[1].bone = heavy;
  chain.chain[1].forcePortion = 0.5f;
  // Each bone is aimed at the point from its own position, at the given speed times its
  // forcePortion. The light bone gets 3 along z. The heavy one, at (2, 0, 0), gets 0.5 * 3 = 1.5
  // along (-2, 0, 4), and its mass of 50 takes nothing off.
  PartnerBodyController::PushChain(chain, {0, 0, 4}, 3);
  Steps(1);
  EXPECT_NEAR(light->Velocity().z, 3, 1e-4f);
  Vector3 toPoint = Vector3{-2, 0, 4}.Normalized() * 1.5f;
  EXPECT_NEAR(heavy->Velocity().x, toPoint.x, 1e-4f);
  EXPECT_NEAR(heavy->Velocity().z, toPoint.z, 1e-4f);
  PartnerBodyController::PushChain(chain, light->Position(), 3);  // no direction: no change
}

TEST_F(PartnerFixture, AttacksComeTwoSecondsAfterStartThenAfterTheDelayStretchedByDamage) {
  struct Case {
    float health;  // of 40
    float first;   // seconds after the level start
  };
  // The fixture fixes the attack delay at one second. At full health the first attack comes at 2 +
  // 1 = 3 seconds; at 10 of 40 the delay has grown to two seconds and the attack comes at 4. The
  // opening two seconds are not stretched.
  for (Case c : {Case{40, 3}, Case{10, 4}}) {
    Character& bot = Bot(40);
    Character::GetHealthController()->GetDamage(40 - int(c.health));
    StartLevel();
    EXPECT_NEAR(SecondsUntilAttack(bot, 6), c.first, 0.05f) << c.health;
    EXPECT_EQ(Behaviour(bot).ChainsForBigJump().size(), 2u);  // hips and head, no jump yet
    // The level is ended and the bot destroyed before the next row, so that the second measurement
    // sees only its own bot.
    EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_DONE);
    Destroy(&bot.GetGameObject());
    Steps(1);
  }
}

TEST_F(PartnerFixture, MassesAreScaledTwoSecondsAfterTheStartNotAtSpawn) {
  partnerParams.partnerMassScale = 2;
  Character& bot = Bot();
  Rigidbody* arm = BoneOf(bot, eBonesChain::l_arm);
  EXPECT_FLOAT_EQ(arm->Mass(), 1);
  StartLevel();
  // The checks at 1.9 and 2.1 seconds bracket the two-second mark, leaving room for step rounding
  // on both sides.
  Seconds(1.9f);
  EXPECT_FLOAT_EQ(arm->Mass(), 1);
  Seconds(0.2f);
  for (const LimbsChain& chain : bot.GetComponent<ChainController>()->chains())
    EXPECT_FLOAT_EQ(chain.chain[0].bone->Mass(), 2);
}

TEST_F(PartnerFixture, BigJumpListHoldsHipsHeadAndOneSidesArmAndLeg) {
  // Big jumps are made frequent and ordinary attacks pushed out to 50 seconds, so the motion seen
  // in the eight seconds below comes from jumps.
  attacks.bigJumpsDelayRange = {0.1f, 0.2f};
  for (AttackParamsForChain& p : attacks.chainsParams) p.attackDelay = {50, 50};
  Character& bot = Bot();
  StartLevel();
  for (int i = 0; i < 8; ++i) {
    Seconds(1);
    const auto& list = Behaviour(bot).ChainsForBigJump();
    // Before the first jump the list holds just hips and head, so a short list is skipped here.
    // The size check after the loop keeps the test from passing without a jump.
    if (list.size() < 4) continue;
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].chain()->chainType, eBonesChain::hips);
    EXPECT_EQ(list[1].chain()->chainType, eBonesChain::head);
    // The side is drawn at random, so it is read from the arm entry and the leg must then match
    // it.
    bool left = list[2].chain()->chainType == eBonesChain::l_arm;
    EXPECT_EQ(list[2].chain()->chainType, left ? eBonesChain::l_arm : eBonesChain::r_arm);
    EXPECT_EQ(list[3].chain()->chainType, left ? eBonesChain::l_leg : eBonesChain::r_leg);
  }
  EXPECT_EQ(Behaviour(bot).ChainsForBigJump().size(), 4u);
  EXPECT_GT(FastestBone(bot), 0.5f);  // thrown up at the point above the player
}

TEST_F(PartnerFixture, AFailedBotStopsAttackingMidWait) {
  Character& bot = Bot();
  StartLevel();
  // At 2.5 seconds the opening wait is over and the first attack is due at 3, so the failure has
  // to cancel a delay already running.
  Seconds(2.5f);
  Behaviour(bot).SetFailed(true);
  EXPECT_LT(SecondsUntilAttack(bot, 3), 0);
}

// SetAsFailed on a bot that was set up passes the failure on to its behaviour. On a character
// without a set-up it has no effect, and even its own Failed stays false.
TEST_F(PartnerFixture, FailureOfABotStopsItsRoutinesOnlyAfterItsSetUp) {
  Character& bot = Bot();
  StartLevel();
  Seconds(1);
  bot.SetAsFailed();
  EXPECT_TRUE(bot.Failed());
  EXPECT_TRUE(Behaviour(bot).Failed());
  EXPECT_LT(SecondsUntilAttack(bot, 4), 0);

  Character* untouched = MakeInScene("NotSetUp", eCharacterType::girl, {1, 2, 1});
  untouched->SetAsFailed();
  EXPECT_FALSE(untouched->Failed());
}

TEST_F(PartnerFixture, ALostLevelPutsTheBotToSleepThreeSecondsLater) {
  Character& bot = Bot();
  StartLevel();
  Seconds(0.5f);
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_FAIL);
  // 2.9 seconds after the loss the sleep threshold is unchanged. At 3.1 the bones are asleep and
  // the threshold is fifty times higher, 0.25 instead of 0.005.
  Seconds(2.9f);
  Rigidbody* head = BoneOf(bot, eBonesChain::head);
  EXPECT_FLOAT_EQ(head->SleepThreshold(), 0.005f);
  Seconds(0.2f);
  for (const LimbsChain& chain : bot.GetComponent<ChainController>()->chains()) {
    EXPECT_TRUE(chain.chain[0].bone->IsSleeping());
    EXPECT_FLOAT_EQ(chain.chain[0].bone->SleepThreshold(), 0.005f * 50);
  }
  EXPECT_LT(SecondsUntilAttack(bot, 2), 0);  // its attacks stopped with the level
}

TEST_F(PartnerFixture, AMissingChainTargetStopsTheSetUpWithAnError) {
  // Targets are made in chain type order, so index 3 is the one the error names as r_leg. The step
  // lets the destruction finish before the bot looks for its targets.
  Destroy(&targets[3]->GetGameObject());
  Steps(1);
  partnerParams.partnerMassScale = 3;
  Character& bot = Bot();
  CaptureLog log;
  StartLevel();
  Seconds(2.2f);
  EXPECT_EQ(log.Count(LogLevel::Error, "no partner chain target for chain type r_leg"), 1);
  // The mass scale of 3 was not applied, so one missing target ends the set-up before the masses
  // are scaled, and no attacks follow.
  EXPECT_FLOAT_EQ(BoneOf(bot, eBonesChain::l_arm)->Mass(), 1);
  EXPECT_LT(SecondsUntilAttack(bot, 2), 0);
}

TEST_F(PartnerFixture, AChainTargetFollowsTheBoneItIsGiven) {
  GameObject* bone = GameObject::Create("PlayerBone");
  bone->GetTransform().SetPosition({1, 2, 3});
  targets[0]->SetPlayerBone(&bone->GetTransform());
  auto* constraint = targets[0]->GetComponent<ParentConstraint>();
  // The fixture gave the constraint a placeholder source. A count of 1 shows that the bone
  // replaces it; a second source would pull the target between the two.
  ASSERT_EQ(constraint->SourceCount(), 1);
  EXPECT_EQ(constraint->GetSource(0).sourceTransform.Get(), &bone->GetTransform());
  EXPECT_FLOAT_EQ(constraint->GetSource(0).weight, 1);
  rt.RunFrames(1);
  bone->GetTransform().SetPosition({-1, 0.5f, 2});
  rt.RunFrames(1);
  Vector3 followed = targets[0]->GetTransform().Position();
  EXPECT_NEAR(Vector3::Distance(followed, {-1, 0.5f, 2}), 0, 1e-4f);
}

// Which bone a target gets is left open. The placeholder is not among the player's bones, so a
// target that was passed over fails the check.
TEST_F(PartnerFixture, PlayerAimsEveryTargetAtOneOfItsOwnBones) {
  Character* player = MakeInScene("Player", eCharacterType::boy, {-1, kBedTop, 0});
  player->SetupAsPlayer(nullptr, [&](Character& c) { CharactersController::AddPlayerControl(c, &level); });
  std::vector<const Transform*> bones;
  for (const LimbsChain& chain : player->GetComponent<ChainController>()->chains())
    bones.push_back(&chain.chain[0].bone->GetTransform());
  for (PartnerBodyChainTarget* target : targets) {
    auto* constraint = target->GetComponent<ParentConstraint>();
    ASSERT_EQ(constraint->SourceCount(), 1);
    EXPECT_NE(std::find(bones.begin(), bones.end(), constraint->GetSource(0).sourceTransform.Get()), bones.end());
  }
}

}  // namespace
}  // namespace duvetta

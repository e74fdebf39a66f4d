// The character: set-up as the player and as an enemy bot, the bed joint
// through the level, failure, and the faces and sleeping effect.
#include <gtest/gtest.h>

#include "game/camera/camera_target.h"
#include "game/control/player_movement_joystick.h"
#include "game/control/player_movement_swipes.h"
#include "game/environment/level_bed.h"
#include "game/level/level_manager.h"
#include "game/rules/throw_partners_rules.h"
#include "tests/game/characters/characters_fixture.h"

namespace duvetta {
namespace {

using namespace characters_test;

// Sets characters up as the player or as bots, raises level events and reads the bed joint, the
// face, the sleeping effect and the failure state. The joint limit tells whether a body is held:
// kBedJointLimit ties the hips to the bed, 5000 lets them go. Tests that follow a level to its end
// call Manager() first, then create and set up the characters, and raise LEVEL_START before any
// failure or win. Bots stay tied at the start, while the player is freed.
float Limit(Character& c) { return c.BedJoint()->LinearLimit().limit; }
// Shape 0 at 100 is the sleeping face and shape 2 at 80 the waking one. It reads one skinned mesh
// at or below the character, so the rig must have one.
float Weight(Character& c, int index) {
  return c.GetComponentInChildren<SkinnedMeshRenderer>()->GetBlendShapeWeight(index);
}

struct CharacterFixture : CharactersFixture {
  CharacterFixture() {
    GameObject* cameraTarget = GameObject::Create("CameraTarget");
    // The constraint needs a source 0 before a player is set up, because the set-up puts the
    // player's hips in its place.
    cameraTarget->AddComponent<ParentConstraint>()->AddSource({&GameObject::Create("Placeholder")->GetTransform(), 1});
    cameraTarget->AddComponent<CameraTarget>();
  }
  // A level manager for the fixture's level configuration, made before the characters as in a level scene.
  LevelManager& Manager() {
    level.rules = CreateGameObjectIn(rt.Scenes().TemplateStore(), "Rules")->AddComponent<ThrowPartnersRules>();
    order._levelConfigs = {&level};
    // The level list and its name are registered before the manager is created, so that it can
    // find them when it starts.
    configs.byName["LevelOrder"] = &order;
    return *GameObject::Create("LevelManager")->AddComponent<LevelManager>();
  }
  LevelOrder order;
};

TEST_F(CharacterFixture, AnEnemyBotSleepsOnItsSpotTiedToTheBed) {
  Transform* spot = Spot({0.4f, kBedTop + 0.1f, 0.2f});
  spot->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  // A scale of 2 shows that position and size are treated differently: the bot moves to the spot's
  // origin but keeps a world scale of 1, which makes its local scale 0.5.
  spot->SetLocalScale({2, 2, 2});
  Character* bot = MakeInScene("Bot", eCharacterType::girl, {5, 5, 5});
  bot->SetupAsEnemyBot(spot, partnerParams);
  EXPECT_TRUE(bot->IsSetUp());
  EXPECT_FALSE(bot->IsPlayer());
  EXPECT_EQ(bot->GetTransform().Parent(), spot);
  EXPECT_EQ(bot->GetTransform().LocalPosition(), Vector3{});
  EXPECT_NEAR(bot->GetTransform().WorldScale().x, 1, 1e-5f);  // its world scale is kept
  EXPECT_EQ(bot->HipsBone()->GetComponent<ConfigurableJoint>()->ConnectedBody(), bed);
  EXPECT_TRUE(bot->sleepFX->ActiveSelf());
  EXPECT_FLOAT_EQ(Weight(*bot, 0), 100);
  ASSERT_NE(bot->GetComponent<PartnerBodyController>(), nullptr);
  EXPECT_EQ(bot->HipsBone()->thisCharacter(), bot);
  Steps(25);  // held where it was put
  EXPECT_LT(Vector3::Distance(bot->HipsBone()->GetTransform().Position(), spot->TransformPoint(Bones()[0].local)), 0.1f);

  Character* cat = MakeInScene<NonPlayerCharacter>("Cat", eCharacterType::none);
  cat->SetupAsEnemyBot(nullptr, partnerParams);
  EXPECT_FALSE(cat->sleepFX->ActiveSelf());  // cats and babies show no sleeping effect
  EXPECT_FLOAT_EQ(Weight(*cat, 0), 100);
  EXPECT_EQ(Character::GetHealthController(), cat->HipsBone()->HealthController());  // the slot: the last bot
  // The first bot keeps the controller it was given, although the shared slot has moved on to the
  // cat's.
  EXPECT_NE(Character::GetHealthController(), bot->HipsBone()->HealthController());
}

TEST_F(CharacterFixture, ThePlayerGetsTheControlTrackersAndCameraAndKeepsItsOutline) {
  Character* player = MakeInScene("Player", eCharacterType::boy);
  // Switched on by hand so that the set-up can be seen to switch it off.
  player->sleepFX->SetActive(true);
  player->SetupAsPlayer(Spot({0, kBedTop + 0.1f, 0}),
                        [&](Character& c) { CharactersController::AddPlayerControl(c, &level); });
  EXPECT_TRUE(player->IsPlayer());
  EXPECT_FALSE(player->sleepFX->ActiveSelf());
  EXPECT_FLOAT_EQ(Weight(*player, 2), 80);  // awake at once
  // With this controller off, the partner colour can't be eased into the player's outline.
  EXPECT_FALSE(player->highlightEffectController->Enabled());
  EXPECT_NE(player->GetComponent<PlayerMovementSwipes>(), nullptr);
  EXPECT_NE(player->GetComponent<BoneTrackersController>(), nullptr);
  EXPECT_EQ(Player::Instance(), player->GetComponent<Player>());
  EXPECT_EQ(player->HipsBone()->GetComponent<ConfigurableJoint>()->ConnectedBody(), bed);
  auto* cameraConstraint = CameraTarget::Instance()->GetComponent<ParentConstraint>();
  // The hips have replaced the placeholder that the fixture put in.
  EXPECT_EQ(cameraConstraint->GetSource(0).sourceTransform.Get(), &player->HipsBone()->GetTransform());
  EXPECT_EQ(player->HipsBone()->HealthController(), nullptr);
}

TEST_F(CharacterFixture, SwipesOffGiveThePlayerTheJoystickControlWithoutTrackers) {
  // Set before the set-up, because the control is chosen in the callback that SetupAsPlayer() is
  // given.
  settings.useSwipeMovement = false;
  Character* player = MakeInScene("Player", eCharacterType::boy);
  player->SetupAsPlayer(nullptr, [&](Character& c) { CharactersController::AddPlayerControl(c, &level); });
  auto* joystick = player->GetComponent<PlayerMovementJoystick>();
  ASSERT_NE(joystick, nullptr);
  // The slot belongs to the base class, so code that asks for the player's control gets whichever
  // kind was added.
  EXPECT_EQ(PlayerMovementBase::Instance(), joystick);
  EXPECT_EQ(joystick->PlayerHips(), &player->HipsBone()->GetTransform());
  EXPECT_EQ(player->GetComponent<PlayerMovementSwipes>(), nullptr);
  EXPECT_EQ(player->GetComponent<BoneTrackersController>(), nullptr);
}

TEST_F(CharacterFixture, LevelStartFreesThePlayerAndAWinPutsItBackToSleep) {
  Manager();
  Character* player = MakeInScene("Player", eCharacterType::boy, {-0.6f, kBedTop + 0.1f, 0});
  Character* bot = MakeInScene("Bot", eCharacterType::girl, {0.6f, kBedTop + 0.1f, 0});
  // Read before either character is set up, so the shared limit is there as soon as characters
  // exist.
  EXPECT_FLOAT_EQ(Character::constraintToBedLimit().limit, kBedJointLimit);  // copied from the template's joint
  player->SetupAsPlayer(nullptr, [&](Character& c) { CharactersController::AddPlayerControl(c, &level); });
  bot->SetupAsEnemyBot(nullptr, partnerParams);
  Steps(2);
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);
  EXPECT_FLOAT_EQ(Limit(*player), 5000);
  // The start of the level frees the player alone; a bot stays tied until it has taken enough
  // damage.
  EXPECT_FLOAT_EQ(Limit(*bot), kBedJointLimit);

  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_DONE);
  EXPECT_FLOAT_EQ(Limit(*player), kBedJointLimit);
  EXPECT_TRUE(player->sleepFX->ActiveSelf());
  EXPECT_FLOAT_EQ(Weight(*player, 0), 100);  // asleep at once
  EXPECT_FALSE(bot->sleepFX->ActiveSelf());
  rt.RunFrames(30, 1.0 / 60);  // the bot wakes over a second
  // 30 frames are half a second, so the sleeping face must be partly gone. The wide range leaves
  // the course of the easing open.
  EXPECT_GT(Weight(*bot, 0), 1);
  EXPECT_LT(Weight(*bot, 0), 99);
  // 70 frames in all, about 1.17 s, carry the bot past the second it needs to wake.
  rt.RunFrames(40, 1.0 / 60);
  EXPECT_FLOAT_EQ(Weight(*bot, 0), 0);
  EXPECT_FLOAT_EQ(Weight(*bot, 2), 80);
}

TEST_F(CharacterFixture, ThePlayersFailureLosesTheLevelOnceABotsDoesNot) {
  LevelManager& manager = Manager();
  std::vector<std::string> events;
  // The address of events serves as the subscriber's key. id is captured by value because the loop
  // variable changes, while events is shared by reference so that both handlers write to one list.
  for (const char* id : {EventID::LEVEL_FAIL, EventID::LEVEL_DONE})
    EventisObjectExtension::Subscribe(&events, id, [&events, id] { events.push_back(id); });
  Character* player = MakeInScene("Player", eCharacterType::boy, {-0.6f, kBedTop + 0.1f, 0});
  Character* cat = MakeInScene<NonPlayerCharacter>("Cat", eCharacterType::none, {0.6f, kBedTop + 0.1f, 0});
  player->SetupAsPlayer(nullptr, [&](Character& c) { CharactersController::AddPlayerControl(c, &level); });
  cat->SetupAsEnemyBot(nullptr, partnerParams);
  Steps(2);
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);

  cat->SetAsFailed();
  EXPECT_TRUE(cat->Failed());
  EXPECT_TRUE(cat->GetComponent<PartnerBodyController>()->Failed());
  EXPECT_TRUE(cat->highlightEffectController->IsFading());
  // The only bot has failed, yet the call itself raises neither a loss nor a win.
  EXPECT_TRUE(events.empty());

  player->SetAsFailed();
  // The second call has to be without effect: the list below allows exactly one LEVEL_FAIL.
  player->SetAsFailed();
  EXPECT_TRUE(player->Failed());
  EXPECT_EQ(events, std::vector<std::string>{"LEVEL_FAIL"});
  EXPECT_TRUE(manager.LevelEndSet());
}

// A failed bot lying still below the bed's frame stops being simulated (frozen
// where it lies); one that failed while still lying on the bed stays a body that
// can be pushed.
TEST_F(CharacterFixture, AFailedBotFreezesOnceItLiesStillOffTheBed) {
  GameObject::Create("LevelBed")->AddComponent<LevelBed>()->GetTransform().SetPosition({0, kBedTop - 0.25f, 0});
  Manager();
  // Three units to the side and 1.25 below the bed object, while the other bot starts 0.35 above
  // it. That height is what separates the two outcomes.
  Character* off = MakeInScene("Off", eCharacterType::girl, {3, kBedTop - 1.5f, 0});
  Character* on = MakeInScene("On", eCharacterType::girl, {0.6f, kBedTop + 0.1f, 0});
  // A null spot leaves the bots where they were created, which the two heights depend on.
  for (Character* c : {off, on}) c->SetupAsEnemyBot(nullptr, partnerParams);
  Steps(2);
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);
  off->SetAsFailed();
  on->SetAsFailed();
  // A copy taken after the failure, to show later that freezing neither moved the body nor let it
  // sink.
  const Vector3 lay = off->HipsBone()->GetTransform().Position();
  Steps(50);
  std::vector<Rigidbody*> bodies;
  off->GetComponentsInChildren(bodies);
  // Without this, a rig with no bodies would pass the loop below unchecked.
  ASSERT_FALSE(bodies.empty());
  for (Rigidbody* rb : bodies) EXPECT_TRUE(rb->IsFrozen()) << rb->GetGameObject().Name();
  EXPECT_LT(Vector3::Distance(off->HipsBone()->GetTransform().Position(), lay), 0.01f);
  // Emptied so that no frozen body of the first bot is left among those of the second.
  bodies.clear();
  on->GetComponentsInChildren(bodies);
  for (Rigidbody* rb : bodies) EXPECT_FALSE(rb->IsFrozen()) << rb->GetGameObject().Name();
}

}  // namespace
}  // namespace duvetta

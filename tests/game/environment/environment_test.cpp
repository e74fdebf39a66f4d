/*
 * Checks the bed, floor, win trigger, warning sign and throw-partners rules in small scenes built
 * by hand, then drops the shipped bed objects onto a floor. The fixture supplies a runtime without
 * content and a balance configuration, and its helpers build dolls and boxes. Physics tests place
 * rigid bodies, run frames and read the state the components kept, while the sign and the rules
 * are driven by events and direct calls. Characters must exist before the level start event,
 * because the rules count them then. The last test makes its own runtime, as it needs the
 * installed content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/core.h"
#include "engine/physics/components.h"
#include "game/audio/sound_controller.h"
#include "game/characters/body_parts.h"
#include "game/characters/character.h"
#include "game/environment/floors.h"
#include "game/environment/level_bed.h"
#include "game/environment/triggers.h"
#include "game/framework/event_bus.h"
#include "game/game.h"
#include "game/level/characters_controller.h"
#include "game/rules/clean_bed_rules.h"
#include "game/rules/throw_partners_rules.h"
#include "tests/unexpected_errors.h"

namespace duvetta {
namespace {

// A one-bone character: hips (sphere, body part, lose collider, bed joint) under a root.
struct Doll {
  // Both are plain pointers to objects in the scene, which the struct does not own. Tests move a
  // doll through the rigid body on hips, not through the root.
  Character* character;
  GameObject* hips;
};

struct EnvironmentFixture : testing::Test {
  EnvironmentFixture() {
    // The shared instance points at a member of this fixture. The destructor body runs before the
    // members are destroyed, so the pointer is cleared while balance still exists.
    BalanceConfigSO::instance() = &balance;
    Time::SetFixedDeltaTime(0.02f);
  }
  ~EnvironmentFixture() override { BalanceConfigSO::instance() = nullptr; }

  Doll MakeDoll(const std::string& name, Vector3 at, bool enemy) {
    GameObject* root = GameObject::Create(name);
    // The root stays inactive while the parts are added, so the components wake with the doll
    // complete and hipsBone already set.
    root->SetActive(false);
    root->GetTransform().SetPosition(at);
    Character* character = root->AddComponent<Character>();
    GameObject* hips = GameObject::Create("Hips", &root->GetTransform());
    hips->GetTransform().SetLocalPosition({0, 0, 0});
    hips->AddComponent<SphereCollider>()->SetRadius(0.2f);
    hips->AddComponent<Rigidbody>();
    hips->AddComponent<ConfigurableJoint>();
    CharacterBodyPart* part = hips->AddComponent<CharacterBodyPart>();
    hips->AddComponent<LoseCollider>();
    character->hipsBone = part;
    root->SetActive(true);
    // Enemies are set up here, after activation. A player doll is returned without a role, and the
    // test gives it one through SetupAsPlayer.
    if (enemy) character->SetupAsEnemyBot(nullptr, PartnerParams());
    return {character, hips};
  }

  // The position is the centre and the size is the full extent: a box 1 high at y -0.5 has its top
  // at y 0, which is how the floors here are placed.
  GameObject* MakeBox(const std::string& name, Vector3 at, Vector3 size, bool trigger) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetPosition(at);
    BoxCollider* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return go;
  }

  // The dolls here lie on no bed and the run has no content: what the characters say of that.
  test::ExpectedErrors minimalScene{"No BED_JOINT rigid body in the scene",
                                    "cannot be loaded: no asset loader is installed",
                                    "no PlayerConfig (the level configuration names none)"};
  // Declared after minimalScene, so the expected errors are in force before the runtime is built
  // and until after it is destroyed.
  Runtime rt;
  BalanceConfigSO balance;
};

TEST_F(EnvironmentFixture, BedNarrowsAlongXAndDetachesAllButTheKeptChildren) {
  GameObject* bed = GameObject::Create("Bed");
  bed->GetTransform().SetLocalScale({2, 1, 3});
  GameObject* pillow = GameObject::Create("Pillow", &bed->GetTransform());
  GameObject* mattress = GameObject::Create("Mattress", &bed->GetTransform());
  pillow->GetTransform().SetLocalPosition({0.5f, 0, 0});
  LevelBed* levelBed = bed->AddComponent<LevelBed>();
  levelBed->alwaysParentedChilds = {&mattress->GetTransform()};
  // The full size is remembered when the component is added. The target is a share of it, 0.5 * 2
  // = 1; a share of the current scale would keep shrinking with every call.
  EXPECT_EQ(levelBed->defaultScale, (Vector3{2, 1, 3}));

  // Local x 0.5 under a scale of 2 puts the pillow at world x 1. Had it stayed a child, the first
  // narrowing would have pulled it to 0.95.
  Vector3 pillowWorld = pillow->GetTransform().Position();
  rt.RunFrames(1, 0.02);  // so the step length is 0.02 s
  levelBed->SetBedScale(0.5f);
  EXPECT_NEAR(bed->GetTransform().LocalScale().x, 1.9f, 1e-5f);  // 2 + (1 - 2) * 0.1
  EXPECT_FLOAT_EQ(bed->GetTransform().LocalScale().z, 3);
  EXPECT_EQ(pillow->GetTransform().Parent(), nullptr);
  EXPECT_EQ(mattress->GetTransform().Parent(), &bed->GetTransform());
  EXPECT_LT(Vector3::Distance(pillow->GetTransform().Position(), pillowWorld), 1e-5f);
  // Each call closes a tenth of the remaining gap, so after 201 calls the distance from 1 is about
  // 0.9 to the power 201, far below the tolerance.
  for (int i = 0; i < 200; ++i) levelBed->SetBedScale(0.5f);
  EXPECT_NEAR(bed->GetTransform().LocalScale().x, 1.0f, 1e-3f);
}

TEST_F(EnvironmentFixture, FloorsEliminateEachEnabledLoseColliderOnce) {
  GameObject* floor = MakeBox("Floor", {0, -0.5f, 0}, {10, 1, 10}, false);
  Floor* floorComponent = floor->AddComponent<Floor>();
  Doll cat = MakeDoll("Cat", {0, 0.5f, 0}, true);
  cat.hips->GetComponent<LoseCollider>()->SetEnabled(false);  // as while jumping onto the bed
  // Releases the doll from its bed joint so that it can fall.
  cat.character->DisableBedJoint();
  rt.RunFrames(60);
  // The hips sphere has a radius of 0.2, so at rest its centre is near y 0.2; anything below 0.25
  // means that it has landed.
  EXPECT_LT(cat.hips->GetTransform().Position().y, 0.25f);  // it lies on the floor
  EXPECT_FALSE(cat.character->Failed());
  // The ignored contact must leave no entry, as the same character has to count on a later
  // landing.
  EXPECT_TRUE(floorComponent->collidedCharacters.empty());

  // Re-enabled, the next contact counts: lift the doll and drop it again.
  cat.hips->GetComponent<LoseCollider>()->SetEnabled(true);
  // Enabling the collider while the doll lies still would start no new contact, so it is lifted
  // clear and dropped again.
  cat.hips->GetComponent<Rigidbody>()->SetPosition({0, 1.0f, 0});
  rt.RunFrames(60);
  EXPECT_TRUE(cat.character->Failed());
  ASSERT_EQ(floorComponent->collidedCharacters.size(), 1u);

  cat.hips->GetComponent<Rigidbody>()->SetPosition({0, 1.0f, 0});
  rt.RunFrames(60);
  // The second landing adds no entry: a character is recorded once however often it touches the
  // floor.
  EXPECT_EQ(floorComponent->collidedCharacters.size(), 1u);
}

TEST_F(EnvironmentFixture, WinTriggerFollowsOnlyThePlayersHips) {
  // The trigger reaches from -1 to 1 on each axis, so x 5 is well outside.
  MakeBox("WinTrigger", {0, 0, 0}, {2, 2, 2}, true)->AddComponent<WinTrigger>();
  Doll player = MakeDoll("Player", {5, 0, 0}, false);
  player.character->SetupAsPlayer(nullptr, [&](Character& c) { CharactersController::AddPlayerControl(c, nullptr); });
  Doll bot = MakeDoll("Bot", {5, 0, 3}, true);
  for (Doll* d : {&player, &bot}) {
    // Without gravity the bodies stay where the test puts them, so entering and leaving the
    // trigger depends on the SetPosition calls alone.
    d->hips->GetComponent<Rigidbody>()->SetUseGravity(false);
    d->character->DisableBedJoint();
  }
  // A second body part of the player, not its hips, enters first.
  GameObject* hand = GameObject::Create("Hand", &player.character->GetTransform());
  hand->GetTransform().SetPosition({5, 0, 0});
  hand->AddComponent<SphereCollider>()->SetRadius(0.1f);
  hand->AddComponent<Rigidbody>()->SetUseGravity(false);
  // Ties the hand to the player's character, so that the trigger meets a real body part of the
  // player and must still tell it from the hips.
  hand->AddComponent<CharacterBodyPart>()->Init(player.character);
  hand->GetComponent<Rigidbody>()->SetPosition({0, 0, 0});
  // The bot's hips at z 0.5 are inside the trigger too, so being hips is not enough either.
  bot.hips->GetComponent<Rigidbody>()->SetPosition({0, 0, 0.5f});
  rt.RunFrames(3);
  EXPECT_FALSE(player.character->IsInWinTrigger());
  EXPECT_FALSE(bot.character->IsInWinTrigger());

  player.hips->GetComponent<Rigidbody>()->SetPosition({0, 0.5f, 0});
  rt.RunFrames(3);
  EXPECT_TRUE(player.character->IsInWinTrigger());
  player.hips->GetComponent<Rigidbody>()->SetPosition({5, 0.5f, 0});
  rt.RunFrames(3);
  EXPECT_FALSE(player.character->IsInWinTrigger());
}

TEST_F(EnvironmentFixture, WarningSignSitsOnTheCrossedEdgeAndHidesForGoodAtLevelEnd) {
  GameObject* sign = GameObject::Create("Sign");
  sign->GetTransform().SetPosition({0, 2, 0});
  GameObject* warning = GameObject::Create("Warning", &sign->GetTransform());
  warning->SetActive(false);
  WarningCanvasController* controller = sign->AddComponent<WarningCanvasController>();
  controller->safeZoneMinMaxWidth = {-2.5f, 2.5f};
  // The "height" limits bound z, not y: the cases below cross them at z 4 and z -4.
  controller->safeZoneMinMaxHeight = {-3, 3};
  controller->warningObjects = {warning};
  GameObject* hips = GameObject::Create("Hips");
  controller->playerHips = &hips->GetTransform();

  struct Case {
    Vector3 hips, sign;
  };
  // The sign keeps its own y of 2 and ignores the hips' 1. On the side edges x stops at 2.5 or
  // -2.5 and z shifts by half a unit; past z 3 the sign stands at 3.5, with x moved from 1 to 1.1.
  const Case cases[] = {
      {{-3, 1, 1}, {-2.5f, 2, 0.5f}},    // out through the left edge: z before the hips
      {{3, 1, 1}, {2.5f, 2, 1.5f}},      // right edge: z beyond the hips
      {{1, 1, 4}, {1.1f, 2, 3.5f}},      // far edge
      {{-1, 1, -4}, {-1.1f, 2, -3.5f}},  // near edge
  };
  for (const Case& c : cases) {
    hips->GetTransform().SetPosition(c.hips);
    // The event is raised directly, so no trigger object or physics step is needed.
    SafeZoneTrigger::onPlayerLeavesSafeZone().Invoke();
    EXPECT_LT(Vector3::Distance(sign->GetTransform().Position(), c.sign), 1e-5f) << c.hips.x << " " << c.hips.z;
    EXPECT_TRUE(warning->ActiveSelf());
  }
  SafeZoneTrigger::onPlayerEntersSafeZone().Invoke();
  EXPECT_FALSE(warning->ActiveSelf());

  SafeZoneTrigger::onPlayerLeavesSafeZone().Invoke();
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_FAIL);
  EXPECT_FALSE(warning->ActiveSelf());
  // Leaving the zone normally shows the warning; once the level has ended, the same event must
  // change nothing.
  SafeZoneTrigger::onPlayerLeavesSafeZone().Invoke();
  EXPECT_FALSE(warning->ActiveSelf());
  EXPECT_TRUE(controller->levelIsOver);
}

// A modifier that counts its updates.
class CountingModifier : public RuleModifierBase {
 public:
  // Null and the two empty bodies are enough, because the test hands the modifier straight to
  // SetRuleModifiers.
  const TypeInfo* modifierInfoType() const override { return nullptr; }
  void modifierInfoType(const TypeInfo*) override {}
  void SetRules(RuleModifierInfoBase*) override {}
  void UpdateModifier() override { ++updates; }
  int updates = 0;
};

TEST_F(EnvironmentFixture, ThrowPartnersProgressAndWin) {
  GameObject* rulesObject = GameObject::Create("Rules");
  ThrowPartnersRules* rules = rulesObject->AddComponent<ThrowPartnersRules>();
  CountingModifier* modifier = rulesObject->AddComponent<CountingModifier>();
  rules->SetRuleModifiers({modifier});

  Doll player = MakeDoll("Player", {0, 0, 0}, false);
  player.character->SetupAsPlayer(nullptr, [&](Character& c) { CharactersController::AddPlayerControl(c, nullptr); });
  std::vector<Doll> bots;
  for (int i = 0; i < 3; ++i) bots.push_back(MakeDoll("Bot" + std::to_string(i), {2.0f * float(i + 1), 0, 0}, true));
  // Kinematic bodies do not fall, so the positions stay fixed.
  for (GameObject* go : {player.hips, bots[0].hips, bots[1].hips, bots[2].hips})
    go->GetComponent<Rigidbody>()->SetKinematic(true);
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);
  // The player and three bots, collected at the level start event; this is why the dolls are made
  // before it is raised.
  ASSERT_EQ(rules->charactersOnLevel.size(), 4u);
  HealthControllerBase& watched = *Character::GetHealthController();  // the bot set up last
  ASSERT_EQ(watched.MaxHealth(), 40);

  // The progress must be recomputed before it is read, so the two calls are kept together.
  auto progress = [&] {
    rules->SetLevelProgressInfo();
    return rules->levelProgressInfo()->GetLinearProgress();
  };
  EXPECT_FLOAT_EQ(progress(), 0);  // none out, full health
  EXPECT_FALSE(rules->CheckWinCondition());
  // With bots still in play, the win check also steps the modifiers, once per call.
  EXPECT_EQ(modifier->updates, 1);

  // The player counts among the four, so two bots out give 2 / 4 = 0.5 and all three give 3 / 4 =
  // 0.75. The lower of this share and the health figure is the progress.
  bots[0].character->SetAsFailed();
  bots[1].character->SetAsFailed();
  watched.GetDamage(20);
  EXPECT_FLOAT_EQ(progress(), 0.5f);  // min(0.5, 0.9)

  bots[2].character->SetAsFailed();
  watched.GetDamage(10);
  EXPECT_FLOAT_EQ(progress(), 0.75f);  // min(0.75, 1)
  // All out but the hips outside the win trigger: no win and no modifier step.
  EXPECT_FALSE(rules->CheckWinCondition());
  EXPECT_EQ(modifier->updates, 1);
  player.character->SetIsInWinTrigger(true);
  EXPECT_TRUE(rules->CheckWinCondition());
}

TEST_F(EnvironmentFixture, ThrowPartnersWithOnlyThePlayerIsWonInTheWinTrigger) {
  ThrowPartnersRules* rules = GameObject::Create("Rules")->AddComponent<ThrowPartnersRules>();
  Doll player = MakeDoll("Player", {0, 0, 0}, false);
  player.character->SetupAsPlayer(nullptr, [&](Character& c) { CharactersController::AddPlayerControl(c, nullptr); });
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);
  EXPECT_FALSE(rules->CheckWinCondition());
  player.character->SetIsInWinTrigger(true);
  // With no partners to throw out, being in the win trigger is the one condition left.
  EXPECT_TRUE(rules->CheckWinCondition());
  // A character that appears after the start is not counted.
  MakeDoll("Late", {3, 0, 0}, true);
  // The late doll has not failed, so it would block the win if the rules looked for characters
  // again.
  EXPECT_TRUE(rules->CheckWinCondition());
}

// Every object to clean and every prop of the shipped content thuds when it lands on a floor.
TEST(ShippedBedObjects, EachLandsOnTheFloorWithItsSound) {
  Runtime rt;
  ASSERT_TRUE(InstallGame(rt, DUVETTA_CONTENT_DIR));
  rt.Scenes().CreateScene("landing");
  AssetDatabase& assets = rt.Get<AssetDatabase>();
  GameObject* soundTemplate = assets.LoadTemplate("audio/Sound");
  ASSERT_NE(soundTemplate, nullptr);
  Instantiate(*soundTemplate);
  GameObject* floor = GameObject::Create("Floor");
  floor->GetTransform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
  floor->AddComponent<Floor>();
  // Gives the sound object time to start before its instance is fetched.
  rt.RunFrames(2, 0.02);
  SoundController* sound = SoundController::Instance();
  ASSERT_NE(sound, nullptr);

  int templates = 0;
  // Both assets load as the same configuration type, so one loop covers the objects to clean and
  // the props.
  for (const char* mode : {"CleanBedFromObjectsConfig", "PropsOnBedConfig"}) {
    auto* config = assets.Load<CleanBedFromObjectsConfig>(mode);
    ASSERT_NE(config, nullptr) << mode;
    for (const ObjectsToCleanSet& set : config->cleanObjectsSets)
      for (const Handle<ObjectOnBedToClean>& prefab : set.prefabs) {
        ASSERT_NE(prefab.Get(), nullptr) << mode;
        const std::string name = prefab->GetGameObject().Name();
        GameObject* object = Instantiate(prefab->GetGameObject(), Vector3{0, 0.8f, 0}, Quaternion::Identity());
        // A thud still playing from the previous object would be taken for this one's, so the
        // source is silenced first.
        sound->propFloorSource->Stop();
        bool thud = false;
        // Fifty frames of 0.02 s make one second. A fall of 0.8 at normal gravity takes about 0.4
        // s, and the loop ends at the first thud.
        for (int i = 0; i < 50 && !thud; ++i) {
          rt.RunFrames(1, 0.02);
          thud = sound->IsPlaying(eSoundType::propFloor);
        }
        EXPECT_TRUE(thud) << mode << " " << name;
        // The frame after Destroy lets the object go before the next one is dropped at the same
        // spot.
        Destroy(object);
        rt.RunFrames(1, 0.02);
        ++templates;
      }
  }
  // Guards against configurations that load but are empty, for which the loops would check nothing
  // and still pass.
  EXPECT_GE(templates, 11);
}

}  // namespace
}  // namespace duvetta

// The jumping partners and the props on the bed, with the character tests'
// small bedroom (a BED_JOINT bed, ragdoll templates, the roster).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/detail.h"
#include "engine/tween/tweens.h"
#include "game/framework/event_bus.h"
#include "game/framework/shared_data.h"
#include "game/rules/clean_bed_rules.h"
#include "game/rules/rule_modifiers.h"
#include "tests/game/characters/characters_fixture.h"
#include "tests/unexpected_errors.h"

namespace duvetta {
namespace {

using characters_test::CharactersFixture;

struct ModifiersFixture : CharactersFixture {
  // Connects the provider to the data requests before a test creates a modifier, as the
  // characters' fixture is already built when this body runs.
  ModifiersFixture() {
    EventisObjectExtension::Subscribe<SharedDataCallback>(&managerListener, EventID::SHADED_DATA_REQUEST,
                                                          [this](const SharedDataCallback& cb) {
                                                            provider.HandleSharedDataRequest(cb);
                                                          });
  }
  // The partners made here carry no attack configuration.
  test::ExpectedErrors noAttacks{"has no attack configuration: it does not attack"};
  // The roster is filled first, so a partner template is there when the modifier needs one.
  // Handing out the data comes last and completes the set-up; it carries no bed. The record
  // belongs to the caller.
  PartnersJumpsToBedRuleModifier* Jumps(PartnersJumpsToBedRuleInfo& info) {
    roster.partnersOnLevel = {MakeTemplate("Partner", eCharacterType::girl)};
    auto* modifier = GameObject::Create("Jumps")->AddComponent<PartnersJumpsToBedRuleModifier>();
    modifier->SetRules(&info);
    modifier->Init(std::make_shared<ThrowPartnersProgressInfo>());
    provider.CreateLevelData(nullptr);
    return modifier;
  }
  // Jumping partners are recognised by the name of the holder they are placed under, which sets
  // them apart from other characters in the scene.
  std::vector<Character*> Jumpers() {
    std::vector<Character*> out;
    for (Character* c : FindObjectsOfType<Character>())
      if (c->GetTransform().Parent() && c->GetTransform().Parent()->Name() == "Parent for new partner")
        out.push_back(c);
    return out;
  }
  // True only if there is at least one such collider and all of them are enabled; a character
  // without any counts as off.
  static bool LoseCollidersOn(const Character& c) {
    std::vector<LoseCollider*> colliders;
    c.GetComponentsInChildren(colliders);
    bool on = !colliders.empty();
    for (LoseCollider* l : colliders) on = on && l->Enabled();
    return on;
  }

  SharedDataProvider provider;
  int managerListener = 0;
};

// Follows one partner along a fixed timeline: placed at 0 s, waiting until 3 s, in the air until 5
// s with the default jump duration of 2 s, then landed with its colliders on and a second partner
// placed.
TEST_F(ModifiersFixture, PartnersArePlacedJumpAfterTheWaitAndTheNextComesWhenOneLands) {
  PartnersJumpsToBedRuleInfo info;
  // Equal ends take the chance out of the wait, so the times below can be exact.
  info.waitBeforeJumpRange = {3, 3};
  info.targetRandomness = 0;
  Jumps(info);
  EXPECT_TRUE(Jumpers().empty());  // nothing before the level starts
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);
  std::vector<Character*> jumpers = Jumpers();
  ASSERT_EQ(jumpers.size(), 1u);  // placed right away: the data arrived before the start
  Character* first = jumpers[0];
  EXPECT_TRUE(first->IsSetUp());
  EXPECT_FALSE(LoseCollidersOn(*first));
  const Vector3 bedJoint = bed->GetTransform().Position();
  const Vector3 spot = first->GetTransform().Parent()->Position();
  // Measured in the horizontal plane only, since the direction around the bed is left open; 3 is
  // the default distance.
  EXPECT_NEAR(std::hypot(spot.x - bedJoint.x, spot.z - bedJoint.z), 3, 1e-4f);  // spawnDistance from the joint
  EXPECT_NEAR(spot.y, bedJoint.y, 1e-4f);                                       // spawnY 0

  // The jump is seen through the number of running tweens: one more than this while a partner is
  // in the air, and back to it after landing.
  const int tweens = Tweens::Get().Count();
  Seconds(2.9f);
  EXPECT_EQ(Tweens::Get().Count(), tweens);  // still waiting
  Seconds(0.2f);
  EXPECT_EQ(Tweens::Get().Count(), tweens + 1);  // jumping
  EXPECT_FALSE(LoseCollidersOn(*first));
  Seconds(1.8f);  // 4.9 s
  EXPECT_EQ(Jumpers().size(), 1u);
  Seconds(0.2f);  // 5.1 s: landed, the next one is placed
  EXPECT_EQ(Tweens::Get().Count(), tweens);
  EXPECT_TRUE(LoseCollidersOn(*first));
  EXPECT_EQ(Jumpers().size(), 2u);
}

TEST_F(ModifiersFixture, ALevelEndStopsTheJumpsButAJumpUnderWayCompletes) {
  struct Case {
    float endAt;
    bool firstColliders;
  };
  // At 1 s the partner is still in its 3 s wait, so it never jumps and its colliders stay off. At
  // 3.5 s it is half a second into the jump, which still runs to its landing at 5 s and switches
  // them on.
  const Case cases[] = {{1, false}, {3.5f, true}};  // while waiting, while jumping
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endAt);
    PartnersJumpsToBedRuleInfo info;
    info.waitBeforeJumpRange = {3, 3};
    PartnersJumpsToBedRuleModifier* modifier = Jumps(info);
    EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);
    Seconds(c.endAt);
    EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_DONE);
    EXPECT_FALSE(modifier->JumpsRunning());
    // Long enough for the jump to land and for another partner to appear if the sequence had not
    // stopped; the count of one shows that none did.
    Seconds(6);
    std::vector<Character*> jumpers = Jumpers();
    ASSERT_EQ(jumpers.size(), 1u);
    EXPECT_EQ(LoseCollidersOn(*jumpers[0]), c.firstColliders);
    // Destroying the holder takes the partner with it. The step after the loop lets this happen
    // before the next case counts its partners.
    for (Character* j : jumpers) Destroy(j->GetTransform().Parent()->GetGameObject());
    Destroy(modifier->GetGameObject());
    Steps(1);
  }
}

TEST_F(ModifiersFixture, PropsLieUnderTheirHolderSwitchedOffAndScaled) {
  CleanBedFromObjectsConfig config;
  GameObject* points = CreateGameObjectIn(rt.Scenes().TemplateStore(), "Points");
  for (eCleanObjectSize size : {eCleanObjectSize::small, eCleanObjectSize::large}) {
    GameObject* point = GameObject::Create("Point", &points->GetTransform());
    point->GetTransform().SetPosition({size == eCleanObjectSize::small ? -0.5f : 0.5f, 1, 0});
    point->AddComponent<ObjectOnBedSpawnPoint>()->size = size;
    GameObject* prop = CreateGameObjectIn(rt.Scenes().TemplateStore(), "Prop");
    prop->AddComponent<Rigidbody>()->SetMass(4);
    // Small and large each get one template and one point; medium gets neither, which is harmless
    // because its amount is 0.
    config.cleanObjectsSets.emplace_back(size, std::vector<Handle<ObjectOnBedToClean>>{
                                                   prop->AddComponent<ObjectOnBedToClean>()});
  }
  config.spawnPointsPrefab = points;
  PropsOnBedRuleInfo info;
  // One small and two large props make the three expected below. Both large ones use the same
  // template and the same point.
  info.objectAmounts = {{eCleanObjectSize::small, 1}, {eCleanObjectSize::medium, 0}, {eCleanObjectSize::large, 2}};
  info.objectsMassScale = 0.5f;
  auto* modifier = GameObject::Create("Props")->AddComponent<PropsOnBedRuleModifier>();
  modifier->config = &config;
  modifier->SetRules(&info);
  CaptureLog log;
  provider.CreateLevelData(nullptr);
  // No borders were configured, which costs one warning but does not keep the props from being
  // placed.
  EXPECT_EQ(log.Count(LogLevel::Warning, "bedBordersPrefab"), 1);

  std::vector<ObjectOnBedToClean*> props = FindObjectsOfType<ObjectOnBedToClean>();
  ASSERT_EQ(props.size(), 3u);
  for (ObjectOnBedToClean* prop : props) {
    EXPECT_EQ(prop->GetTransform().Parent()->Name(), "Objects on bed");
    // The component is switched off, so these props are scenery and not objects to be cleaned
    // away.
    EXPECT_FALSE(prop->Enabled());
    EXPECT_FLOAT_EQ(prop->GetComponent<Rigidbody>()->Mass(), 1);  // 4 x 0.5 x 0.5
  }
}

}  // namespace
}  // namespace duvetta

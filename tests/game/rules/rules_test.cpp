/*
 * Checks the records that describe a level's rule and modifiers, and how rule and modifier
 * components are tied to them. Small test kinds of rule and modifier write their calls into a
 * shared list, so a test can compare the order in which the framework reaches them. The tests go
 * from the records alone, through matching records to modifier templates by index, to a full
 * set-up in the order a level needs: records first, then the shared progress, then the data that
 * triggers initialisation. The last one reads the records through the type registry and copies
 * them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/data/level_rules.h"
#include "game/data/rules_info.h"
#include "game/framework/event_bus.h"
#include "game/framework/shared_data.h"

namespace duvetta {
namespace {

// Shared by all test rules and modifiers in call order. The fixture empties it before each test,
// and tests clear it again between phases.
std::vector<std::string> g_calls;

using S = eCleanObjectSize;
using Amounts = std::vector<CleanObjectsOnLevelAmount>;

// --- amounts ------------------------------------------------------------------------

TEST(ObjectAmounts, NewRecordsHoldOneEntryPerSize) {
  const Amounts expected{{S::small, 0}, {S::medium, 0}, {S::large, 0}};
  EXPECT_EQ(CleanBedFromObjectsRuleInfo().objectAmounts, expected);
  EXPECT_EQ(PropsOnBedRuleInfo().objectAmounts, expected);
  EXPECT_EQ(CleanBedFromObjectsRuleInfo().objectsMassScale, 1.0f);
}

// Both record kinds go through the same cases, because each has its own method for this and the
// two must agree.
TEST(ObjectAmounts, NormalisingKeepsFirstOfEachSizeThenFillsByLength) {
  struct Case {
    const char* name;
    Amounts in, out;
  };
  // After duplicates are dropped, a missing entry takes its size from the current length, not from
  // what is absent. {large 4} has length 1, so medium is added, then at length 2 large, which now
  // occurs twice. A list that is already complete keeps its order and is not sorted.
  const Case cases[] = {
      {"duplicates dropped, large appended",
       {{S::small, 2}, {S::small, 5}, {S::medium, 1}},
       {{S::small, 2}, {S::medium, 1}, {S::large, 0}}},
      {"only large: sizes by length, large twice", {{S::large, 4}}, {{S::large, 4}, {S::medium, 0}, {S::large, 0}}},
      {"complete list unchanged",
       {{S::medium, 1}, {S::small, 2}, {S::large, 3}},
       {{S::medium, 1}, {S::small, 2}, {S::large, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CleanBedFromObjectsRuleInfo clean;
    clean.objectAmounts = c.in;
    clean.CreateNewClearObjectsAmountElement();
    EXPECT_EQ(clean.objectAmounts, c.out);
    PropsOnBedRuleInfo props;
    props.objectAmounts = c.in;
    props.CreateNewClearObjectsAmountElement();
    EXPECT_EQ(props.objectAmounts, c.out);
  }
}

// --- test kinds of rule and modifier -------------------------------------------------------

// A modifier kind parameterised by the record kind it reads.
template <class Info>
class TestModifier : public RuleModifierBase {
 public:
  // The record type is set at construction, so an inactive template can already say which record
  // it needs.
  TestModifier() { modifierInfoType(TypeRegistry::Of<Info>()); }
  const TypeInfo* modifierInfoType() const override { return infoType_; }
  void modifierInfoType(const TypeInfo* type) override { infoType_ = type; }
  // A record of another kind leaves the pointer null.
  void SetRules(RuleModifierInfoBase* info) override { record = dynamic_cast<Info*>(info); }
  // The object's name goes into the entry, so two modifiers of the same kind can be told apart in
  // the list.
  void UpdateModifier() override { g_calls.push_back("update " + GetGameObject().Name()); }
  void OnInit() override { g_calls.push_back("init " + GetGameObject().Name()); }
  Info* record = nullptr;

 private:
  const TypeInfo* infoType_ = nullptr;
};
using ShrinkModifier = TestModifier<BedGettingSmallerRuleInfo>;
using JumpModifier = TestModifier<PartnersJumpsToBedRuleInfo>;
using WrongModifier = TestModifier<TimeRuleInfo>;  // names a record that is no modifier record

class TestRules : public BaseLevelRules {
 public:
  TestRules() : progress_(std::make_shared<ThrowPartnersProgressInfo>()), infoType_(TypeRegistry::Of<TimeRuleInfo>()) {}
  const ProgressInfoPtr& levelProgressInfo() const override { return progress_; }
  void levelProgressInfo(ProgressInfoPtr info) override { progress_ = std::move(info); }
  // A won rule returns before the modifiers are updated; the creation test relies on this to
  // expect an empty call list after the win.
  bool CheckWinCondition() override {
    if (won) return true;
    UpdateRuleModifiers();
    return false;
  }
  void SetLevelProgressInfo() override { progress_->SetLinearProgress(0.5f); }
  // Other record kinds are ignored and the duration keeps its value.
  void SetRules(RulesInfoBase* info) override {
    if (auto* time = dynamic_cast<TimeRuleInfo*>(info)) duration = time->levelDuration;
  }
  const TypeInfo* rulesInfoType() const override { return infoType_; }
  void rulesInfoType(const TypeInfo* type) override { infoType_ = type; }
  void OnInit() override { g_calls.push_back("init rule"); }
  bool won = false;
  float duration = 0;

 private:
  ProgressInfoPtr progress_;
  const TypeInfo* infoType_;
};

// Inactive template objects, as a level's templates are.
template <class T>
T* Template(const std::string& name) {
  GameObject* go = GameObject::Create(name);
  // Switched off before the component is added, so the template's component never lives on an
  // active object.
  go->SetActive(false);
  return go->AddComponent<T>();
}

struct RulesFixture : testing::Test {
  Runtime rt;
  void SetUp() override { g_calls.clear(); }
};

// Records are matched to modifiers by index: a record stays if its kind fits the modifier now at
// that index, otherwise a new one with default values takes the slot.
TEST_F(RulesFixture, ModifierRecordsFollowTheModifierList) {
  auto* shrink = Template<ShrinkModifier>("shrink");
  auto* jump = Template<JumpModifier>("jump");
  auto* wrong = Template<WrongModifier>("wrong");
  TimeRuleInfo info;
  EXPECT_FALSE(info.HaveAnyModifier());

  // Three templates, one record: the record matching template 0 stays, the others are new.
  auto* kept = new BedGettingSmallerRuleInfo();
  // A value other than the default of 0.5, so a kept record can be told from a new one.
  kept->minBedScale = 0.2f;
  info.RuleModifiersInfo.emplace_back(std::unique_ptr<RuleModifierInfoBase>(kept));
  info.RuleModifiers = {shrink, jump, shrink};
  EXPECT_TRUE(info.HaveAnyModifier());
  info.OnModifiersChanged();
  ASSERT_EQ(info.RuleModifiersInfo.size(), 3u);
  EXPECT_EQ(info.RuleModifiersInfo[0].Get(), kept);
  ASSERT_NE(info.RuleModifiersInfo[1].As<PartnersJumpsToBedRuleInfo>(), nullptr);
  ASSERT_NE(info.RuleModifiersInfo[2].As<BedGettingSmallerRuleInfo>(), nullptr);
  EXPECT_EQ(info.RuleModifiersInfo[2].As<BedGettingSmallerRuleInfo>()->minBedScale, 0.5f);

  // Moved modifiers get fresh records unless the kind at the index already matches.
  auto* jumpRecord = info.RuleModifiersInfo[1].Get();
  // Index 0 now needs a jump record and index 1 a shrink record, so both are replaced although a
  // fitting record existed at the other index. Index 2 keeps its kind.
  info.RuleModifiers = {jump, shrink, shrink};
  info.OnModifiersChanged();
  EXPECT_NE(info.RuleModifiersInfo[0].As<PartnersJumpsToBedRuleInfo>(), nullptr);
  EXPECT_NE(info.RuleModifiersInfo[1].As<BedGettingSmallerRuleInfo>(), nullptr);
  EXPECT_NE(info.RuleModifiersInfo[1].Get(), jumpRecord);
  EXPECT_NE(info.RuleModifiersInfo[2].As<BedGettingSmallerRuleInfo>(), nullptr);

  // Shortened: the records of the removed modifiers go.
  RuleModifierInfoBase* first = info.RuleModifiersInfo[0].Get();
  // Index 0 still holds a jump modifier, so its record survives the shortening unchanged.
  info.RuleModifiers = {jump};
  info.OnModifiersChanged();
  ASSERT_EQ(info.RuleModifiersInfo.size(), 1u);
  EXPECT_EQ(info.RuleModifiersInfo[0].Get(), first);

  // A template naming a record that is no modifier record leaves its slot empty.
  info.RuleModifiers = {wrong};
  info.OnModifiersChanged();
  ASSERT_EQ(info.RuleModifiersInfo.size(), 1u);
  EXPECT_FALSE(info.RuleModifiersInfo[0]);
}

// The level manager's order: rule, its record, modifiers with theirs, the list, then the data.
TEST_F(RulesFixture, RuleAndModifiersFollowTheLevelCreationOrder) {
  SharedDataProvider provider;
  int manager = 0;
  EventisObjectExtension::Subscribe<SharedDataCallback>(&manager, EventID::SHADED_DATA_REQUEST,
                                                        [&](const SharedDataCallback& cb) {
                                                          provider.HandleSharedDataRequest(cb);
                                                        });
  auto* ruleTemplate = Template<TestRules>("rule");
  TimeRuleInfo info;
  info.levelDuration = 12;
  info.RuleModifiers = {Template<ShrinkModifier>("shrink"), Template<ShrinkModifier>("shrink")};
  info.OnModifiersChanged();
  // Only the second record is changed, so the two modifiers of the same kind prove below that each
  // got the record of its own index.
  info.RuleModifiersInfo[1].As<BedGettingSmallerRuleInfo>()->minBedScale = 0.25f;

  TestRules* rule = Instantiate(*ruleTemplate);
  // The copy of an inactive template is inactive too and has to be switched on.
  rule->GetGameObject().SetActive(true);
  rule->SetRules(&info);
  std::vector<Handle<RuleModifierBase>> modifiers;
  for (size_t i = 0; i < info.RuleModifiers.size(); ++i) {
    auto* m = Instantiate(*static_cast<ShrinkModifier*>(info.RuleModifiers[i].Get()));
    m->GetGameObject().SetName("m" + std::to_string(i));
    m->GetGameObject().SetActive(true);
    m->SetRules(info.RuleModifiersInfo[i].Get());
    // Every modifier receives the rule's own progress record, so what the rule writes there the
    // modifiers read without any copying.
    m->Init(rule->levelProgressInfo());
    modifiers.emplace_back(m);
  }
  rule->SetRuleModifiers(modifiers);
  EXPECT_TRUE(g_calls.empty());  // nothing before the data is handed out
  provider.CreateLevelData(nullptr);
  // Handing out the data initialises the rule first and then the modifiers in list order.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"init rule", "init m0", "init m1"}));
  EXPECT_EQ(rule->duration, 12.0f);

  auto* m0 = static_cast<ShrinkModifier*>(modifiers[0].Get());
  auto* m1 = static_cast<ShrinkModifier*>(modifiers[1].Get());
  EXPECT_EQ(m0->record->minBedScale, 0.5f);  // each its own record, by index
  EXPECT_EQ(m1->record->minBedScale, 0.25f);
  EXPECT_EQ(m0->GetLevelProgressInfo(), rule->levelProgressInfo());  // the same record, shared

  // Before the level starts nobody asks the rule: the record keeps its initial values.
  const BaseLevelProgressInfo& progress = *rule->levelProgressInfo();
  EXPECT_FALSE(progress.GetLevelInProgress());
  EXPECT_EQ(progress.GetLinearProgress(), 0.0f);
  EXPECT_EQ(TimeLevelProgressInfo().progressSeconds, "00:00");

  g_calls.clear();
  EXPECT_FALSE(rule->CheckWinCondition());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"update m0", "update m1"}));
  Destroy(m0->GetGameObject());
  // The frame lets the destruction take effect. The list still holds a handle to the destroyed
  // modifier, and the rule must pass over it and update only the other one.
  rt.Frame(0.01);
  g_calls.clear();
  rule->CheckWinCondition();
  EXPECT_EQ(g_calls, std::vector<std::string>{"update m1"});
  rule->won = true;
  g_calls.clear();
  EXPECT_TRUE(rule->CheckWinCondition());
  EXPECT_TRUE(g_calls.empty());

  rule->SetRuleModifiers({});
  rule->UpdateRuleModifiers();  // a level without modifiers: nothing
  EXPECT_TRUE(rule->GetRuleModifiers().empty());
}

// Content authors these records by field name; the defaults are part of the game's tuning.
TEST(RuleRecords, RegisteredWithTheirFieldsAndDefaults) {
  struct Case {
    const char* type;
    const char* field;
    float value;
  };
  const Case cases[] = {
      {"TimeRuleInfo", "levelDuration", 30},
      {"ReachXPosRuleInfo", "xPosToReach", 0},
      {"ReachXPosRuleInfo", "gapToPosToWin", 0.1f},
      {"CleanBedFromObjectsRuleInfo", "objectsMassScale", 1},
      {"BedGettingSmallerRuleInfo", "minBedScale", 0.5f},
      {"PartnersJumpsToBedRuleInfo", "spawnDistance", 3},
      {"PartnersJumpsToBedRuleInfo", "spawnY", 0},
      {"PartnersJumpsToBedRuleInfo", "targetY", 1},
      {"PartnersJumpsToBedRuleInfo", "targetRandomness", 0.5f},
      {"PartnersJumpsToBedRuleInfo", "jumpForce", 1},
      {"PartnersJumpsToBedRuleInfo", "jumpDuration", 2},
      {"PropsOnBedRuleInfo", "objectsMassScale", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "." + c.field);
    const TypeInfo* type = TypeRegistry::Find(c.type);
    ASSERT_NE(type, nullptr);
    const FieldInfo* field = type->FindField(c.field);
    ASSERT_NE(field, nullptr);
    // Has to stop the case on a mismatch, because the value is read below through a float pointer.
    ASSERT_EQ(field->type->kind, FieldKind::Float);
    // The registry returns an untyped object that the caller owns, so it goes back through the
    // same type's destroy. The comparison in between is an EXPECT, which lets the loop reach that
    // line even when it fails.
    void* record = type->create();
    EXPECT_EQ(*static_cast<const float*>(field->Address(static_cast<const void*>(record))), c.value);
    type->destroy(record);
  }
  PartnersJumpsToBedRuleInfo jumps;
  EXPECT_EQ(jumps.waitBeforeJumpRange, Vector2(2, 4));
  const TypeInfo* timeInfo = TypeRegistry::Find("TimeRuleInfo");
  ASSERT_NE(timeInfo, nullptr);
  EXPECT_TRUE(timeInfo->DerivesFrom(*TypeRegistry::Of<RulesInfoBase>()));
  EXPECT_NE(timeInfo->FindField("RuleModifiersInfo"), nullptr);
  EXPECT_TRUE(TypeRegistry::Find("PropsOnBedRuleInfo")->DerivesFrom(*TypeRegistry::Of<RuleModifierInfoBase>()));

  // Records inside a level configuration copy deeply through their kind.
  TimeRuleInfo original;
  original.RuleModifiersInfo.emplace_back(std::make_unique<BedGettingSmallerRuleInfo>());
  Poly<RulesInfoBase> held(std::make_unique<TimeRuleInfo>(original));
  // Changed after the record was put into the holder and before the copy, so the 9 in the copy
  // shows that the held values are copied and not the default of 30.
  held.As<TimeRuleInfo>()->levelDuration = 9;
  Poly<RulesInfoBase> copy = held;
  ASSERT_NE(copy.As<TimeRuleInfo>(), nullptr);
  EXPECT_EQ(copy.As<TimeRuleInfo>()->levelDuration, 9.0f);
  ASSERT_EQ(copy->RuleModifiersInfo.size(), 1u);
  // The nested modifier record must be a separate object; if both configurations pointed to one, a
  // change in the copy would alter the source.
  EXPECT_NE(copy->RuleModifiersInfo[0].Get(), held->RuleModifiersInfo[0].Get());
}

}  // namespace
}  // namespace duvetta

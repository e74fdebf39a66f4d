/*
 * Checks how a level number becomes a configuration, and the configuration data around that
 * choice. The fixture builds an order in memory, without content files, and tests compare pointers
 * to see which entry was chosen. The choice also depends on state outside the order: the restart
 * flag in LevelManager and the LAST_LEVEL_CONFIG preference, which each successful choice writes.
 * The remaining tests cover the cycling opponent lists, the allowed character pairs and the
 * repairs made when a configuration is edited.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/prefs/run_prefs.h"
#include "game/data/level_config.h"
#include "game/level/level_manager.h"
#include "game/rules/throw_partners_rules.h"

namespace duvetta {
namespace {

// The order holds plain pointers while configs owns the objects. Each one is allocated separately,
// so its address stays valid as the vector grows.
struct OrderFixture : ::testing::Test {
  // An order of n configurations; configuration i pays i as its reward.
  void Fill(int n, int secondLap) {
    order.levelToStartOnSecondLap = secondLap;
    for (int i = 0; i < n; ++i) {
      configs.push_back(std::make_unique<BaseLevelConfig>());
      // The reward doubles as a mark of identity: a copy paying 1 must come from configs[1].
      configs.back()->levelMoneyReward = i;
      configs.back()->scene = "Scene" + std::to_string(i);
      order._levelConfigs.push_back(configs.back().get());
    }
  }
  Runtime rt;
  LevelOrder order;
  std::vector<std::unique_ptr<BaseLevelConfig>> configs;
};

TEST_F(OrderFixture, LevelNumbersMapToTheListThenLapOverItsTail) {
  struct Case {
    // n is the length of the list and s the level where later laps begin; level counts from 1,
    // index from 0. Up to n the index is level - 1, after that s - 1 + (level - 1 - n) % (n - s +
    // 1). With n = 10 and s = 6, level 15 gives 5 + 4 % 5 = 9 and level 16 gives 5 + 5 % 5 = 5.
    // The largest int gives 6 and shows that the arithmetic must not overflow.
    int n, s, level, index;
  };
  const Case cases[] = {
      {10, 6, 1, 0},   {1, 1, 1, 0},     {30, 6, 1, 0},      {10, 6, 10, 9},
      {10, 6, 11, 5},  {10, 6, 15, 9},   {10, 6, 16, 5},     {10, 6, 21, 5},
      {10, 1, 11, 0},  {10, 1, 20, 9},   {10, 1, 21, 0},     {10, 10, 10, 9},
      {10, 10, 11, 9}, {10, 10, 500, 9}, {30, 6, 30, 29},    {30, 6, 31, 5},
      {30, 6, 55, 29}, {30, 6, 56, 5},   {1, 1, 1000000, 0}, {10, 6, 2147483647, 5 + int((2147483647LL - 1 - 10) % 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("N=" + std::to_string(c.n) + " S=" + std::to_string(c.s) + " level " + std::to_string(c.level));
    LevelOrder o;
    o.levelToStartOnSecondLap = c.s;
    // Null entries are enough, as only the length of the list enters the calculation.
    o._levelConfigs.assign(size_t(c.n), nullptr);
    EXPECT_EQ(o.CalculateLevelCurrentConfigIndex(c.level), c.index);
  }
}

TEST_F(OrderFixture, ChosenIndexIsStoredAndReplaysReturnTheStoredOne) {
  Fill(10, 6);
  // Level 12 is the second level of the second lap: 5 + (12 - 1 - 10) % 5 = 6.
  EXPECT_EQ(order.GetLevelConfig(12), configs[6].get());
  EXPECT_EQ(Prefs::GetInt("LAST_LEVEL_CONFIG", -1), 6);

  Prefs::SetInt("LAST_LEVEL_CONFIG", 7);
  LevelManager::levelRestarted() = true;
  // By number, levels 1, 3 and 40 would give indices 0, 2 and 9, so getting 7 shows that the
  // stored index wins. It must also stay stored, or a second restart would replay another level.
  for (int level : {1, 3, 8, 40}) {
    Prefs::SetInt("LAST_LEVEL_CONFIG", 7);
    EXPECT_EQ(order.GetLevelConfig(level), configs[7].get()) << level;
    EXPECT_EQ(Prefs::GetInt("LAST_LEVEL_CONFIG", -1), 7);
  }
  // A stored index that is no index of the list falls back to the level number.
  Prefs::SetInt("LAST_LEVEL_CONFIG", 10);
  CaptureLog log;
  // Index 10 is one past the end of ten entries. Although the restart flag is still set, level 3
  // gives index 2, and the bad value is reported once.
  EXPECT_EQ(order.GetLevelConfig(3), configs[2].get());
  EXPECT_EQ(log.Count(LogLevel::Warning, "LAST_LEVEL_CONFIG"), 1);
}

TEST_F(OrderFixture, SceneOverrideGivesACopyWithThatSceneOnce) {
  Fill(3, 1);
  rt.Scenes().SetBuildList(
      {{"scenes/Start", {}}, {"scenes/A", {}}, {"scenes/B", {}}, {"scenes/C", {}}, {"rooms/Kitchen", {}}});
  // Build index 4 is "rooms/Kitchen"; the scene name is the last part of that path.
  order.SetDebugNextScene(4);
  BaseLevelConfig* copy = order.GetLevelConfig(2);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, configs[1].get());
  EXPECT_EQ(copy->Scene(), "Kitchen");
  // The copy keeps everything but the scene, while the entry in the list must stay unchanged,
  // since later plays use it again.
  EXPECT_EQ(copy->LevelMoneyReward(), 1);
  EXPECT_EQ(configs[1]->Scene(), "Scene1");
  // The override is used up by one call and -1 stands for none, so the next call returns the
  // list's own entry.
  EXPECT_EQ(order.debugSceneToLoadBuildIndex, -1);
  EXPECT_EQ(order.GetLevelConfig(2), configs[1].get());
  order.SetDebugNextScene(2);
  order.OnInitialize();  // loading the asset resets the override
  EXPECT_EQ(order.GetLevelConfig(2), configs[1].get());
}

TEST_F(OrderFixture, EmptyOrderGivesNoConfigurationWithAnError) {
  CaptureLog log;
  // An empty list has no index to give, so the result is null, and callers have to expect that.
  EXPECT_EQ(order.GetLevelConfig(1), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(LevelConfigLists, CursorsCycleAndCarryOverToTheReplay) {
  BaseLevelConfig config;
  config.partnerConfigs.resize(3);
  for (int i = 0; i < 3; ++i) config.partnerConfigs[size_t(i)].partnerHealth = float(i);
  config.catConfigs.resize(2);
  config.catConfigs[1].partnerHealth = 11;
  std::vector<float> partners;
  for (int play = 0; play < 2; ++play)  // two partners per play
    for (int p = 0; p < 2; ++p) partners.push_back(config.GetNextPartnerConfig().partnerHealth);
  // Four draws from three records: the fourth wraps round to the first, so the second play starts
  // with record 2 instead of beginning again.
  EXPECT_EQ(partners, (std::vector<float>{0, 1, 2, 0}));
  config.GetNextCatConfig();
  EXPECT_EQ(config.GetNextCatConfig().partnerHealth, 11);
  EXPECT_EQ(config.GetNextCatConfig().partnerHealth, 40);  // index 0 again, a default record
  // The cursor counts draws and is not wrapped itself: four draws leave 4, not 1. The three cat
  // draws in between did not move it, so the two lists advance separately.
  EXPECT_EQ(config.currentEnemyConfigIndex, 4);
  EXPECT_EQ(config.PartnersCount(), 3);
  EXPECT_EQ(config.CatsCount(), 2);
  EXPECT_EQ(config.BabiesCount(), 0);
}

TEST(OtherSettings, AllowedCharacterTypesFollowThePairsInOrder) {
  using T = eCharacterType;
  OtherSettingsSO settings;
  settings.allowedCharacterCombinations = {{T::boy, T::girl}, {T::girl, T::boy}, {T::boy, T::boy}};
  // A pair counts from either side, and repeats are kept. For boy the first two pairs each give
  // girl, and the pair of two boys gives boy twice, once for each side.
  EXPECT_EQ(settings.GetAllowedCharacterTypes(T::boy), (std::vector<T>{T::girl, T::girl, T::boy, T::boy}));
  EXPECT_EQ(settings.GetAllowedCharacterTypes(T::girl), (std::vector<T>{T::boy, T::boy}));
  EXPECT_EQ(settings.GetAllowedCharacterTypes(T::none), (std::vector<T>{}));
  // forVideos ignores the pairs and allows every type, itself included.
  EXPECT_EQ(settings.GetAllowedCharacterTypes(T::forVideos), (std::vector<T>{T::none, T::boy, T::girl, T::forVideos}));
}

// A modifier kind that reads the shrinking-bed record.
class ShrinkTestModifier : public RuleModifierBase {
 public:
  // The record kind is all the editing test needs from this class: it decides which record has to
  // stand beside the modifier.
  const TypeInfo* modifierInfoType() const override { return TypeRegistry::Of<BedGettingSmallerRuleInfo>(); }
  void modifierInfoType(const TypeInfo*) override {}
  void SetRules(RuleModifierInfoBase*) override {}
  void UpdateModifier() override {}
};
DUVETTA_REGISTER_PLAIN(ShrinkTestModifier, RuleModifierBase, "Tests.Level.ShrinkTestModifier");

TEST(LevelConfigEditing, TheRuleClearsTheSceneReplacesTheRecordAndSyncsModifiers) {
  Runtime rt;
  rt.Scenes().CreateScene("Edit");
  auto* mode = new ThrowPartnersModeConfig();  // kept for the test's run
  std::unique_ptr<ThrowPartnersModeConfig> modeOwner(mode);
  ThrowPartnersRules* rulesTemplate = GameObject::Create("Rules")->AddComponent<ThrowPartnersRules>();
  ShrinkTestModifier* shrink = GameObject::Create("Shrink")->AddComponent<ShrinkTestModifier>();

  BaseLevelConfig noRules;
  noRules.scene = "Bedroom";
  // Each entry of the result describes one change made, so an empty result means the configuration
  // was already consistent. Without rules the scene cannot be kept, and clearing it is the single
  // change.
  EXPECT_EQ(noRules.ApplyEditingRule().size(), 1u);
  EXPECT_EQ(noRules.Scene(), "");
  EXPECT_TRUE(noRules.ApplyEditingRule().empty());  // applying it again changes nothing

  struct Case {
    const char* name;
    RulesInfoBase* record;
    bool replaced;
  };
  const Case cases[] = {
      {"missing", nullptr, true},
      {"other kind", new TimeRuleInfo(), true},
      {"derived kinds do not count", new CleanBedFromObjectsRuleInfo(), true},
      {"right kind", new ThrowPartnersRuleInfo(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BaseLevelConfig config;
    config.scene = "Bedroom";
    config.rules = rulesTemplate;
    // The configuration takes ownership of the record here, so a replaced one must not be read
    // through c.record afterwards; below only its address is compared.
    config._RulesInfo.Reset(c.record);
    std::vector<std::string> edits = config.ApplyEditingRule();
    EXPECT_EQ(edits.size(), c.replaced ? 1u : 0u);
    ASSERT_NE(config.RulesInfo(), nullptr);
    EXPECT_NE(dynamic_cast<ThrowPartnersRuleInfo*>(config.RulesInfo()), nullptr);
    // The cast above accepts derived kinds too, so only the address shows whether the record was
    // kept or replaced.
    EXPECT_EQ(config.RulesInfo() == c.record, !c.replaced);
    EXPECT_EQ(config.Scene(), "Bedroom");
  }

  // With a mode configuration: allowed modifiers copied, modifier records brought in step.
  rulesTemplate->ruleConfig = mode;
  BaseLevelConfig config;
  config.rules = rulesTemplate;
  config._RulesInfo.Reset(new ThrowPartnersRuleInfo());
  // Two modifiers face a single record of the wrong kind. Bringing them in step replaces the first
  // record and adds a second, so that the record at each index fits the modifier at that index.
  // All of this counts as one change.
  config.RulesInfo()->RuleModifiers = {shrink, shrink};
  config.RulesInfo()->RuleModifiersInfo.emplace_back(std::make_unique<PropsOnBedRuleInfo>());
  EXPECT_EQ(config.ApplyEditingRule().size(), 1u);
  ASSERT_EQ(config.RulesInfo()->RuleModifiersInfo.size(), 2u);
  EXPECT_NE(config.RulesInfo()->RuleModifiersInfo[0].As<BedGettingSmallerRuleInfo>(), nullptr);
  EXPECT_NE(config.RulesInfo()->RuleModifiersInfo[1].As<BedGettingSmallerRuleInfo>(), nullptr);
  EXPECT_TRUE(config.ApplyEditingRule().empty());
  // The mode configuration lists no scenes, so none are allowed.
  EXPECT_TRUE(config.GetAllowedScenes().empty());
}

}  // namespace
}  // namespace duvetta

// The shipped campaign: thirty levels in the level order, the second lap from
// level 6, and within the levels that come round again every rule kind, every
// modifier and every level scene, each level in a scene its mode allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/core.h"
#include "game/data/level_config.h"
#include "game/data/level_rules.h"
#include "game/data/rules_info.h"
#include "game/game.h"

namespace duvetta {
namespace {

struct CampaignFixture : testing::Test {
  CampaignFixture() {
    EXPECT_TRUE(InstallGame(rt, DUVETTA_CONTENT_DIR));
    order = LevelOrder::Instance();
  }
  static std::string KindOf(const Component* c) {
    const TypeInfo* type = c ? TypeRegistry::TypeOfComponent(*c) : nullptr;
    return type ? type->name : "none";
  }
  Runtime rt;
  LevelOrder* order = nullptr;
};

TEST_F(CampaignFixture, ThirtyLevelsThenLapsOverLevelsSixToThirty) {
  ASSERT_EQ(order->LevelConfigs().size(), 30u);
  EXPECT_EQ(order->levelToStartOnSecondLap, 6);
  struct Case {
    int level, index;
  };
  for (const Case& c : {Case{1, 0}, Case{5, 4}, Case{6, 5}, Case{30, 29}, Case{31, 5}, Case{55, 29}, Case{56, 5},
                        Case{80, 29}, Case{81, 5}}) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(order->GetLevelConfig(c.level), order->LevelConfigs()[size_t(c.index)]);
  }
}

TEST_F(CampaignFixture, TheLapHoldsEveryRuleModifierAndSceneAndTheTenThrowLevels) {
  std::set<std::string> rules, modifiers, scenes, names;
  const std::vector<BaseLevelConfig*>& levels = order->LevelConfigs();
  for (size_t i = 0; i < levels.size(); ++i) {
    const BaseLevelConfig* level = levels[i];
    ASSERT_TRUE(level && level->LevelRules() && level->RulesInfo()) << i;
    SCOPED_TRACE(level->AssetName());
    names.insert(level->AssetName());
    // Every level's scene is one its mode offers, and one the build list holds.
    const std::vector<std::string> allowed = level->GetAllowedScenes();
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), level->Scene()), allowed.end());
    EXPECT_GE(rt.Scenes().BuildIndexOf(level->Scene()), 1);
    EXPECT_EQ(level->RulesInfo()->RuleModifiers.size(), level->RulesInfo()->RuleModifiersInfo.size());
    if (int(i) + 1 < order->levelToStartOnSecondLap) continue;  // the first five are not played again
    rules.insert(KindOf(level->LevelRules()));
    scenes.insert(level->Scene());
    for (const Handle<RuleModifierBase>& modifier : level->RulesInfo()->RuleModifiers)
      modifiers.insert(KindOf(modifier.Get()));
  }
  EXPECT_EQ(rules, (std::set<std::string>{"ThrowPartnersRules", "TimeLevelRules", "ReachXPosRules",
                                          "CleanBedFromObjectRules"}));
  EXPECT_EQ(modifiers, (std::set<std::string>{"BedGettingSmallerRuleModifier", "PartnersJumpsToBedRuleModifier",
                                              "PropsOnBedRuleModifier"}));
  EXPECT_EQ(scenes, (std::set<std::string>{"Bedroom", "NightBedroom", "KidsRoom", "Truck", "Raft"}));
  for (int i = 1; i <= 10; ++i) {
    const std::string name = (i < 10 ? "Level_0" : "Level_") + std::to_string(i);
    EXPECT_TRUE(names.count(name)) << name;
  }
  EXPECT_EQ(names.size(), levels.size()) << "no level twice";
}

}  // namespace
}  // namespace duvetta

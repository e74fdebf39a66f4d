// Every type of game/data/ that content and the inspector name, for the type registry.
#include "engine/core/reflect.h"
#include "game/data/character_type.h"
#include "game/data/colors_config.h"
#include "game/data/level_config.h"
#include "game/data/level_rules.h"
#include "game/data/partner_params.h"
#include "game/data/player_config.h"
#include "game/data/rules_info.h"
#include "game/data/save_manager.h"

namespace duvetta {

// Each class is registered with its base, or void where it has none to name, then a short name and
// a dotted one. The names are string literals, so renaming a C++ class does not change them. An
// enum's names are registered ahead of the records whose fields use it, because field descriptions
// take those names when they are built.
void RegisterGameDataTypes(TypeRegistry& types) {
  // character_type, partner_params
  types.RegisterEnum<eCharacterType>({"none", "boy", "girl", "forVideos"});
  // AttackParamsForChain and PlayerLimbsChainParam both have a chainType field of this enum, so
  // this line has to stay above their registrations.
  types.RegisterEnum<eBonesChain>({"l_arm", "r_arm", "l_leg", "r_leg", "hips", "head"});
  // A plain value with no base, held directly inside other records, as PartnersJumpsToBedRuleInfo
  // does with jumpingPartnerConfig.
  types.Register<PartnerParams, void>("PartnerParams", "_Scripts.Characters.PartnerParams");
  // Registered under Asset, unlike PartnerParams, which only points at one of these.
  types.Register<PartnerConfigSO, Asset>("PartnerConfigSO", "_Scripts.Characters.PartnerConfigSO");
  // The element type of PartnerConfigSO's chainsParams list.
  types.Register<AttackParamsForChain, void>("AttackParamsForChain", "_Scripts.Characters.AttackParamsForChain");
  // colors_config
  types.Register<LevelColorPaletteSO, Asset>("LevelColorPaletteSO", "_Scripts.Control.LevelColorPaletteSO");
  types.Register<ColorsConfig, Asset>("ColorsConfig", "_Scripts.Control.ColorsConfig");
  // level_config
  types.Register<BaseGameModeConfig, Asset>("BaseGameModeConfig", "_Scripts.Level.BaseGameModeConfig");
  // The three mode configurations that follow name BaseGameModeConfig as their base, which is
  // registered just before them.
  types.RegisterPlain<ThrowPartnersModeConfig, BaseGameModeConfig>("ThrowPartnersModeConfig",
                                                                   "_Scripts.Level.ThrowPartnersModeConfig");
  types.RegisterPlain<TimeGameModeConfig, BaseGameModeConfig>("TimeGameModeConfig",
                                                              "_Scripts.Level.TimeGameModeConfig");
  types.RegisterPlain<ReachXPosModeConfig, BaseGameModeConfig>("ReachXPosModeConfig",
                                                               "_Scripts.Level.ReachXPosModeConfig");
  types.Register<BaseLevelConfig, Asset>("BaseLevelConfig", "_Scripts.Level.BaseLevelConfig");
  types.Register<LevelOrder, Asset>("LevelOrder", "_Scripts.Level.LevelOrder");
  types.Register<AllowedCharacterTypesCombination, void>("AllowedCharacterTypesCombination",
                                                         "_Scripts.Level.AllowedCharacterTypesCombination");
  types.Register<OtherSettingsSO, Asset>("OtherSettingsSO", "_Scripts.Level.OtherSettingsSO");
  // level_rules
  types.Register<BaseLevelProgressInfo, void>("BaseLevelProgressInfo", "_Scripts.Rules.BaseLevelProgressInfo");
  // The progress kinds that follow share BaseLevelProgressInfo as their base.
  types.RegisterPlain<ThrowPartnersProgressInfo, BaseLevelProgressInfo>("ThrowPartnersProgressInfo",
                                                                        "_Scripts.Rules.ThrowPartnersProgressInfo");
  types.RegisterPlain<ReachXPosProgressInfo, BaseLevelProgressInfo>("ReachXPosProgressInfo",
                                                                    "_Scripts.Rules.ReachXPosProgressInfo");
  types.RegisterPlain<CleanBedFromObjectsProgressInfo, BaseLevelProgressInfo>(
      "CleanBedFromObjectsProgressInfo", "_Scripts.Rules.CleanBedFromObjectsProgressInfo");
  // Goes through Register, whereas the three other derived progress kinds go through
  // RegisterPlain.
  types.Register<TimeLevelProgressInfo, BaseLevelProgressInfo>("TimeLevelProgressInfo",
                                                               "_Scripts.Rules.TimeLevelProgressInfo");
  // The templates listed in RulesInfoBase::RuleModifiers are of this type; their modifierInfoType
  // selects the parameter record created for them.
  types.RegisterPlain<RuleModifierBase, SharedDataUserBehaviour>("RuleModifierBase", "_Scripts.Rules.RuleModifierBase");
  types.Register<BaseLevelRules, SharedDataUserBehaviour>("BaseLevelRules", "_Scripts.Rules.BaseLevelRules");
  // player_config
  types.Register<PlayerConfig::PlayerLimbsChainParam, void>("PlayerLimbsChainParam",
                                                            "_Scripts.Control.PlayerConfig.PlayerLimbsChainParam");
  // Holds a list of the nested record registered just above, whose dotted name includes the
  // enclosing class while its short name does not.
  types.Register<PlayerConfig, Asset>("PlayerConfig", "_Scripts.Control.PlayerConfig");
  // rules_info
  types.RegisterEnum<eCleanObjectSize>({"small", "medium", "large"});
  // Its size field uses the enum registered just above. Those names follow the enum's values,
  // small 0, medium 1 and large 2, and must keep that order because sizes are stored as integers.
  types.Register<CleanObjectsOnLevelAmount, void>("CleanObjectsOnLevelAmount",
                                                  "_Scripts.Rules.CleanObjectsOnLevelAmount");
  // The modifier list and its parameter records are described once, here; the rule kinds that
  // follow describe just the fields they add.
  types.Register<RulesInfoBase, void>("RulesInfoBase", "_Scripts.Rules.RulesInfoBase");
  // Adds no fields to RulesInfoBase and has no Describe of its own, hence RegisterPlain.
  types.RegisterPlain<ThrowPartnersRuleInfo, RulesInfoBase>("ThrowPartnersRuleInfo",
                                                            "_Scripts.Rules.ThrowPartnersRuleInfo");
  types.Register<TimeRuleInfo, RulesInfoBase>("TimeRuleInfo", "_Scripts.Rules.TimeRuleInfo");
  types.Register<ReachXPosRuleInfo, RulesInfoBase>("ReachXPosRuleInfo", "_Scripts.Rules.ReachXPosRuleInfo");
  types.Register<CleanBedFromObjectsRuleInfo, RulesInfoBase>("CleanBedFromObjectsRuleInfo",
                                                             "_Scripts.Rules.CleanBedFromObjectsRuleInfo");
  // RulesInfoBase::OnModifiersChanged looks this type up and creates a record only if it is found
  // and the wanted kind derives from it.
  types.RegisterPlain<RuleModifierInfoBase, void>("RuleModifierInfoBase", "_Scripts.Rules.RuleModifierInfoBase");
  // OnModifiersChanged also looks up the kind of the record a slot holds. A modifier record kind
  // that the registry cannot find would not be recognised as matching, and its authored values
  // would be replaced, so a new kind needs a line here.
  types.Register<BedGettingSmallerRuleInfo, RuleModifierInfoBase>("BedGettingSmallerRuleInfo",
                                                                  "_Scripts.Rules.BedGettingSmallerRuleInfo");
  types.Register<PartnersJumpsToBedRuleInfo, RuleModifierInfoBase>("PartnersJumpsToBedRuleInfo",
                                                                   "_Scripts.Rules.PartnersJumpsToBedRuleInfo");
  types.Register<PropsOnBedRuleInfo, RuleModifierInfoBase>("PropsOnBedRuleInfo", "_Scripts.Rules.PropsOnBedRuleInfo");
  // save_manager
  types.Register<SaveManager::SavedData, void>("SavedData", "_Scripts.Save.SaveManager.SavedData",
                                               &SaveManager::SavedData::Describe);
}

}  // namespace duvetta

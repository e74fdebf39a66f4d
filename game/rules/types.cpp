// Every type of game/rules/ that content and the inspector name, for the type registry.
#include "engine/core/reflect.h"
#include "game/rules/clean_bed_rules.h"
#include "game/rules/reach_xpos_rules.h"
#include "game/rules/rule_modifiers.h"
#include "game/rules/throw_partners_rules.h"
#include "game/rules/time_level_rules.h"

namespace duvetta {

// Each call ties a C++ type and its base to two strings: the bare class name and the same name
// under "_Scripts.Rules.". Both are plain literals, so renaming a class leaves them as they were
// and the compiler won't notice a mismatch. A void base, as for ObjectsToCleanSet, registers the
// type with no parent.
void RegisterGameRulesTypes(TypeRegistry& types) {
  // clean_bed_rules
  types.Register<ObjectsToCleanSet, void>("ObjectsToCleanSet", "_Scripts.Rules.ObjectsToCleanSet");
  types.Register<CleanBedFromObjectsConfig, BaseGameModeConfig>("CleanBedFromObjectsConfig",
                                                                "_Scripts.Rules.CleanBedFromObjectsConfig");
  types.Register<ObjectOnBedSpawnPoint, Component>("ObjectOnBedSpawnPoint", "_Scripts.Rules.ObjectOnBedSpawnPoint");
  types.RegisterPlain<ObjectOnBedToClean, Component>("ObjectOnBedToClean", "_Scripts.Rules.ObjectOnBedToClean");
  // The rules classes are registered directly under BaseLevelRules, even where the class is
  // declared through a template: TimeLevelRules derives from LevelRulesOf<TimeLevelProgressInfo,
  // TimeRuleInfo>, and that step isn't named here.
  types.RegisterPlain<CleanBedFromObjectRules, BaseLevelRules>("CleanBedFromObjectRules",
                                                               "_Scripts.Rules.CleanBedFromObjectRules");
  // reach_xpos_rules
  types.RegisterPlain<ReachXPosRules, BaseLevelRules>("ReachXPosRules", "_Scripts.Rules.ReachXPosRules");
  // rule_modifiers
  types.RegisterPlain<BedGettingSmallerRuleModifier, RuleModifierBase>("BedGettingSmallerRuleModifier",
                                                                       "_Scripts.Rules.BedGettingSmallerRuleModifier");
  types.RegisterPlain<PartnersJumpsToBedRuleModifier, RuleModifierBase>(
      "PartnersJumpsToBedRuleModifier", "_Scripts.Rules.PartnersJumpsToBedRuleModifier");
  // Shares RuleModifierBase with the two modifiers above but goes through Register, not
  // RegisterPlain, so copying a neighbour's line for a new modifier means choosing between the two
  // calls.
  types.Register<PropsOnBedRuleModifier, RuleModifierBase>("PropsOnBedRuleModifier",
                                                           "_Scripts.Rules.PropsOnBedRuleModifier");
  // throw_partners_rules
  types.RegisterPlain<ThrowPartnersRules, BaseLevelRules>("ThrowPartnersRules", "_Scripts.Rules.ThrowPartnersRules");
  // time_level_rules
  types.RegisterPlain<TimeLevelRules, BaseLevelRules>("TimeLevelRules", "_Scripts.Rules.TimeLevelRules");
}

}  // namespace duvetta

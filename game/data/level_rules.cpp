/*
 * Describes the stored fields of rules and progress records and runs the modifiers' share of a
 * physics step.
 */
#include "game/data/level_rules.h"

#include "game/data/level_config.h"

namespace duvetta {

// Pure in the class, yet derived destructors still call it, so it needs a body.
BaseLevelProgressInfo::~BaseLevelProgressInfo() = default;

void BaseLevelProgressInfo::Describe(TypeBuilder<BaseLevelProgressInfo>& t) {
  t.Field("levelInProgress", &BaseLevelProgressInfo::levelInProgress);
  t.Field("linearProgress", &BaseLevelProgressInfo::linearProgress);
}

void TimeLevelProgressInfo::Describe(TypeBuilder<TimeLevelProgressInfo>& t) {
  t.Field("progressSeconds", &TimeLevelProgressInfo::progressSeconds);
}

// The modifier list is not described: it is handed over at run time through SetRuleModifiers.
void BaseLevelRules::Describe(TypeBuilder<BaseLevelRules>& t) { t.Field("ruleConfig", &BaseLevelRules::ruleConfig); }

void BaseLevelRules::UpdateRuleModifiers() {
  for (size_t i = 0; i < ruleModifiers.size(); ++i)
    if (RuleModifierBase* modifier = ruleModifiers[i].Get()) modifier->UpdateModifier();
}

}  // namespace duvetta

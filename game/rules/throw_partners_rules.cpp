#include "game/rules/throw_partners_rules.h"

namespace duvetta {

ThrowPartnersRules::ThrowPartnersRules()
    : _levelProgressInfo(std::make_shared<ThrowPartnersProgressInfo>()),
      _rulesInfoType(TypeRegistry::Of<ThrowPartnersRuleInfo>()) {}

// A copy (an instantiated template) gets a progress record of its own.
ThrowPartnersRules::ThrowPartnersRules(const ThrowPartnersRules& other)
    : BaseLevelRules(other),
      _levelProgressInfo(std::make_shared<ThrowPartnersProgressInfo>()),
      _rulesInfoType(other._rulesInfoType) {}

bool ThrowPartnersRules::CheckWinCondition() {
  UpdateRuleModifiers();
  return false;
}

DUVETTA_REGISTER_PLAIN(ThrowPartnersRules, BaseLevelRules, "_Scripts.Rules.ThrowPartnersRules");

}  // namespace duvetta

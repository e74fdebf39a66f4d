// The throw-partners rule: the player wins by getting every other character
// off the bed while staying on it.
//
// So far only its contract is in place (its record kinds, the progress
// record made at construction, modifiers updated while there is no win); the
// win check and the progress formula come with the characters and the bed's
// triggers, until then it never reports a win.
#pragma once

#include "game/rules/level_rules.h"

namespace duvetta {

class ThrowPartnersRules : public BaseLevelRules {
 public:
  ThrowPartnersRules();
  ThrowPartnersRules(const ThrowPartnersRules& other);

  const ProgressInfoPtr& levelProgressInfo() const override { return _levelProgressInfo; }
  void levelProgressInfo(ProgressInfoPtr info) override { _levelProgressInfo = std::move(info); }
  bool CheckWinCondition() override;
  void SetLevelProgressInfo() override {}
  void SetRules(RulesInfoBase*) override {}
  const TypeInfo* rulesInfoType() const override { return _rulesInfoType; }
  void rulesInfoType(const TypeInfo* type) override { _rulesInfoType = type; }

 private:
  ProgressInfoPtr _levelProgressInfo;
  const TypeInfo* _rulesInfoType = nullptr;
};

}  // namespace duvetta

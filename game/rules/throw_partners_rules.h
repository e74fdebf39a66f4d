// The throw-partners rule: the player wins by getting every other character
// (partners, cats, babies) off the bed while its own hips stay in the win
// trigger. A character is out once it has failed (a lose collider touched a
// floor).
//
// The characters taking part are captured at LEVEL_START, with the level's
// partner health slot (the bot set up last) and its maximum health; later
// arrivals count neither for the win nor for the progress. Progress is the
// smaller of the damage dealt to the watched bot and 1 - 0.1 per character
// still in; it is not clamped.
#pragma once

#include <vector>

#include "game/characters/body_parts.h"
#include "game/data/level_rules.h"

namespace duvetta {

class Character;

class ThrowPartnersRules : public LevelRulesOf<ThrowPartnersProgressInfo, ThrowPartnersRuleInfo> {
 public:
  void OnEnable() override;
  void OnDestroy() override;

  bool CheckWinCondition() override;
  void SetLevelProgressInfo() override;
  void SetRules(RulesInfoBase*) override {}
  // Without a partner there is nobody to throw and the level is won at once.
  int PartnersNeeded() const override { return 1; }

  std::vector<Handle<Character>> charactersOnLevel;
  HealthControllerPtr partnersHealthController;
  float partnersMaxHealth = 0;

 private:
  void OnLevelStart();
};

}  // namespace duvetta

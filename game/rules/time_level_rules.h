// The survival rule: the player wins by holding out on the bed until the
// level's clock runs out (falling off fails as in every mode).
//
// The clock (_playTime) advances by the physics step in every step in which
// the level manager asks the rule, so it counts game time while the level
// runs only. The remaining time is kept as "mm:ss" text for the timer label;
// the timer sound plays once, in the first step with at most 3 s left.
#pragma once

#include <string>

#include "game/data/level_rules.h"

namespace duvetta {

class TimeLevelRules : public LevelRulesOf<TimeLevelProgressInfo, TimeRuleInfo> {
 public:
  // Seconds left before the timer sound plays.
  static constexpr float kTimerSoundSeconds = 3;

  bool CheckWinCondition() override;
  void SetLevelProgressInfo() override;
  void SetRules(RulesInfoBase* info) override;

  float LevelDuration() const { return _levelDuration; }
  float PlayTime() const { return _playTime; }
  bool TimerSoundPlayed() const { return timerSoundPlayed; }

  // A span of seconds as the timer shows it: rounded to the millisecond, then whole
  // minutes mod 60 and whole seconds mod 60, two digits each; no sign.
  static std::string FormatRemaining(float seconds);

 private:
  float _playTime = 0;
  float _levelDuration = 0;
  bool timerSoundPlayed = false;
};

}  // namespace duvetta

/*
 * Wins the level once enough play time has passed. SetLevelProgressInfo advances the clock and
 * CheckWinCondition only reads it, so the level ends only if both keep being called, the first
 * once per step.
 */
#include "game/rules/time_level_rules.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/audio/sound_controller.h"

namespace duvetta {

void TimeLevelRules::SetRules(RulesInfoBase* info) {
  if (auto* time = dynamic_cast<TimeRuleInfo*>(info)) {
    _levelDuration = time->levelDuration;
    return;
  }
  _levelDuration = TimeRuleInfo().levelDuration;
  Log::Error("TimeLevelRules needs a TimeRuleInfo: the level lasts the default " + std::to_string(int(_levelDuration)) +
                 " s",
             this);
}

std::string TimeLevelRules::FormatRemaining(float seconds) { return FormatMinutesSeconds(seconds); }

void TimeLevelRules::SetLevelProgressInfo() {
  _playTime += Time::DeltaTime();
  // A zero duration would divide by zero, so progress reads 0. Otherwise 15 s of 60 give 0.25.
  progress().SetLinearProgress(_levelDuration == 0 ? 0.0f : Math::Clamp01(_playTime / _levelDuration));
  progress().progressSeconds = FormatRemaining(_levelDuration - _playTime);
}

bool TimeLevelRules::CheckWinCondition() {
  // The flag makes this a single cue, and it is set even when no sound controller exists.
  if (_levelDuration - _playTime <= kTimerSoundSeconds && !timerSoundPlayed) {
    if (SoundController* sound = SoundController::Instance()) sound->PlaySound(eSoundType::timer, 1);
    timerSoundPlayed = true;
  }
  if (_playTime >= _levelDuration) {
    progress().SetLevelInProgress(false);
    return true;
  }
  UpdateRuleModifiers();
  return false;
}

}  // namespace duvetta

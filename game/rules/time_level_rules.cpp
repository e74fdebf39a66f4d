/*
 * Runs the level's clock and reports the win when the time is used up. SetLevelProgressInfo is
 * where _playTime advances; CheckWinCondition just compares it, so win and timer sound rely on
 * progress being updated in each step.
 */
#include "game/rules/time_level_rules.h"

#include <cmath>
#include <cstdio>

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
  Log::Error("TimeLevelRules needs a TimeRuleInfo: the level lasts the default " +
                 std::to_string(int(_levelDuration)) + " s",
             this);
}

std::string TimeLevelRules::FormatRemaining(float seconds) {
  // Rounding comes before the split, so 59.9996 s becomes 60000 ms and reads 01:00. The absolute
  // value keeps a minus sign out of the text when the last step overshoots the duration.
  const long long milliseconds = std::llabs(std::llround(double(seconds) * 1000.0));
  const long long minutes = milliseconds / 60000 % 60, wholeSeconds = milliseconds / 1000 % 60;
  char text[8];
  std::snprintf(text, sizeof text, "%02lld:%02lld", minutes, wholeSeconds);
  return text;
}

void TimeLevelRules::SetLevelProgressInfo() {
  _playTime += Time::DeltaTime();
  // A duration of 0 would divide by zero; progress reads 0 then, and the win check passes at once.
  progress().SetLinearProgress(_levelDuration == 0 ? 0.0f : Mathf::Clamp01(_playTime / _levelDuration));
  progress().progressSeconds = FormatRemaining(_levelDuration - _playTime);
}

bool TimeLevelRules::CheckWinCondition() {
  if (_levelDuration - _playTime <= kTimerSoundSeconds && !timerSoundPlayed) {
    if (SoundController* sound = SoundController::Instance()) sound->PlaySound(eSoundType::timer, 1);
    // Set even when there is no SoundController, so the sound is not tried again later.
    timerSoundPlayed = true;
  }
  if (_playTime >= _levelDuration) {
    progress().SetLevelInProgress(false);
    return true;
  }
  UpdateRuleModifiers();
  return false;
}

DUVETTA_REGISTER_PLAIN(TimeLevelRules, BaseLevelRules, "_Scripts.Rules.TimeLevelRules");

}  // namespace duvetta

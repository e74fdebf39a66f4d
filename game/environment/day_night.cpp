/*
 * Drives a colour filter and an animator parameter from one number, the level's progress. Start
 * looks up the targets and decides once whether the level's rule allows the change; LateUpdate
 * then reads the progress each frame and hands it to Apply. Start has to come first, as Apply uses
 * the parameter id and grading pointer it stores.
 */
#include "game/environment/day_night.h"

#include "engine/render/animation.h"
#include "engine/render/components.h"
#include "game/data/level_flow.h"
#include "game/data/level_rules.h"

namespace duvetta {

void DayNightController::Describe(TypeBuilder<DayNightController>& t) {
  t.Field("lightAnimator", &DayNightController::lightAnimator);
  t.Field("postProcessVolume", &DayNightController::postProcessVolume);
  t.Field("colorFilterNight", &DayNightController::colorFilterNight);
  t.Field("colorFilterDay", &DayNightController::colorFilterDay);
}

void DayNightController::Start() {
  levelProgressId = Animator::StringToHash("LevelProgress");
  if (PostProcessVolume* volume = postProcessVolume.Get()) _postProcessColorGrading = volume->GetColorGrading();
  LevelFlow* level = LevelFlow::Current();
  const BaseLevelRules* rules = level ? level->LevelRules() : nullptr;
  playDayNightAnim = RunsUnder(rules);
  if (Animator* animator = lightAnimator.Get()) animator->SetFloat(levelProgressId, 0);
}

bool DayNightController::RunsUnder(const BaseLevelRules* rules) {
  // Told apart by the progress record each rule kind makes: the throw and clean rules keep the light.
  if (!rules) return true;
  // A missing progress record fails both casts and so counts as a level where the light changes.
  const BaseLevelProgressInfo* progress = rules->levelProgressInfo().get();
  return !dynamic_cast<const CleanBedFromObjectsProgressInfo*>(progress) &&
         !dynamic_cast<const ThrowPartnersProgressInfo*>(progress);
}

void DayNightController::Apply(float p) {
  // The raw grading pointer lies inside the volume's profile, so the volume's handle is tested
  // along with it. With the default colours, p = 0.5 gives a red of 0.25 + 0.75 x 0.5 = 0.625.
  if (ColorGrading* grading = _postProcessColorGrading; grading && postProcessVolume)
    grading->colorFilter = FilterAt(p);
  if (Animator* animator = lightAnimator.Get()) animator->SetFloat(levelProgressId, p);
}

void DayNightController::LateUpdate() {
  if (!playDayNightAnim) return;
  LevelFlow* level = LevelFlow::Current();
  const BaseLevelProgressInfo* progress = level ? level->GetLevelProgressInfo() : nullptr;
  Apply(progress ? progress->GetLinearProgress() : 0.0f);
}

}  // namespace duvetta

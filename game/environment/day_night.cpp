/*
 * Feeds the level's linear progress into a colour filter and an animator parameter once a frame.
 * Start looks up the parameter id, the colour grading and the level rule a single time; LateUpdate
 * relies on that outcome and leaves the writing to Apply.
 */
#include "game/environment/day_night.h"

#include "engine/render/animation.h"
#include "engine/render/components.h"
#include "game/level/level_manager.h"
#include "game/rules/clean_bed_rules.h"
#include "game/rules/throw_partners_rules.h"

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
  LevelManager* manager = LevelManager::Instance();
  const BaseLevelRules* rules = manager ? manager->LevelRules() : nullptr;
  playDayNightAnim = RunsUnder(rules);
  if (Animator* animator = lightAnimator.Get()) animator->SetFloat(levelProgressId, 0);
}

// A null rule gives true, since both casts of null are null. Classes derived from the two kinds
// are excluded as well.
bool DayNightController::RunsUnder(const BaseLevelRules* rules) {
  return !dynamic_cast<const CleanBedFromObjectRules*>(rules) && !dynamic_cast<const ThrowPartnersRules*>(rules);
}

void DayNightController::Apply(float p) {
  // The grading is a plain pointer into the volume, so the volume's handle is tested with it. With
  // the default colours, p = 0.5 gives red 0.625, halfway from 0.25 to 1.
  if (ColorGrading* grading = _postProcessColorGrading; grading && postProcessVolume) grading->colorFilter = FilterAt(p);
  if (Animator* animator = lightAnimator.Get()) animator->SetFloat(levelProgressId, p);
}

void DayNightController::LateUpdate() {
  if (!playDayNightAnim) return;
  LevelManager* manager = LevelManager::Instance();
  const BaseLevelProgressInfo* progress = manager ? manager->GetLevelProgressInfo() : nullptr;
  // Without a manager or progress record, 0 is applied, which is full night.
  Apply(progress ? progress->GetLinearProgress() : 0.0f);
}

DUVETTA_REGISTER(DayNightController, Component, "_Scripts.Environment.DayNightController");

}  // namespace duvetta

// Night turning to day with the level's progress, in levels measured in
// time or distance (every rule but clean-the-bed and throw-partners).
//
// Every frame after the updates the colour filter of the volume's colour
// grading is the night colour plus (day - night) x the progress, component by
// component, and the light animator's "LevelProgress" is the progress; before
// the level starts that is night, after it ends the last progress. In the
// other levels the light keeps its authored state (the parameter is 0).
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"

namespace duvetta {

class Animator;
class BaseLevelRules;
class PostProcessVolume;
struct ColorGrading;

class DayNightController : public Component {
 public:
  static void Describe(TypeBuilder<DayNightController>& t);
  void Start() override;
  void LateUpdate() override;

  // Whether night turns to day under this rule: every kind but clean-the-bed and throw-partners.
  static bool RunsUnder(const BaseLevelRules* rules);
  // The colour filter at progress p.
  Color FilterAt(float p) const { return colorFilterNight + (colorFilterDay - colorFilterNight) * p; }
  // Applies progress p to the filter and the light animation.
  void Apply(float p);

  Handle<Animator> lightAnimator;
  Handle<PostProcessVolume> postProcessVolume;
  Color colorFilterNight{0.25f, 0.3f, 0.55f, 1};
  Color colorFilterDay = Color::White();
  bool playDayNightAnim = false;

 private:
  ColorGrading* _postProcessColorGrading = nullptr;  // inside the volume's profile
  int levelProgressId = 0;
};

}  // namespace duvetta

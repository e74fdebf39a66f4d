// The game's shared colours (one configuration asset, "ColorsConfig"): the
// limb trackers' colours and speeds, the partner highlight colour and how
// long a highlight lasts, and one colour palette per level scene (the level
// progress bar's background gradient).
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "game/framework/singleton.h"

namespace duvetta {

// The colours of one scene.
class LevelColorPaletteSO : public Asset {
 public:
  static void Describe(TypeBuilder<LevelColorPaletteSO>& t);
  const std::string& SceneName() const { return sceneName; }
  const Gradient& ProgressbarBackgroundGradient() const { return progressbarBackgroundGradient; }
  // The scenes a palette can belong to (the build list's names).
  static std::vector<std::string> GetAllScenesNames();

  std::string sceneName;
  Gradient progressbarBackgroundGradient;
};

class ColorsConfig : public SingletonScriptableObject<ColorsConfig> {
 public:
  static void Describe(TypeBuilder<ColorsConfig>& t);

  Color PartnerHighlightColor() const { return partnerHighlightColor; }
  float HighlightDisableDuration() const { return highlightDisableDuration; }
  Color BoneTrackerCalmColor1() const { return boneTrackerCalmColor1; }
  Color BoneTrackerCalmColor2() const { return boneTrackerCalmColor2; }
  Color BoneTrackerHandleColor() const { return boneTrackerHandleColor; }
  float BoneTrackerPulsingSpeed() const { return boneTrackerPulsingSpeed; }
  float BoneTrackerHandledChangeColorSpeed() const { return boneTrackerHandledChangeColorSpeed; }

  // The first palette whose SceneName is exactly sceneName, or null.
  LevelColorPaletteSO* GetPaletteBySceneName(const std::string& sceneName) const;
  // Keeps only the first palette of each scene, in order of first appearance
  // (the content tool's fix of this asset).
  void DeleteCopiedPalettes();
  // Indexes in levelPalettes of the palettes whose scene an earlier palette already has.
  std::vector<size_t> CopiedPaletteIndexes() const;

  std::vector<LevelColorPaletteSO*> levelPalettes;
  Color partnerHighlightColor{0, 0, 0, 0};
  float highlightDisableDuration = 2;  // seconds
  Color boneTrackerCalmColor1{0, 0, 0, 0};
  Color boneTrackerCalmColor2{0, 0, 0, 0};
  Color boneTrackerHandleColor{0, 0, 0, 0};
  float boneTrackerPulsingSpeed = 1.5f;
  float boneTrackerHandledChangeColorSpeed = 3;
};

}  // namespace duvetta

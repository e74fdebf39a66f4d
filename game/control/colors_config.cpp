/*
 * Binds the level palette and colour configuration fields to the names they are described under,
 * and looks after the list of palettes. Lookup is by scene name and takes the first match, and
 * duplicate removal likewise keeps the first palette of each name. Both types are registered as
 * assets at the end.
 */
#include "game/control/colors_config.h"

#include "game/framework/utilities.h"

namespace duvetta {

void LevelColorPaletteSO::Describe(TypeBuilder<LevelColorPaletteSO>& t) {
  t.Field("sceneName", &LevelColorPaletteSO::sceneName);
  t.Field("progressbarBackgroundGradient", &LevelColorPaletteSO::progressbarBackgroundGradient);
}

std::vector<std::string> LevelColorPaletteSO::GetAllScenesNames() { return ScenesDropdown::GetScenesInBuildSettings(); }

void ColorsConfig::Describe(TypeBuilder<ColorsConfig>& t) {
  t.Field("levelPalettes", &ColorsConfig::levelPalettes);
  t.Field("partnerHighlightColor", &ColorsConfig::partnerHighlightColor);
  t.Field("highlightDisableDuration", &ColorsConfig::highlightDisableDuration);
  t.Field("boneTrackerCalmColor1", &ColorsConfig::boneTrackerCalmColor1);
  t.Field("boneTrackerCalmColor2", &ColorsConfig::boneTrackerCalmColor2);
  t.Field("boneTrackerHandleColor", &ColorsConfig::boneTrackerHandleColor);
  t.Field("boneTrackerPulsingSpeed", &ColorsConfig::boneTrackerPulsingSpeed);
  t.Field("boneTrackerHandledChangeColorSpeed", &ColorsConfig::boneTrackerHandledChangeColorSpeed);
}

// Null entries are skipped, and a scene without a palette gives null, so callers must check the
// result.
LevelColorPaletteSO* ColorsConfig::GetPaletteBySceneName(const std::string& sceneName) const {
  for (LevelColorPaletteSO* palette : levelPalettes)
    if (palette && palette->SceneName() == sceneName) return palette;
  return nullptr;
}

// Rebuilds the list in its old order. With palettes for scenes A, B, A the third is dropped and
// reported as "/levelPalettes/2": indices in the messages refer to the list before removal.
std::vector<std::string> ColorsConfig::DeleteCopiedPalettes() {
  std::vector<std::string> removed;
  std::vector<LevelColorPaletteSO*> kept;
  for (size_t i = 0; i < levelPalettes.size(); ++i) {
    LevelColorPaletteSO* palette = levelPalettes[i];
    // A null entry compares as an empty name, so at most one null entry survives.
    const std::string name = palette ? palette->SceneName() : std::string();
    bool seen = false;
    for (LevelColorPaletteSO* k : kept) seen = seen || (k ? k->SceneName() : std::string()) == name;
    if (seen)
      removed.push_back("/levelPalettes/" + std::to_string(i) + ": a second palette for scene '" + name + "' (removed)");
    else
      kept.push_back(palette);
  }
  levelPalettes = std::move(kept);
  return removed;
}

DUVETTA_REGISTER(LevelColorPaletteSO, Asset, "_Scripts.Control.LevelColorPaletteSO");
DUVETTA_REGISTER(ColorsConfig, Asset, "_Scripts.Control.ColorsConfig");

}  // namespace duvetta

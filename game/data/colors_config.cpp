/*
 * Describes the shared colour asset to the loader, finds a scene's palette and weeds out repeated
 * ones. CopiedPaletteIndexes serves both runs of the content check: CheckPalettes either reports
 * those indexes or has DeleteCopiedPalettes erase them. The lookup takes the first match, so
 * erasing later palettes of a named scene does not change its result.
 */
#include "game/data/colors_config.h"

#include "game/framework/utilities.h"

namespace duvetta {

void LevelColorPaletteSO::Describe(TypeBuilder<LevelColorPaletteSO>& t) {
  t.Field("sceneName", &LevelColorPaletteSO::sceneName);
  t.Field("progressbarBackgroundGradient", &LevelColorPaletteSO::progressbarBackgroundGradient).Range(0, 1);
}

std::vector<std::string> LevelColorPaletteSO::GetAllScenesNames() { return ScenesDropdown::GetScenesInBuildSettings(); }

namespace {
void CheckPalettes(ColorsConfig& config, ValidateContext& context);
}  // namespace

void ColorsConfig::Describe(TypeBuilder<ColorsConfig>& t) {
  t.Field("levelPalettes", &ColorsConfig::levelPalettes);
  t.Field("partnerHighlightColor", &ColorsConfig::partnerHighlightColor).Range(0, 1);
  t.Field("highlightDisableDuration", &ColorsConfig::highlightDisableDuration).NonNegative();
  t.Field("boneTrackerCalmColor1", &ColorsConfig::boneTrackerCalmColor1).Range(0, 1);
  t.Field("boneTrackerCalmColor2", &ColorsConfig::boneTrackerCalmColor2).Range(0, 1);
  t.Field("boneTrackerHandleColor", &ColorsConfig::boneTrackerHandleColor).Range(0, 1);
  t.Field("boneTrackerPulsingSpeed", &ColorsConfig::boneTrackerPulsingSpeed).Finite();
  t.Field("boneTrackerHandledChangeColorSpeed", &ColorsConfig::boneTrackerHandledChangeColorSpeed).Finite();
  t.Validate(&CheckPalettes);
}

LevelColorPaletteSO* ColorsConfig::GetPaletteBySceneName(const std::string& sceneName) const {
  for (LevelColorPaletteSO* palette : levelPalettes)
    if (palette && palette->SceneName() == sceneName) return palette;
  return nullptr;
}

// Compares each entry with earlier ones only and stops at the first match, so an index appears
// once and the result ascends, which DeleteCopiedPalettes relies on. Scenes A, B, A, A give 2 and
// 3.
std::vector<size_t> ColorsConfig::CopiedPaletteIndexes() const {
  std::vector<size_t> copies;
  auto nameOf = [](const LevelColorPaletteSO* p) { return p ? p->SceneName() : std::string(); };
  for (size_t i = 0; i < levelPalettes.size(); ++i)
    for (size_t k = 0; k < i; ++k)
      if (nameOf(levelPalettes[k]) == nameOf(levelPalettes[i])) {
        copies.push_back(i);
        break;
      }
  return copies;
}

void ColorsConfig::DeleteCopiedPalettes() {
  const std::vector<size_t> copies = CopiedPaletteIndexes();
  // Erases from the back so that the indexes still to come stay valid: with 2 and 3, entry 3 goes
  // first. The test comes before the decrement, so the unsigned counter ends the loop at 0.
  for (size_t n = copies.size(); n-- > 0;) levelPalettes.erase(levelPalettes.begin() + long(copies[n]));
}

namespace {
// The content tool's check: a second palette for a scene is never used; the fix removes it.
void CheckPalettes(ColorsConfig& config, ValidateContext& context) {
  // A fixing run changes the list and reports nothing here.
  if (context.Fixing()) {
    config.DeleteCopiedPalettes();
    return;
  }
  for (size_t i : config.CopiedPaletteIndexes())
    context.Problem("levelPalettes",
                    "palette " + std::to_string(i) + " repeats the scene '" + config.levelPalettes[i]->SceneName() +
                        "' of an earlier one",
                    true);
}
}  // namespace

}  // namespace duvetta

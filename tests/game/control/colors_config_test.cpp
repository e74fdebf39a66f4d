#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/control/colors_config.h"

namespace duvetta {
namespace {

TEST(ColorsConfigTest, PalettesAreFoundByExactSceneNameAndCopiesRemoved) {
  std::vector<std::unique_ptr<LevelColorPaletteSO>> owned;
  ColorsConfig config;
  for (const char* name : {"Bedroom", "Truck", "Bedroom", "bedroom", "Truck", "Attic"}) {
    owned.push_back(std::make_unique<LevelColorPaletteSO>());
    owned.back()->sceneName = name;
    config.levelPalettes.push_back(owned.back().get());
  }
  EXPECT_EQ(config.GetPaletteBySceneName("Bedroom"), owned[0].get());  // the earlier of two
  EXPECT_EQ(config.GetPaletteBySceneName("bedroom"), owned[3].get());  // exact comparison
  EXPECT_EQ(config.GetPaletteBySceneName("Kitchen"), nullptr);

  const std::vector<std::string> removed = config.DeleteCopiedPalettes();
  EXPECT_EQ(removed.size(), 2u);
  const std::vector<LevelColorPaletteSO*> expected = {owned[0].get(), owned[1].get(), owned[3].get(), owned[5].get()};
  EXPECT_EQ(config.levelPalettes, expected);
  EXPECT_TRUE(config.DeleteCopiedPalettes().empty());
}

}  // namespace
}  // namespace duvetta

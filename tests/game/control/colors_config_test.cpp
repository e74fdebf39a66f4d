/*
 * Checks that the colour config finds level palettes by scene name and drops repeated ones, first
 * through its own methods and then through the validate hook in its type's registry entry.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/data/colors_config.h"

namespace duvetta {
namespace {

TEST(ColorsConfigTest, PalettesAreFoundByExactSceneNameAndCopiesRemoved) {
  // The config's list holds plain pointers; this vector owns the palettes, so they outlive their
  // removal from the list and can still be compared.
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

  // Index 2 repeats the name at 0 and index 4 the one at 1, while "bedroom" at 3 counts as
  // different, leaving 0, 1, 3 and 5 in order.
  EXPECT_EQ(config.CopiedPaletteIndexes(), (std::vector<size_t>{2, 4}));
  config.DeleteCopiedPalettes();
  const std::vector<LevelColorPaletteSO*> expected = {owned[0].get(), owned[1].get(), owned[3].get(), owned[5].get()};
  EXPECT_EQ(config.levelPalettes, expected);
  EXPECT_TRUE(config.CopiedPaletteIndexes().empty());
}

TEST(ColorsConfigTest, TheContentToolReportsAndRemovesCopiedPalettes) {
  LevelColorPaletteSO a, b;
  a.sceneName = b.sceneName = "Bedroom";
  ColorsConfig config;
  config.levelPalettes = {&a, &b};
  const TypeInfo* type = TypeRegistry::Of<ColorsConfig>();
  ASSERT_TRUE(type && type->validate);
  ValidateContext check(false);
  type->validate(&config, check);
  ASSERT_EQ(check.Problems().size(), 1u);
  EXPECT_TRUE(check.Problems()[0].fixable);
  EXPECT_EQ(config.levelPalettes.size(), 2u);  // a check changes nothing
  // The context's flag decides between reporting and repairing; the repair keeps the earlier
  // palette.
  ValidateContext fix(true);
  type->validate(&config, fix);
  EXPECT_EQ(config.levelPalettes, std::vector<LevelColorPaletteSO*>{&a});
}

}  // namespace
}  // namespace duvetta

/*
 * Checks that quitting a run saves its preferences, and that a second run in the same process sees
 * them only after opening the same folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "engine/core/core.h"
#include "engine/prefs/run_prefs.h"

namespace duvetta {
namespace {

TEST(Prefs, QuittingTheRunSavesAndAFreshRunStartsEmpty) {
  // The process id keeps test processes running at once apart, and the removal clears leftovers
  // from an earlier process with that id.
  auto dir = std::filesystem::temp_directory_path() / ("duvetta-pp-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  {
    Runtime rt;
    ASSERT_TRUE(Prefs::OpenIn(dir));
    Prefs::SetInt("LAST_LEVEL_CONFIG", 3);
    rt.Quit();  // saves; nothing else did
  }
  {
    Runtime rt;
    EXPECT_FALSE(Prefs::HasKey("LAST_LEVEL_CONFIG"));  // not opened: memory only, fresh
    ASSERT_TRUE(Prefs::OpenIn(dir));
    EXPECT_EQ(Prefs::GetInt("LAST_LEVEL_CONFIG"), 3);
    auto dump = Prefs::Store().Dump();
    ASSERT_EQ(dump.size(), 1u);
    EXPECT_EQ(dump[0].second, "int 3");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace duvetta

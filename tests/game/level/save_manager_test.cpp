/*
 * Checks the player's saved record, four whole numbers kept as one JSON text under MAIN_DATA, and
 * the separately stored reward of a won level. SaveManager reads the text when savedData() is
 * first used in a run, so a test must put its text into Prefs after creating the Runtime and
 * before touching the data. Changes made through its methods are saved at once, and money changes
 * are also announced on the event bus. Writing a field through savedData() does neither.
 */
#include <gtest/gtest.h>

#include <functional>

#include <climits>
#include <string>

#include "engine/core/core.h"
#include "engine/prefs/run_prefs.h"
#include "game/data/prefs_names.h"
#include "game/data/save_manager.h"
#include "game/framework/event_bus.h"
#include "game/level/level_manager.h"

namespace duvetta {
namespace {

using Data = SaveManager::SavedData;

struct SaveFixture : ::testing::Test {
  SaveFixture() {
    EventisObjectExtension::Subscribe<bool>(this, EventID::PLAYER_MONEY_CHANGED, [this](const bool& withAnim) {
      ++moneyEvents;
      lastWithAnim = withAnim;
    });
  }
  // The fallback text tells a missing key from one that holds an empty string.
  std::string Stored() const { return Prefs::GetString(PrefsNames::MAIN_DATA_SAVE, "<absent>"); }

  Runtime rt;
  int moneyEvents = 0;
  bool lastWithAnim = false;
};

TEST_F(SaveFixture, FirstStartHasDefaultsAndStoresNothingUntilAChange) {
  EXPECT_EQ(SaveManager::LevelForPlayer(), 1);
  EXPECT_EQ(SaveManager::PlayerMoney(), 0);
  EXPECT_FALSE(Prefs::HasKey("MAIN_DATA"));
  SaveManager::AddLevelToProgress();  // winning level 1
  EXPECT_EQ(Stored(),
            R"({"LevelForPlayer":2,"PlayerMoney":0,"PlayerMoneyCollectedOnLevel":0,"PlayerMoneyOnLevelEnd":0})");
}

TEST_F(SaveFixture, MoneyChangesClampAtZeroSaveAndAnnounceOnce) {
  struct Case {
    // The starting balance, the change asked for, then the balance and the number of announcements
    // expected afterwards.
    int start, change, money, events;
    bool saved;
  };
  const Case cases[] = {
      {50, -80, 0, 1, true},  // more than the balance empties it
      {50, 30, 80, 1, true},
      {50, -50, 0, 1, true},
      {50, 0, 50, 0, false},  // nothing at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.change));
    // Set directly, which raises no event. With the key deleted next, its presence after the call
    // shows whether that call saved.
    SaveManager::savedData().PlayerMoney = c.start;
    Prefs::DeleteKey(PrefsNames::MAIN_DATA_SAVE);
    moneyEvents = 0;
    SaveManager::ChangePlayerMoney(c.change, true);
    EXPECT_EQ(SaveManager::PlayerMoney(), c.money);
    EXPECT_EQ(moneyEvents, c.events);
    EXPECT_EQ(Prefs::HasKey(PrefsNames::MAIN_DATA_SAVE), c.saved);
    if (c.saved) {
      // The closing comma makes the match exact: without it an expected 8 would also be found in
      // 80.
      EXPECT_NE(Stored().find("\"PlayerMoney\":" + std::to_string(c.money) + ","), std::string::npos);
    }
  }
  // The last case changes nothing and announces nothing, so this value comes from the case before
  // it.
  EXPECT_TRUE(lastWithAnim);
  // The balance is 50 after the last case: a price equal to the balance can be paid, one more
  // cannot.
  EXPECT_TRUE(SaveManager::PlayerHasMoney(50));
  EXPECT_FALSE(SaveManager::PlayerHasMoney(51));
}

TEST_F(SaveFixture, LevelNeverDropsBelowOneAndEveryStepSaves) {
  // Already at level 1, the number stays there, yet the call still writes the record, as the
  // stored text shows.
  SaveManager::RemoveLevelFromProgress();
  EXPECT_EQ(SaveManager::LevelForPlayer(), 1);
  EXPECT_EQ(Stored(),
            R"({"LevelForPlayer":1,"PlayerMoney":0,"PlayerMoneyCollectedOnLevel":0,"PlayerMoneyOnLevelEnd":0})");
  SaveManager::AddLevelToProgress();
  SaveManager::AddLevelToProgress();
  SaveManager::RemoveLevelFromProgress();
  EXPECT_EQ(SaveManager::LevelForPlayer(), 2);
}

TEST(SaveRestart, AStoredRecordReadsBackEqualInTheNextRun) {
  std::string text;
  Data written;
  {
    Runtime first;
    SaveManager::AddLevelToProgress();
    SaveManager::ChangePlayerMoney(1234, false);
    // A direct field write is not stored by itself, hence the Save() that follows.
    SaveManager::savedData().PlayerMoneyCollectedOnLevel = 7;
    SaveManager::Save();
    written = SaveManager::savedData();
    text = Prefs::GetString("MAIN_DATA");
  }
  Runtime second;
  // The text has to be in place before savedData() is used, because that first use reads it.
  Prefs::SetString("MAIN_DATA", text);
  CaptureLog log;
  EXPECT_EQ(SaveManager::savedData(), written);
  EXPECT_EQ(log.Lines().size(), 0u);
}

TEST(SaveRecovery, DamagedRecordsGiveDefaultsForWhatIsMissingWithOneWarning) {
  struct Case {
    const char* stored;
    // In the order LevelForPlayer, PlayerMoney, PlayerMoneyCollectedOnLevel,
    // PlayerMoneyOnLevelEnd; the defaults are {1, 0, 0, 0}.
    Data expected;
    int warnings;
  };
  // Fields are repaired one by one: "lots" costs only the money, and level 3 survives. Numbers out
  // of range move to the nearest allowed value, so level 0 becomes 1 and -5 coins become 0, with a
  // single warning for both. Clamping down to INT_MAX alone gives no warning, while 2.5 is not a
  // whole number and falls back to the default.
  const Case cases[] = {
      {R"({"LevelForPlayer":4,"PlayerMoney":9,"PlayerMoneyCollectedOnLevel":1,"PlayerMoneyOnLevelEnd":2})", {4, 9, 1, 2}, 0},
      {"not json at all", {1, 0, 0, 0}, 1},
      {"[1,2]", {1, 0, 0, 0}, 1},
      {R"({"LevelForPlayer":5})", {5, 0, 0, 0}, 1},
      {R"({"LevelForPlayer":3,"PlayerMoney":"lots","PlayerMoneyCollectedOnLevel":0,"PlayerMoneyOnLevelEnd":0})",
       {3, 0, 0, 0},
       1},
      {R"({"LevelForPlayer":0,"PlayerMoney":-5,"PlayerMoneyCollectedOnLevel":0,"PlayerMoneyOnLevelEnd":0})",
       {1, 0, 0, 0},
       1},
      {R"({"LevelForPlayer":-2147483649,"PlayerMoney":99999999999,"PlayerMoneyCollectedOnLevel":0,"PlayerMoneyOnLevelEnd":0})",
       {1, INT_MAX, 0, 0},
       1},
      // Past 64 bits a whole number is still clamped, never read as the default.
      {R"({"LevelForPlayer":99999999999999999999,"PlayerMoney":1e25,"PlayerMoneyCollectedOnLevel":0,"PlayerMoneyOnLevelEnd":0})",
       {INT_MAX, INT_MAX, 0, 0},
       0},
      {R"({"LevelForPlayer":-99999999999999999999,"PlayerMoney":0,"PlayerMoneyCollectedOnLevel":0,"PlayerMoneyOnLevelEnd":0})",
       {1, 0, 0, 0},
       1},
      {R"({"LevelForPlayer":2.5,"PlayerMoney":0,"PlayerMoneyCollectedOnLevel":0,"PlayerMoneyOnLevelEnd":0})",
       {1, 0, 0, 0},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // A new runtime for each case makes SaveManager read the record again instead of keeping the
    // previous case's data.
    Runtime rt;
    Prefs::SetString("MAIN_DATA", c.stored);
    CaptureLog log;
    EXPECT_EQ(SaveManager::savedData(), c.expected);
    EXPECT_EQ(log.Count(LogLevel::Warning, "MAIN_DATA"), c.warnings);
    // Counts lines of every level, so nothing but the expected warning may be logged.
    EXPECT_EQ(log.Lines().size(), size_t(c.warnings));
    EXPECT_EQ(Prefs::GetString("MAIN_DATA"), c.stored);  // reading never rewrites
  }
}

// A won level's reward that no next-level button paid (the run was killed on the win
// window) is paid by the next start, once; what cannot be a reward is dropped with a line.
TEST(SaveRecovery, AnUnpaidRewardIsPaidOnceAtTheNextStart) {
  struct Case {
    // A function rather than a value, because the cases store different types or nothing, and must
    // do so after their runtime exists.
    std::function<void()> store;
    int money, warnings;
  };
  const Case cases[] = {
      {[] { Prefs::SetInt(LevelManager::UNPAID_LEVEL_REWARD, 150); }, 150, 0},
      {[] { Prefs::SetInt(LevelManager::UNPAID_LEVEL_REWARD, 0); }, 0, 0},
      {[] { Prefs::SetInt(LevelManager::UNPAID_LEVEL_REWARD, -40); }, 0, 1},
      {[] { Prefs::SetString(LevelManager::UNPAID_LEVEL_REWARD, "lots"); }, 0, 1},
      {[] {}, 0, 0},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("case " + std::to_string(index++));
    Runtime rt;
    c.store();
    CaptureLog log;
    LevelManager::PayUnpaidReward();
    // The second call must find nothing left: the balance stays at 150 instead of reaching 300.
    LevelManager::PayUnpaidReward();
    EXPECT_EQ(SaveManager::PlayerMoney(), c.money);
    // The key goes even when its value is refused; otherwise the same warning would come back at
    // each start.
    EXPECT_FALSE(Prefs::HasKey(LevelManager::UNPAID_LEVEL_REWARD));
    EXPECT_EQ(log.Count(LogLevel::Warning, "UNPAID_LEVEL_REWARD"), c.warnings);
  }
}

}  // namespace
}  // namespace duvetta

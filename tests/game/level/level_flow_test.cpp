/*
 * Runs the level flow on a small test content folder: scene 0 brings up the loader, which picks
 * the level's scene, and there the level manager creates the rule with its modifiers. LEVEL_START
 * sets the per-frame checks going, and the first SetLevelEnd stops them. The test rule and
 * modifier append their calls to g_calls while g_win decides the win, and the fixture collects bus
 * events, so tests compare whole sequences. A level scene has to be loaded before Manager() or
 * Rules() is used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/platform/haptics.h"
#include "engine/prefs/run_prefs.h"
#include "game/control/player_movement.h"
#include "game/data/level_config.h"
#include "game/data/save_manager.h"
#include "game/environment/level_bed.h"
#include "game/framework/event_bus.h"
#include "game/game.h"
#include "game/level/level_manager.h"
#include "game/level/loader.h"
#include "tests/unexpected_errors.h"

namespace duvetta {
namespace {

const std::string kContent = std::string(DUVETTA_TEST_DATA_DIR) + "/level";

// Global because the game creates the rule itself, so a test has no instance to set up before the
// scene is loaded.
bool g_win = false;
std::vector<std::string> g_calls;

// A rule whose win the test decides; it reads the time-rule record.
class LevelTestRules : public BaseLevelRules {
 public:
  LevelTestRules() : progress_(std::make_shared<TimeLevelProgressInfo>()) {}
  // A copy gets a progress record of its own; a shared pointer would let two rules change each
  // other's in-progress flag. The record pointer is not carried over either: it starts null until
  // SetRules runs on the copy.
  LevelTestRules(const LevelTestRules& o) : BaseLevelRules(o), progress_(std::make_shared<TimeLevelProgressInfo>()) {}
  const ProgressInfoPtr& levelProgressInfo() const override { return progress_; }
  void levelProgressInfo(ProgressInfoPtr info) override { progress_ = std::move(info); }
  // A frame without a win logs "check" and then lets the modifiers run; a winning frame logs
  // "check" alone.
  bool CheckWinCondition() override {
    g_calls.push_back("check");
    if (!g_win) UpdateRuleModifiers();
    return g_win;
  }
  void SetLevelProgressInfo() override { g_calls.push_back("progress"); }
  // The cast leaves record null if the configuration holds another kind of record. The logged text
  // also tells whether the shared data had arrived by the time of this call.
  void SetRules(RulesInfoBase* info) override {
    record = dynamic_cast<TimeRuleInfo*>(info);
    g_calls.push_back(std::string("rules ") + (IsInited() ? "after data" : "before data"));
  }
  // Names the record kind this rule works with; the setter below ignores its argument, so the kind
  // stays fixed.
  const TypeInfo* rulesInfoType() const override { return TypeRegistry::Of<TimeRuleInfo>(); }
  void rulesInfoType(const TypeInfo*) override {}
  void OnInit() override { g_calls.push_back("rule init"); }

  TimeRuleInfo* record = nullptr;

 private:
  ProgressInfoPtr progress_;
};
DUVETTA_REGISTER_PLAIN(LevelTestRules, BaseLevelRules, "Tests.Level.LevelTestRules");

class LevelTestModifier : public RuleModifierBase {
 public:
  // Borrows the game's shrinking-bed record, so the test content can fill a real field such as
  // minBedScale, and a test can see it arrive.
  const TypeInfo* modifierInfoType() const override { return TypeRegistry::Of<BedGettingSmallerRuleInfo>(); }
  void modifierInfoType(const TypeInfo*) override {}
  void SetRules(RuleModifierInfoBase* info) override { record = dynamic_cast<BedGettingSmallerRuleInfo*>(info); }
  void UpdateModifier() override { g_calls.push_back("modifier"); }
  BedGettingSmallerRuleInfo* record = nullptr;
};
DUVETTA_REGISTER_PLAIN(LevelTestModifier, RuleModifierBase, "Tests.Level.LevelTestModifier");

struct FlowFixture : ::testing::Test {
  // The two globals outlive a fixture, so they are reset before the game is installed and can
  // create a rule.
  FlowFixture() {
    g_win = false;
    g_calls.clear();
    EXPECT_TRUE(InstallGame(rt, kContent));
    for (const char* id : {EventID::LEVEL_START, EventID::LEVEL_DONE, EventID::LEVEL_FAIL})
      EventisObjectExtension::Subscribe(&events, id, [this, id] { events.push_back(id); });
  }
  // Starts the run at the start scene, as the app does, and runs a few frames.
  void StartGame() {
    // Only the start scene is loaded directly. The loader asks for the level scene itself, and the
    // frames give that load time to happen.
    rt.Scenes().LoadSceneNow(0);
    rt.RunFrames(3);
  }
  LevelManager& Manager() {
    LevelManager* manager = LevelManager::Instance();
    EXPECT_NE(manager, nullptr);
    return *manager;
  }
  // Needs a loaded level whose configuration has rules. For the configuration without rules
  // LevelRules() is null, so that test keeps to Manager().
  LevelTestRules& Rules() { return *dynamic_cast<LevelTestRules*>(Manager().LevelRules()); }
  // The index counts from 0: level 1 is Config(0).
  BaseLevelConfig* Config(int index) { return LevelOrder::Instance()->LevelConfigs()[size_t(index)]; }

  // The test content holds the level flow only, none of the game's configuration assets.
  test::ExpectedErrors noConfiguration{"no asset named 'PhysicsSettings'", "no asset named 'CharactersSetSO'"};
  // Declared after the expected errors, so the runtime is built later and destroyed earlier;
  // messages from the installation and from the runtime's shutdown both fall within their
  // lifetime.
  Runtime rt;
  std::vector<std::string> events;
};

TEST_F(FlowFixture, FirstStartLoadsConfigurationZerosSceneThroughTheLoader) {
  Prefs::SetInt("DEBUG_HIDE_UI", 1);  // switched off on the loader: deleted
  // Haptics and multi-touch start out opposite to what is expected below, so the checks can pass
  // only if the start really switched them.
  Haptics::SetEnabled(false);
  Input::SetMultiTouchEnabled(true);
  StartGame();
  EXPECT_EQ(rt.Scenes().ActiveScene().Name(), "LevelA");
  // The fallback of -1 tells an absent key from a stored index 0.
  EXPECT_EQ(Prefs::GetInt("LAST_LEVEL_CONFIG", -1), 0);
  EXPECT_EQ(Prefs::GetInt("DEBUG_SCROLL_LEVELS", -1), 1);
  for (const char* key : {"DEBUG_HIDE_UI", "DEBUG_GLIMWISE", "DEBUG_CHOOSE_CHAR_AND_LOC", "DEBUG_RESET_PLAYER_CONFGIS"})
    EXPECT_FALSE(Prefs::HasKey(key)) << key;
  EXPECT_TRUE(Haptics::Enabled());
  EXPECT_FALSE(Input::MultiTouchEnabled());
  Loader* loader = Loader::Instance();
  ASSERT_NE(loader, nullptr);
  EXPECT_FALSE(loader->isCreatedOnLevel);
  // Living in the scene that is not destroyed lets the loader outlast the change from the start
  // scene to LevelA.
  EXPECT_EQ(&loader->GetGameObject().GetScene(), &rt.Scenes().DontDestroyScene());
  EXPECT_EQ(Manager().LevelConfig(), Config(0));
  EXPECT_FALSE(Prefs::HasKey("MAIN_DATA"));
}

TEST_F(FlowFixture, RuleAndModifiersAreMadeWithTheirRecordsAndGetTheQueuedSharedData) {
  StartGame();
  LevelTestRules& rules = Rules();
  // Compares addresses: the rule works on the configuration's own record, not on a copy of it.
  EXPECT_EQ(rules.record, Config(0)->RulesInfo());
  EXPECT_EQ(rules.ruleConfig->TutorialText(), "Win");
  const auto& modifiers = rules.GetRuleModifiers();
  ASSERT_EQ(modifiers.size(), 1u);
  auto* modifier = dynamic_cast<LevelTestModifier*>(modifiers[0].Get());
  ASSERT_NE(modifier, nullptr);
  EXPECT_FLOAT_EQ(modifier->record->minBedScale, 0.25f);
  // Rule and modifier share one progress record, so a modifier sees the level start and end
  // without being told.
  EXPECT_EQ(modifier->GetLevelProgressInfo(), rules.levelProgressInfo());
  // The rule asked while it was created; the answer waited for the level data.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"rules before data", "rule init"}));
  ASSERT_TRUE(rules.Data());
  EXPECT_EQ(rules.Data()->LevelBed.Get(), FindObjectOfType<LevelBed>());
  EXPECT_EQ(rules.Data(), Manager().data);
  // The queue of requests made before the data existed must be empty once they are answered.
  EXPECT_TRUE(Manager().waitingInitialize.empty());
  // Asked after the data exists: answered at once with the current data.
  SharedDataPtr answer;
  EventisObjectExtension::OnEvent<SharedDataCallback>(nullptr, EventID::SHADED_DATA_REQUEST,
                                                      [&](const SharedDataPtr& d) { answer = d; });
  EXPECT_EQ(answer, Manager().data);
  // Before LEVEL_START nothing asks the rule.
  EXPECT_FALSE(rules.levelProgressInfo()->GetLevelInProgress());
  // Still the two calls from creation: the frames run so far brought no "progress", "check" or
  // "modifier".
  EXPECT_EQ(g_calls.size(), 2u);
}

TEST_F(FlowFixture, FirstMoveStartsTheLevelRegeneratesTheDataAndAWinEndsItOnce) {
  StartGame();
  LevelTestRules& rules = Rules();
  // Taken before the first move, because the start replaces the record both in the manager and in
  // those who hold it.
  SharedDataPtr before = rules.Data();
  PlayerMovementBase::SendStartMovesEvent();
  PlayerMovementBase::SendStartMovesEvent();  // announced once per level
  EXPECT_EQ(events, (std::vector<std::string>{"LEVEL_START"}));
  EXPECT_TRUE(rules.levelProgressInfo()->GetLevelInProgress());
  EXPECT_NE(rules.Data(), before);  // holders switched to the fresh record
  EXPECT_EQ(rules.Data(), Manager().data);

  g_calls.clear();
  rt.Frame(0.02);
  // Fixes the order within a frame: progress is brought up to date before the win check reads it,
  // and modifiers follow only because g_win is still false.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"progress", "check", "modifier"}));
  g_win = true;
  // The first of these frames wins; the other two would add a second LEVEL_DONE if the end did not
  // stop the checks.
  rt.RunFrames(3);
  EXPECT_EQ(events, (std::vector<std::string>{"LEVEL_START", "LEVEL_DONE"}));
  EXPECT_FALSE(rules.levelProgressInfo()->GetLevelInProgress());
  EXPECT_EQ(LevelManager::RewardForLevel(), 150);
  EXPECT_EQ(SaveManager::LevelForPlayer(), 2);
  // PlayerMoney is still 0 although the reward is 150: the win saves the new level number but does
  // not yet add the reward to the balance.
  EXPECT_EQ(Prefs::GetString("MAIN_DATA"),
            R"({"LevelForPlayer":2,"PlayerMoney":0,"PlayerMoneyCollectedOnLevel":0,"PlayerMoneyOnLevelEnd":0})");
  size_t checks = g_calls.size();
  rt.RunFrames(3);
  EXPECT_EQ(g_calls.size(), checks);  // the checks stopped with the level
}

TEST_F(FlowFixture, OnlyTheFirstEndCounts) {
  struct Case {
    const char* name;
    // The arguments of two successive SetLevelEnd calls; the event, reward and level expected
    // below follow from the first alone.
    bool first, second;
    const char* event;
    int reward, level;
  };
  const Case cases[] = {
      {"failure after a win", true, false, "LEVEL_DONE", 150, 2},
      {"win after a failure", false, true, "LEVEL_FAIL", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These values are static and survive a scene load, so each case sets them again. A reward of
    // -1 is expected by neither case, which proves that a failure really writes 0.
    SaveManager::savedData().LevelForPlayer = 1;
    LevelManager::RewardForLevel() = -1;
    rt.Scenes().LoadSceneNow(1);
    // Cleared after the load, so that the list holds this case's events only.
    events.clear();
    EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);
    Manager().SetLevelEnd(c.first);
    if (c.second) {
      g_win = true;  // the win check would end it as won
      rt.RunFrames(2);
    }
    Manager().SetLevelEnd(c.second);
    EXPECT_EQ(events, (std::vector<std::string>{"LEVEL_START", c.event}));
    EXPECT_EQ(LevelManager::RewardForLevel(), c.reward);
    EXPECT_EQ(SaveManager::LevelForPlayer(), c.level);
    g_win = false;
  }
}

TEST_F(FlowFixture, RestartReplaysTheLastConfigurationWhateverTheLevelNumber) {
  StartGame();
  Manager().SetLevelEnd(false);
  LevelManager::SetLevelRestartedState(true);  // the restart button
  EXPECT_EQ(Prefs::GetInt("LEVEL_RESTARTED"), 1);
  SaveManager::savedData().LevelForPlayer = 2;  // would give configuration 1
  rt.Scenes().LoadScene("LevelA");
  // LoadScene only requests the change; the new scene and its manager are there after the frames
  // have run.
  rt.RunFrames(2);
  EXPECT_TRUE(LevelManager::levelRestarted());
  EXPECT_EQ(Manager().LevelConfig(), Config(0));
  EXPECT_EQ(Prefs::GetInt("LAST_LEVEL_CONFIG", -1), 0);
  // The failure set above belonged to the previous manager; the replayed level starts with no end
  // set.
  EXPECT_FALSE(Manager().LevelEndSet());

  LevelManager::SetLevelRestartedState(false);  // the next-level button
  rt.Scenes().LoadScene("LevelB");
  rt.RunFrames(2);
  // With the restart flag off the level number decides again: level 2 gives index 1.
  EXPECT_EQ(Manager().LevelConfig(), Config(1));
}

TEST(FlowRestart, QuittingDuringAReplayKeepsTheReplayForTheNextRun) {
  test::ExpectedErrors noConfiguration{"no asset named 'PhysicsSettings'", "no asset named 'CharactersSetSO'"};
  // The process id keeps test processes running at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("duvetta-level-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    Runtime first;
    // The preferences are opened before the game is installed, so the game works on this folder
    // from the start. The second run opens the same folder to find what the first one left.
    Prefs::OpenIn(dir);
    ASSERT_TRUE(InstallGame(first, kContent));
    SaveManager::savedData().LevelForPlayer = 2;
    SaveManager::Save();
    first.Scenes().LoadSceneNow(0);
    first.RunFrames(3);
    ASSERT_EQ(first.Scenes().ActiveScene().Name(), "LevelB");
    LevelManager::SetLevelRestartedState(true);
    first.Scenes().LoadScene("LevelB");
    first.RunFrames(2);
    // The run now ends with level number 1, the restart flag set and index 1 recorded from playing
    // LevelB, so the number and the recorded index disagree.
    SaveManager::RemoveLevelFromProgress();  // the debug back button: level 1 names configuration 0
    first.Quit();
  }
  {
    Runtime second;
    Prefs::OpenIn(dir);
    ASSERT_TRUE(InstallGame(second, kContent));
    // Checked before any scene is loaded, so the flag can only come from the first run.
    EXPECT_EQ(Prefs::GetInt("LEVEL_RESTARTED"), 1);
    second.Scenes().LoadSceneNow(0);
    second.RunFrames(3);
    // The loader goes by the level number (and records that index); the manager replays the recorded one.
    EXPECT_EQ(second.Scenes().ActiveScene().Name(), "LevelA");
    ASSERT_NE(LevelManager::Instance(), nullptr);
    EXPECT_TRUE(LevelManager::levelRestarted());
    EXPECT_EQ(Prefs::GetInt("LAST_LEVEL_CONFIG", -1), 0);
    EXPECT_EQ(LevelManager::Instance()->LevelConfig()->Scene(), "LevelA");
    EXPECT_EQ(SaveManager::LevelForPlayer(), 1);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(FlowFixture, MissingRulesTemplateLogsTheErrorAndCreatesNothing) {
  SaveManager::savedData().LevelForPlayer = 3;  // configuration 2 has no rules
  CaptureLog log;
  rt.Scenes().LoadSceneNow(1);
  rt.RunFrames(2);
  EXPECT_EQ(log.Count(LogLevel::Error, "Level rules is null with level config NoRules"), 1);
  EXPECT_EQ(Manager().LevelRules(), nullptr);
  // With no rule nothing can decide a win, yet the level must still start, run its frames and
  // accept an end from outside.
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);
  rt.RunFrames(2);
  Manager().SetLevelEnd(false);
  EXPECT_EQ(events, (std::vector<std::string>{"LEVEL_START", "LEVEL_FAIL"}));
}

TEST_F(FlowFixture, ALoaderMadeOnDemandInALevelLoadsNothingButWritesTheDefaultKeys) {
  // Entering a level scene directly skips the start scene, so no loader exists until Instance()
  // makes one below.
  rt.Scenes().LoadSceneNow(2);
  Prefs::SetInt("DEBUG_GLIMWISE", 1);
  Loader* loader = Loader::Instance();
  ASSERT_NE(loader, nullptr);
  EXPECT_TRUE(loader->isCreatedOnLevel);
  rt.RunFrames(3);
  EXPECT_EQ(rt.Scenes().ActiveScene().Name(), "LevelB");
  // The active scene alone would not show a load that was requested but not yet carried out.
  EXPECT_FALSE(rt.Scenes().LoadPending());
  std::vector<std::pair<std::string, std::string>> keys;
  for (auto& [key, value] : Prefs::Store().Dump())
    if (key.rfind("DEBUG_", 0) == 0) keys.emplace_back(key, value);
  EXPECT_EQ(keys, (std::vector<std::pair<std::string, std::string>>{{"DEBUG_SCROLL_LEVELS", "int 1"}}));
}

}  // namespace
}  // namespace duvetta

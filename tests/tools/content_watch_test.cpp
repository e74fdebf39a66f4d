// --watch, the designer's loop: in a copy of the content folder, a level's partner health is
// edited while the level plays; the level starts again with it and the save stays as it was.
// A value that does not validate leaves the level playing and shows the validator's line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "game/characters/body_parts.h"
#include "game/characters/character.h"
#include "game/data/level_config.h"
#include "game/data/save_manager.h"
#include "game/game.h"
#include "game/level/level_manager.h"
#include "tests/engine/assets/temp_content.h"
#include "tools/watch/content_watch.h"

namespace duvetta {
namespace {

namespace fs = std::filesystem;

struct ContentWatchFixture : testing::Test {
  ContentWatchFixture() {
    fs::copy(DUVETTA_CONTENT_DIR, content.Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    EXPECT_TRUE(InstallGame(rt, content.Root()));
    SaveManager::savedData().LevelForPlayer = 2;  // Level_02: two partners
    SaveManager::ChangePlayerMoney(300, false);
    SaveManager::Save();
    rt.Scenes().LoadSceneNow(0);  // the start scene's loader loads the level
    rt.RunFrames(3);
    watch.Start({.root = content.Root(), .pollSeconds = 1e9});  // the test looks by hand
    watch.Poll();
  }
  // Replaces every `from` in a file of the copy; the time moves on, as after a save in an editor.
  void Edit(const std::string& file, const std::string& from, const std::string& to) {
    const fs::path path = content.Root() / file;
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    std::string s = text.str();
    ASSERT_NE(s.find(from), std::string::npos) << file << " holds no " << from;
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
      s.replace(at, from.size(), to);
    const fs::file_time_type before = fs::last_write_time(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << s;
    fs::last_write_time(path, before + std::chrono::seconds(1));
  }
  // The level file's health entry for a value.
  static std::string HealthEntry(int health) { return "\"partnerHealth\": " + std::to_string(health); }
  static int PartnerHealth() {
    const HealthControllerPtr& health = Character::GetHealthController();
    return health ? health->MaxHealth() : -1;
  }
  static const Text* ErrorLine() {
    GameObject* line = GameObject::Find("Line");
    return line && line->ActiveInHierarchy() ? line->GetComponent<Text>() : nullptr;
  }

  fixtures::TempContent content;
  Runtime rt;
  ContentWatch& watch = rt.Get<ContentWatch>();
};

TEST_F(ContentWatchFixture, AnEditedPartnerHealthRestartsTheLevelWithItAndKeepsTheSave) {
  const int shipped = PartnerHealth();
  ASSERT_GT(shipped, 0);
  ASSERT_NE(shipped, 45);
  const std::vector<std::string> files = watch.Files();
  for (const char* file :
       {"levels/Level_02.asset.json", "control/PlayerConfig.asset.json", "partners/PartnerAttack_Calm.asset.json",
        "rules/ThrowPartnersRules.template.json", "scenes/Bedroom.scene.json", "config/BalanceConfigSO.asset.json"})
    EXPECT_NE(std::find(files.begin(), files.end(), file), files.end()) << file;

  Edit("levels/Level_05.asset.json", "\"levelMoneyReward\"", "\"levelMoneyReward\"");
  EXPECT_FALSE(watch.Poll()) << "another level's file";
  const Handle<LevelManager> before = LevelManager::Instance();
  Time::SetTimeScale(0);  // the settings window was open
  Edit("levels/Level_02.asset.json", HealthEntry(shipped), HealthEntry(45));
  EXPECT_TRUE(watch.Poll());
  rt.RunFrames(3);
  EXPECT_FALSE(before.Get()) << "the level scene was loaded again";
  ASSERT_TRUE(LevelManager::Instance());
  EXPECT_EQ(LevelManager::Instance()->LevelConfig()->AssetName(), "Level_02");
  EXPECT_EQ(PartnerHealth(), 45);
  EXPECT_EQ(Time::TimeScale(), 1);
  EXPECT_EQ(SaveManager::LevelForPlayer(), 2);
  EXPECT_EQ(SaveManager::PlayerMoney(), 300);
  EXPECT_FALSE(watch.Poll()) << "nothing changed since";
  EXPECT_EQ(watch.ShownError(), "");
}

TEST_F(ContentWatchFixture, AnEditThatDoesNotValidateKeepsTheLevelAndShowsTheLine) {
  const Handle<LevelManager> before = LevelManager::Instance();
  const int shipped = PartnerHealth();
  CaptureLog log;
  Edit("levels/Level_02.asset.json", HealthEntry(shipped), "\"partnerHealth\": \"lots\"");
  EXPECT_FALSE(watch.Poll());
  rt.RunFrames(3);
  EXPECT_TRUE(before.Get()) << "the level plays on";
  EXPECT_EQ(PartnerHealth(), shipped);
  const std::string line = watch.ShownError();
  EXPECT_EQ(line.rfind("levels/Level_02.asset.json: /partnerConfigs/0/partnerHealth: ", 0), 0u) << line;
  ASSERT_TRUE(ErrorLine());
  EXPECT_EQ(ErrorLine()->text, line);
  EXPECT_EQ(log.Count(LogLevel::Error, line.substr(0, line.find(" (and "))), 1) << "the same line in the log";

  Edit("levels/Level_02.asset.json", "\"partnerHealth\": \"lots\"", "\"partnerHealth\": 50");
  EXPECT_TRUE(watch.Poll());
  rt.RunFrames(3);
  EXPECT_EQ(PartnerHealth(), 50);
  EXPECT_EQ(watch.ShownError(), "");
  EXPECT_FALSE(ErrorLine()) << "the line goes once the content validates";
}

}  // namespace
}  // namespace duvetta

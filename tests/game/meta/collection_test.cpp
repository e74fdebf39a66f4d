// The character collection and the unlock progress: the progress arithmetic
// on its own, then the shop and the win window of the real game headless,
// driven with a finger on a data folder of the test's own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/components.h"
#include "engine/prefs/run_prefs.h"
#include "engine/ui/ui.h"
#include "game/data/save_manager.h"
#include "game/game.h"
#include "game/level/characters_controller.h"
#include "game/level/level_manager.h"
#include "game/meta/characters_collection.h"
#include "game/tours/window_screenshots.h"
#include "game/ui/ui_manager.h"

namespace duvetta {
namespace {

namespace fs = std::filesystem;

// --- the progress between two unlock levels ------------------------------------------------

std::vector<CharacterAndLevelToOpen> Table(std::vector<int> levels) {
  std::vector<CharacterAndLevelToOpen> table;
  for (int level : levels) table.push_back({Handle<Character>(), level});
  return table;
}

TEST(UnlockProgress, FillAndTextBetweenTwoUnlockLevels) {
  struct Case {
    int L;
    bool hidden;
    int next;
    const char *from, *to;
  };
  const auto table = Table({1, 5, 10, 14});
  const Case cases[] = {
      {2, false, 1, "0%", "25%"},     // the first level won: the way to the second character starts
      {8, false, 2, "40%", "60%"},    // between the characters of levels 5 and 10
      {10, false, 2, "80%", "100%"},  // the character of level 10 opens now
      {11, false, 3, "0%", "25%"},    // ...and the next level counts towards the one after it
      {14, false, 3, "75%", "100%"},  // the last character opens now
      {15, true, -1, "", ""},         // every character open before the last level
      {40, true, -1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("L = " + std::to_string(c.L));
    const NewCharacterProgressUI::Progress p = NewCharacterProgressUI::ComputeProgress(table, c.L);
    EXPECT_EQ(p.allUnlocked, c.hidden);
    if (c.hidden) continue;
    EXPECT_EQ(p.next, c.next);
    EXPECT_EQ(NewCharacterProgressUI::PercentText(100 * p.p0), c.from);
    EXPECT_EQ(NewCharacterProgressUI::PercentText(100 * p.p1), c.to);
  }
  // The example of levels 5 and 10 at L = 8 exactly, in single precision.
  const auto example = NewCharacterProgressUI::ComputeProgress(table, 8);
  EXPECT_FLOAT_EQ(example.p0, 0.4f);
  EXPECT_FLOAT_EQ(example.p1, 0.6f);
}

TEST(UnlockProgress, TablesWithoutAnEntryBeforeTheLevelStillGiveAProgress) {
  // A first character that opens after level 1 counts from level 1; one that opens on level 1
  // at L = 1 (no level won yet) is complete rather than a division by zero.
  const auto late = NewCharacterProgressUI::ComputeProgress(Table({5, 9}), 3);
  EXPECT_EQ(late.next, 0);
  EXPECT_FLOAT_EQ(late.p0, 0.25f);
  EXPECT_FLOAT_EQ(late.p1, 0.5f);
  const auto first = NewCharacterProgressUI::ComputeProgress(Table({1, 4}), 1);
  EXPECT_EQ(first.next, 0);
  EXPECT_FLOAT_EQ(first.p1, 1.0f);
  EXPECT_TRUE(NewCharacterProgressUI::ComputeProgress({}, 3).allUnlocked);
}

TEST(UnlockProgress, PercentagesRoundHalvesToTheEvenNeighbour) {
  const std::pair<float, const char*> cases[] = {{12.5f, "12%"},  {13.5f, "14%"},  {0.5f, "0%"},    {1.5f, "2%"},
                                                 {12.49f, "12%"}, {12.51f, "13%"}, {99.6f, "100%"}, {100, "100%"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(NewCharacterProgressUI::PercentText(value), text) << value;
}

// --- the game's shop and win window --------------------------------------------------------

// One run of the game on a data folder, at the start scene with the menu shown.
struct GameRun {
  GameRun(const fs::path& folder, int level) {
    EXPECT_TRUE(Prefs::OpenIn(folder));
    EXPECT_TRUE(InstallGame(rt));
    Input::SetScreenSize({720, 1280});
    if (level > 0) {
      SaveManager::savedData().LevelForPlayer = level;
      SaveManager::Save();
    }
    rt.Scenes().LoadSceneNow(0);
    EXPECT_TRUE(WaitFor(eWindowType::Menu));
    rt.RunFrames(10);
  }
  ~GameRun() { rt.Quit(); }

  bool WaitFor(eWindowType type) { return WaitForWindow(frames, type); }
  void Tap(GameObject* target) { EXPECT_TRUE(TapInterfaceObject(target, frames)); }
  std::vector<CharactersCollectionItem*> OpenShop() {
    Tap(FindInCurrentWindow("Shop Button"));
    EXPECT_TRUE(WaitFor(eWindowType::Shop));
    return Items();
  }
  std::vector<CharactersCollectionItem*> Items() {
    std::vector<CharactersCollectionItem*> items;
    if (GameObject* grid = FindInCurrentWindow("Card/Characters")) grid->GetComponentsInChildren(items);
    return items;
  }
  static std::string PlayerName() {
    Character* player = CharactersController::Instance() ? CharactersController::Instance()->CurrentPlayer() : nullptr;
    return player ? player->GetGameObject().Name() : "";
  }
  static Character* Player() { return CharactersController::Instance()->CurrentPlayer(); }

  Runtime rt;
  RunFrames frames = [this](int n) { rt.RunFrames(n); };
};

struct Collection : testing::Test {
  Collection() {
    folder = fs::temp_directory_path() / ("duvetta-collection-" + std::to_string(::getpid()));
    fs::remove_all(folder);
  }
  ~Collection() override { fs::remove_all(folder); }
  fs::path folder;
};

bool Shows(CharactersCollectionItem& item, const char* part) {
  Transform* t = item.GetTransform().Find(part);
  return t && t->GetGameObject().ActiveSelf();
}

TEST_F(Collection, TheShopShowsLockedUnlockedAndSelectedCharactersAndSwitchesOffSurplusCells) {
  GameRun run(folder, 9);  // Girl_Zoe opens on level 9
  // Three cells too many in the container before the shop opens.
  UIWindow* shop = UIManager::Instance()->FindWindow(eWindowType::Shop);
  ASSERT_NE(shop, nullptr);
  Transform* grid = shop->GetTransform().Find("Card/Characters");
  ASSERT_NE(grid, nullptr);
  const auto* prefab = shop->GetComponent<CharactersCollectionController>()->characterCollectionItemPrefab.Get();
  ASSERT_NE(prefab, nullptr);
  const auto& table = CharactersSetSO::Instance()->CharactersAndLevelsToOpen();
  const int n = int(table.size());
  ASSERT_EQ(n, 8);
  for (int i = 0; i < n + 3; ++i) Instantiate(prefab->GetGameObject(), grid);

  const std::vector<CharactersCollectionItem*> items = run.OpenShop();
  ASSERT_EQ(grid->ChildCount(), n + 3);
  for (int i = n; i < n + 3; ++i) EXPECT_FALSE(grid->GetChild(i)->GetGameObject().ActiveSelf()) << i;
  ASSERT_EQ(int(items.size()), n);

  EXPECT_EQ(run.PlayerName().rfind("Girl_Zoe", 0), 0u) << "the character of this level plays it";
  for (int i = 0; i < n; ++i) {
    CharactersCollectionItem& item = *items[size_t(i)];
    const Character& character = *table[size_t(i)].Character;
    const std::string name = character.GetGameObject().Name();
    SCOPED_TRACE(name);
    const bool unlocked = table[size_t(i)].LevelToOpen <= 9, selected = name == "Girl_Zoe";
    EXPECT_EQ(item.CharacterID(), name);
    EXPECT_EQ(item.itemSpriteImage->sprite.texture, character.CharacterShopSprite.texture);
    EXPECT_EQ(item.itemSpriteImage->sprite.texture, "sprites/characters/" + name + "_Shop");
    EXPECT_EQ(Shows(item, "Portrait"), unlocked);
    EXPECT_EQ(Shows(item, "Locked"), !unlocked);
    EXPECT_EQ(item.SelectButton()->Enabled(), unlocked);
    if (!unlocked) {
      EXPECT_EQ(item.openOnLevelText->text, "LEVEL " + std::to_string(table[size_t(i)].LevelToOpen));
    }
    EXPECT_EQ(Shows(item, "Selected"), selected);
    EXPECT_EQ(item.selectedGradient->Enabled(), selected);
  }
}

TEST_F(Collection, PickingACharacterShowsItOnTheBedAtOnceAndKeepsItAcrossRuns) {
  {
    GameRun run(folder, 10);  // no character opens on level 10: the stored choice plays
    std::vector<CharactersCollectionItem*> items = run.OpenShop();
    ASSERT_EQ(items.size(), 8u);
    ASSERT_EQ(items[0]->CharacterID(), "Boy_Leo");
    ASSERT_EQ(items[1]->CharacterID(), "Girl_Mia");
    EXPECT_TRUE(Shows(*items[0], "Selected"));
    const Vector3 spot = run.Player()->GetTransform().Position();

    run.Tap(&items[1]->GetGameObject());
    EXPECT_EQ(run.PlayerName().rfind("Girl_Mia", 0), 0u);
    EXPECT_EQ(Prefs::GetString("PLAYER_SELECTED_CHARACTER"), "Girl_Mia");
    EXPECT_TRUE(Shows(*items[1], "Selected"));
    EXPECT_FALSE(Shows(*items[0], "Selected"));
    EXPECT_FALSE(items[0]->selectedGradient->Enabled());
    // The new character lies still on the spot: the one it replaced left the physics world at
    // once instead of overlapping it until the end of the frame.
    float fastest = 0;
    for (int frame = 0; frame < 30; ++frame) {
      std::vector<Rigidbody*> bodies;
      run.Player()->GetComponentsInChildren(bodies);
      for (Rigidbody* body : bodies) fastest = std::max(fastest, body->Velocity().Magnitude());
      run.rt.RunFrames(1);
    }
    EXPECT_LT(fastest, 0.5f) << "m/s";
    Character* mia = run.Player();
    ASSERT_NE(mia, nullptr);
    EXPECT_TRUE(mia->IsPlayer());
    EXPECT_LT(Vector3::Distance(mia->GetTransform().Position(), spot), 0.05f) << "on the old character's spot";
    int players = 0;
    for (Character* c : FindObjectsOfType<Character>()) players += c->IsPlayer();
    EXPECT_EQ(players, 1) << "the old character is gone";

    // The selected one again, then a locked one: nothing changes and nobody is spawned again.
    const ObjectId miaId = mia->Id();
    run.Tap(&items[1]->GetGameObject());
    ASSERT_EQ(items[4]->CharacterID(), "Boy_Sam");
    ASSERT_FALSE(items[4]->SelectButton()->Enabled());
    run.Tap(&items[4]->GetGameObject());
    run.rt.RunFrames(2);
    ASSERT_NE(run.Player(), nullptr);
    EXPECT_EQ(run.Player()->Id(), miaId);
    EXPECT_EQ(Prefs::GetString("PLAYER_SELECTED_CHARACTER"), "Girl_Mia");
    EXPECT_TRUE(Shows(*items[1], "Selected"));
    EXPECT_FALSE(Shows(*items[4], "Selected"));

    run.Tap(FindInCurrentWindow("Back Button"));
    ASSERT_TRUE(run.WaitFor(eWindowType::Menu));
    auto* icon = FindInCurrentWindow("Character/Portrait Frame/Portrait")->GetComponent<Image>();
    EXPECT_EQ(icon->sprite.texture, "sprites/characters/Girl_Mia_Shop") << "the menu's current-character icon";
  }
  GameRun again(folder, 0);
  EXPECT_EQ(SaveManager::LevelForPlayer(), 10);
  EXPECT_EQ(again.PlayerName().rfind("Girl_Mia", 0), 0u);
  std::vector<CharactersCollectionItem*> items = again.OpenShop();
  ASSERT_EQ(items.size(), 8u);
  EXPECT_TRUE(Shows(*items[1], "Selected"));
  EXPECT_FALSE(Shows(*items[0], "Selected"));
}

TEST_F(Collection, TheWinWindowAnimatesTheNextCharactersProgress) {
  struct Case {
    int level;  // the level won
    const char* next;
    float from, to;  // percent
  };
  // Characters open on levels 1, 3, 6, 9, 13, 17, 22 and 28.
  const Case cases[] = {
      {10, "Boy_Sam", 25, 50}, {12, "Boy_Sam", 75, 100},  // reaches 100% on the level Boy_Sam opens
      {13, "Girl_Ava", 0, 25},                            // then moves on to the character after him
      {1, "Girl_Mia", 0, 50},                             // the first character's way
      {28, nullptr, 0, 0},                                // every character open: the display stays hidden
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    fs::remove_all(folder);
    GameRun run(folder, c.level);
    run.Tap(FindInCurrentWindow("Play Button"));
    ASSERT_TRUE(run.WaitFor(eWindowType::Game));
    LevelManager::Instance()->SetLevelEnd(true);
    ASSERT_TRUE(run.WaitFor(eWindowType::Win));
    GameObject* display = FindInCurrentWindow("Card/New Character Progress");
    ASSERT_NE(display, nullptr);
    auto* ui = display->GetComponent<NewCharacterProgressUI>();
    ASSERT_NE(ui, nullptr);
    GameObject* content = ui->progressContent.Get();
    EXPECT_FALSE(content->ActiveSelf()) << "hidden during the delay";

    std::vector<float> fills;
    std::vector<int> shown;
    bool everShown = false;
    for (int frame = 0; frame < 160; ++frame) {
      run.rt.RunFrames(1);
      if (!content->ActiveSelf()) continue;
      everShown = true;
      fills.push_back(ui->progressFillImage->fillAmount);
      const std::string& text = ui->progressText->text;
      ASSERT_FALSE(text.empty());
      EXPECT_EQ(text.back(), '%');
      shown.push_back(std::stoi(text));
    }
    if (!c.next) {
      EXPECT_FALSE(everShown);
      continue;
    }
    ASSERT_GT(shown.size(), 60u);
    EXPECT_EQ(ui->nextCharacterImage->sprite.texture, std::string("sprites/characters/") + c.next + "_Progress");
    EXPECT_EQ(ui->progressFillImage->sprite.texture, ui->nextCharacterImage->sprite.texture);
    // Sampled after whole frames: the first frame of the display already moved a little.
    EXPECT_GE(shown.front(), int(c.from));
    EXPECT_LE(shown.front(), int(c.from) + 4);
    EXPECT_GE(fills.front(), 1 - c.from / 100 - 0.04f);
    EXPECT_EQ(shown.back(), int(c.to));
    EXPECT_FLOAT_EQ(fills.back(), 1 - c.to / 100) << "the fill covers the share still missing";
    bool midway = false;
    for (size_t i = 1; i < shown.size(); ++i) {
      EXPECT_GE(shown[i], shown[i - 1]);
      EXPECT_LE(fills[i], fills[i - 1] + 1e-6f);
      midway |= shown[i] > int(c.from) && shown[i] < int(c.to);
    }
    EXPECT_TRUE(midway) << "the percentage counts up rather than jumping";
  }
}

}  // namespace
}  // namespace duvetta

// The whole shell headless, on the real content: the start scene on a fresh
// data folder, play pressed with a finger, level 1 won, next level pressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/json/json.h"
#include "engine/physics/components.h"
#include "engine/prefs/run_prefs.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/characters/body_parts.h"
#include "game/characters/character.h"
#include "game/characters/limbs.h"
#include "game/control/player_movement.h"
#include "game/data/level_config.h"
#include "game/data/save_manager.h"
#include "game/framework/event_bus.h"
#include "game/game.h"
#include "game/level/level_manager.h"
#include "game/meta/characters_collection.h"
#include "game/meta/money.h"
#include "game/rules/reach_xpos_rules.h"
#include "game/tours/window_screenshots.h"
#include "game/ui/level_hud.h"
#include "game/ui/ui_manager.h"

namespace duvetta {
namespace {

struct ShellFlow : testing::Test {
  ShellFlow() {
    folder = std::filesystem::temp_directory_path() / ("duvetta-shell-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(Prefs::OpenIn(folder));
    EXPECT_TRUE(InstallGame(rt));
    Input::SetScreenSize({720, 1280});
  }
  ~ShellFlow() override {
    rt.Quit();
    std::filesystem::remove_all(folder);
  }
  bool WaitFor(eWindowType type) { return WaitForWindow(frames, type); }
  void Tap(const std::string& path) {
    GameObject* target = FindInCurrentWindow(path);
    ASSERT_NE(target, nullptr) << path;
    TapInterfaceObject(target, frames);
  }
  std::string MoneyShown() {
    GameObject* money = FindInCurrentWindow("Money");
    MoneyText* label = money ? money->GetComponent<MoneyText>() : nullptr;
    return label && label->moneyText ? label->moneyText->text : "";
  }

  std::filesystem::path folder;
  Runtime rt;
  // The window helpers take this callback to advance the game. It captures the fixture itself, so
  // it is valid only as long as the fixture is.
  RunFrames frames = [this](int n) { rt.RunFrames(n); };
};

TEST_F(ShellFlow, PlayWinAndGoOnToLevelTwo) {
  rt.Scenes().LoadSceneNow(0);
  ASSERT_TRUE(WaitFor(eWindowType::Menu));
  LevelManager* first = LevelManager::Instance();
  ASSERT_NE(first, nullptr);
  const int reward = first->LevelConfig()->LevelMoneyReward();
  ASSERT_GT(reward, 8);
  rt.RunFrames(30);

  // Settings: the game pauses, the music switch (bound in the template) stores its state.
  Tap("Settings Button");
  ASSERT_TRUE(WaitFor(eWindowType::Settings));
  EXPECT_EQ(Time::TimeScale(), 0);
  Tap("Card/MUSIC/Switch");
  EXPECT_FALSE(FindInCurrentWindow("Card/MUSIC/Switch/On")->ActiveSelf());
  EXPECT_EQ(Prefs::GetString("SETTINGS_SAVE"), R"({"soundEnabled":true,"musicEnabled":false,"vibrationEnabled":true})");
  Tap("Card/Close Button");
  ASSERT_TRUE(WaitFor(eWindowType::Menu));
  EXPECT_EQ(Time::TimeScale(), 1);

  Tap("Play Button");
  ASSERT_TRUE(WaitFor(eWindowType::Game));
  ASSERT_TRUE(first->GetLevelProgressInfo()->GetLevelInProgress());

  // The partners beaten until their bed joints let go, then thrown off the bed: each body
  // part gets a sideways and upward speed.
  rt.RunFrames(30);
  for (Character* c : FindObjectsOfType<Character>()) {
    if (c->IsPlayer()) continue;
    CharacterBodyPart* hips = c->HipsBone();
    ASSERT_TRUE(hips && hips->HealthController());
    hips->HealthController()->GetDamage(hips->HealthController()->CurrentHealth());
    const float side = c->GetTransform().Position().x < 0 ? -1.0f : 1.0f;
    std::vector<Rigidbody*> bodies;
    c->GetComponentsInChildren(bodies);
    for (Rigidbody* body : bodies) body->SetVelocity({side * 9, 5, 0});
  }
  ASSERT_TRUE(WaitFor(eWindowType::Win)) << "the partners were not thrown off";
  EXPECT_EQ(SaveManager::LevelForPlayer(), 2);
  rt.RunFrames(150);  // the next-level button shows after its delay
  ASSERT_TRUE(FindInCurrentWindow("Next Level Button")->ActiveSelf());
  EXPECT_EQ(MoneyShown(), "0");

  Tap("Next Level Button");
  std::vector<int> shown;
  for (int i = 0; i < 30; ++i) {
    const int value = MoneyDisplayFormat::Parse(MoneyShown());
    if (shown.empty() || shown.back() != value) shown.push_back(value);
    rt.RunFrames(1);
  }
  ASSERT_GE(shown.size(), 2u);
  EXPECT_GT(shown.front(), 0) << "the count starts two steps up";
  EXPECT_LT(shown.front(), reward);
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_GT(shown[i], shown[i - 1]);
  EXPECT_EQ(SaveManager::PlayerMoney(), reward);

  ASSERT_TRUE(WaitFor(eWindowType::Menu));
  LevelManager* second = LevelManager::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->LevelConfig(), LevelOrder::Instance()->GetLevelConfig(2));
  EXPECT_EQ(rt.Scenes().ActiveScene().Name(), second->LevelConfig()->Scene());
  EXPECT_EQ(FindInCurrentWindow("Level/Label")->GetComponent<Text>()->text, "LEVEL 2");
  EXPECT_EQ(MoneyShown(), std::to_string(reward));

  SaveManager::SavedData stored;
  ASSERT_TRUE(FromRecordJson(Prefs::GetString("MAIN_DATA"), stored, "MAIN_DATA"));
  EXPECT_EQ(stored.LevelForPlayer, 2);
  EXPECT_EQ(stored.PlayerMoney, reward);
}

}  // namespace
}  // namespace duvetta

namespace duvetta {
namespace {

TEST_F(ShellFlow, RetryReplaysTheSameConfiguration) {
  SaveManager::savedData().LevelForPlayer = 3;
  rt.Scenes().LoadSceneNow(0);
  ASSERT_TRUE(WaitFor(eWindowType::Menu));
  LevelManager* first = LevelManager::Instance();
  BaseLevelConfig* config = first->LevelConfig();
  Tap("Play Button");
  ASSERT_TRUE(WaitFor(eWindowType::Game));
  first->SetLevelEnd(false);  // the player fell off
  ASSERT_TRUE(WaitFor(eWindowType::Lost));
  EXPECT_EQ(FindInCurrentWindow("Card/Ribbon/Label")->GetComponent<Text>()->text, "LEVEL 3");
  Tap("Restart Button");
  EXPECT_EQ(Prefs::GetInt("LEVEL_RESTARTED"), 1);
  rt.RunFrames(2);
  ASSERT_TRUE(WaitFor(eWindowType::Menu));
  LevelManager* replay = LevelManager::Instance();
  EXPECT_NE(replay, first);
  EXPECT_TRUE(LevelManager::levelRestarted());
  EXPECT_EQ(replay->LevelConfig(), config);
  EXPECT_EQ(SaveManager::LevelForPlayer(), 3);
  EXPECT_EQ(SaveManager::PlayerMoney(), 0);
}

}  // namespace
}  // namespace duvetta

namespace duvetta {
namespace {

// The fingertip of the hint's hand in screen pixels (the hand's pivot).
Vector2 Fingertip(const GameObject& hand) {
  const RectTransform* rect = hand.GetComponent<RectTransform>();
  Vector2 corners[4];
  rect->ScreenCorners(corners);
  return corners[0] +
         Vector2{(corners[2].x - corners[0].x) * rect->pivot.x, (corners[2].y - corners[0].y) * rect->pivot.y};
}

Vector2 OnScreen(Vector3 world) {
  const Vector3 p = Camera::Main()->WorldToScreenPoint(world);
  return {p.x, p.y};
}

TEST_F(ShellFlow, TheHintsHandDragsThePlayersLimbThroughThePartnerUntilTheFirstDrag) {
  rt.Scenes().LoadSceneNow(0);
  ASSERT_TRUE(WaitFor(eWindowType::Menu));
  rt.RunFrames(30);
  Tap("Play Button");
  ASSERT_TRUE(WaitFor(eWindowType::Game));
  GameObject* hint = FindInCurrentWindow("Tutorial");
  GameObject* hand = FindInCurrentWindow("Tutorial/Hand");
  GameObject* goal = FindInCurrentWindow("Goal");
  ASSERT_TRUE(hint && hand && goal);

  // Over one round the fingertip comes down on the player's limb nearest to the partner and
  // goes on through the partner, wherever the two lie.
  Vector3 from, to;
  ASSERT_TRUE(TutorHand::DragPoints(from, to));
  Character* partner = nullptr;
  for (Character* c : FindObjectsOfType<Character>())
    if (!c->IsPlayer()) partner = c;
  ASSERT_NE(partner, nullptr);
  const Vector3 partnerHips = partner->HipsBone()->GetTransform().Position();
  float onLimb = 1e9f, pastPartner = 1e9f;
  for (int frame = 0; frame < 150; ++frame) {
    rt.RunFrames(1);
    ASSERT_TRUE(TutorHand::DragPoints(from, to));
    if (hand->GetComponent<TutorHand>()->group->alpha < 0.5f) continue;
    onLimb = std::min(onLimb, Vector2::Distance(Fingertip(*hand), OnScreen(from)));
    pastPartner = std::min(pastPartner, Vector2::Distance(Fingertip(*hand), OnScreen(to)));
  }
  EXPECT_LT(onLimb, 6.0f);
  EXPECT_LT(pastPartner, 40.0f);  // it fades out as it arrives
  PlayerMovementBase* player = PlayerMovementBase::_instance().Get();
  float boneDistance = 1e9f;
  for (LimbsChain* chain : player->AffectedChains())
    for (const CharacterBone& bone : chain->chain)
      boneDistance = std::min(boneDistance, Vector3::Distance(bone.position(), from));
  EXPECT_LT(boneDistance, 1e-4f) << "the drag starts on a limb of the player's";
  EXPECT_GT(Vector3::Distance(from, to), Vector3::Distance(from, partnerHips)) << "and goes on through the partner";

  // The bar says what it counts; the goal has faded a few seconds into the level; the hint
  // stays: the press on PLAY is no touch on the level.
  EXPECT_EQ(FindInCurrentWindow("Progress Bar/Counts")->GetComponent<Text>()->text, "PARTNERS OFF 0/1");
  rt.RunFrames(60 * 6);
  EXPECT_FALSE(goal->ActiveSelf());
  EXPECT_TRUE(hand->ActiveSelf());
  EXPECT_TRUE(hint->ActiveSelf());

  PlayerMovementBase::SendStartMovesEvent();  // the first drag
  rt.RunFrames(1);
  EXPECT_FALSE(hand->ActiveSelf());
  rt.RunFrames(60 * 5 + 5);
  EXPECT_FALSE(hint->ActiveSelf());
}

TEST_F(ShellFlow, TheProgressBarSaysWhatItCountsOnEveryKindOfLevel) {
  struct Case {
    int level;
    const char* counts;
  };
  for (const Case& c : {Case{3, "TIME LEFT"}, Case{4, "OBJECTS LEFT 4"}, Case{6, "DISTANCE 2.4 m"}}) {
    SCOPED_TRACE(c.level);
    SaveManager::savedData().LevelForPlayer = c.level;
    rt.Scenes().LoadSceneNow(0);
    ASSERT_TRUE(WaitFor(eWindowType::Menu));
    rt.RunFrames(30);
    Tap("Play Button");
    ASSERT_TRUE(WaitFor(eWindowType::Game));
    rt.RunFrames(10);
    EXPECT_EQ(FindInCurrentWindow("Progress Bar/Counts")->GetComponent<Text>()->text, c.counts);
  }
}

TEST_F(ShellFlow, TheShopAndRoomBadgesGoForGoodOnceTheirWindowsWereOpened) {
  rt.Scenes().LoadSceneNow(0);
  ASSERT_TRUE(WaitFor(eWindowType::Menu));
  rt.RunFrames(2);
  for (const char* badge : {"Shop Button/Badge", "Upgrade Button/Badge"})
    EXPECT_TRUE(FindInCurrentWindow(badge)->ActiveSelf()) << badge;
  Tap("Shop Button");
  ASSERT_TRUE(WaitFor(eWindowType::Shop));
  Tap("Back Button");
  ASSERT_TRUE(WaitFor(eWindowType::Menu));
  Tap("Upgrade Button");
  ASSERT_TRUE(WaitFor(eWindowType::ItemsUI));
  Tap("Close Button");
  ASSERT_TRUE(WaitFor(eWindowType::Menu));
  for (const char* badge : {"Shop Button/Badge", "Upgrade Button/Badge"})
    EXPECT_FALSE(FindInCurrentWindow(badge)->ActiveSelf()) << badge;
  rt.Scenes().LoadSceneNow(rt.Scenes().ActiveScene().BuildIndex());  // the next level, or a new run
  ASSERT_TRUE(WaitFor(eWindowType::Menu));
  rt.RunFrames(2);
  for (const char* badge : {"Shop Button/Badge", "Upgrade Button/Badge"})
    EXPECT_FALSE(FindInCurrentWindow(badge)->ActiveSelf()) << badge;
}

// A won level, NEXT, and PLAY pressed as soon as the next level's menu shows (the tour's
// pace): the reach level that follows takes the new player's hips when it starts.
TEST_F(ShellFlow, NextIntoAReachLevelStartsItWithTheNewPlayer) {
  for (const int won : {5, 12}) {
    SCOPED_TRACE("level " + std::to_string(won));
    SaveManager::savedData().LevelForPlayer = won;
    rt.Scenes().LoadSceneNow(0);
    ASSERT_TRUE(WaitFor(eWindowType::Menu));
    Tap("Play Button");
    ASSERT_TRUE(WaitFor(eWindowType::Game));
    LevelManager::Instance()->SetLevelEnd(true);
    ASSERT_TRUE(WaitFor(eWindowType::Win));
    rt.RunFrames(150);  // the next-level button shows after its delay
    Tap("Next Level Button");
    rt.RunFrames(2);
    ASSERT_TRUE(WaitFor(eWindowType::Menu));
    Tap("Play Button");
    ASSERT_TRUE(WaitFor(eWindowType::Game));
    LevelManager* next = LevelManager::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(SaveManager::LevelForPlayer(), won + 1);
    auto* reach = dynamic_cast<ReachXPosRules*>(next->LevelRules());
    ASSERT_NE(reach, nullptr) << "level " << won + 1 << " is a reach level";
    EXPECT_TRUE(next->GetLevelProgressInfo()->GetLevelInProgress());
    ASSERT_NE(reach->playerHips.Get(), nullptr);
    EXPECT_EQ(reach->playerHips.Get(), PlayerMovementBase::Instance()->PlayerHips());
  }
}

}  // namespace
}  // namespace duvetta

namespace duvetta {
namespace {

// What the disk holds under key now (an integer or a text), read by a second store (this
// run holds the file).
std::string OnDisk(const std::filesystem::path& folder, const std::string& key) {
  PrefsStore reader;
  reader.Open(folder / kPrefsFileName);
  for (const auto& [name, value] : reader.Dump())
    if (name == key) return value.substr(value.find(' ') + 1);
  return "(absent)";
}

std::string MainDataOnDisk(const std::filesystem::path& folder) { return OnDisk(folder, "MAIN_DATA"); }

// A kill loses at most the level in progress: each checkpoint of the shell puts the store on disk.
TEST_F(ShellFlow, EachCheckpointPutsTheStoreOnDisk) {
  SaveManager::savedData().LevelForPlayer = 4;
  SaveManager::ChangePlayerMoney(1000, false);
  rt.Scenes().LoadSceneNow(0);
  ASSERT_TRUE(WaitFor(eWindowType::Menu));
  rt.RunFrames(10);

  // The character picked in the shop.
  Tap("Shop Button");
  ASSERT_TRUE(WaitFor(eWindowType::Shop));
  std::vector<CharactersCollectionItem*> items;
  FindInCurrentWindow("Card/Characters")->GetComponentsInChildren(items);
  CharactersCollectionController* collection = FindObjectOfType<CharactersCollectionController>();
  CharactersCollectionItem* other = nullptr;
  for (CharactersCollectionItem* item : items)
    if (item->SelectButton() && item->SelectButton()->Enabled() && collection->lastSelectedItem.Get() != item)
      other = item;
  ASSERT_NE(other, nullptr);
  TapInterfaceObject(&other->GetGameObject(), frames);
  const std::string picked = Prefs::GetString("PLAYER_SELECTED_CHARACTER");
  EXPECT_EQ(OnDisk(folder, "PLAYER_SELECTED_CHARACTER"), picked) << "a pick";
  Tap("Back Button");
  ASSERT_TRUE(WaitFor(eWindowType::Menu));

  // A room upgrade bought: the upgrade and its price together.
  Tap("Upgrade Button");
  ASSERT_TRUE(WaitFor(eWindowType::ItemsUI));
  Tap("Card/COSY/Buy COSY");
  EXPECT_EQ(OnDisk(folder, "ROOMS_UPGRADE_DATA"), R"({"BoughtUpgradesIDs":["CosyWallArt"]})") << "a purchase";
  EXPECT_EQ(MainDataOnDisk(folder),
            R"({"LevelForPlayer":4,"PlayerMoney":800,"PlayerMoneyCollectedOnLevel":0,"PlayerMoneyOnLevelEnd":0})");
  Tap("Close Button");
  ASSERT_TRUE(WaitFor(eWindowType::Menu));

  // A won level: the next level number and the reward, before anyone hears of the win.
  Tap("Play Button");
  ASSERT_TRUE(WaitFor(eWindowType::Game));
  std::string atWin, rewardAtWin;
  int listener = 0;
  EventisObjectExtension::Subscribe(&listener, EventID::LEVEL_DONE, [&] {
    atWin = MainDataOnDisk(folder);
    rewardAtWin = OnDisk(folder, LevelManager::UNPAID_LEVEL_REWARD);
  });
  const int reward = LevelManager::Instance()->LevelConfig()->LevelMoneyReward();
  LevelManager::Instance()->SetLevelEnd(true);
  EventisObjectExtension::Unsubscribe(&listener, EventID::LEVEL_DONE);
  EXPECT_EQ(atWin, R"({"LevelForPlayer":5,"PlayerMoney":800,"PlayerMoneyCollectedOnLevel":0,"PlayerMoneyOnLevelEnd":0})");
  EXPECT_EQ(rewardAtWin, std::to_string(reward));

  // NEXT pays the reward.
  ASSERT_TRUE(WaitFor(eWindowType::Win));
  rt.RunFrames(150);
  Tap("Next Level Button");
  EXPECT_EQ(MainDataOnDisk(folder), "{\"LevelForPlayer\":5,\"PlayerMoney\":" + std::to_string(800 + reward) +
                                        ",\"PlayerMoneyCollectedOnLevel\":0,\"PlayerMoneyOnLevelEnd\":0}");
  EXPECT_EQ(OnDisk(folder, LevelManager::UNPAID_LEVEL_REWARD), "(absent)");

  // A lost level: the configuration it played is on disk.
  rt.RunFrames(2);
  ASSERT_TRUE(WaitFor(eWindowType::Menu));
  Tap("Play Button");
  ASSERT_TRUE(WaitFor(eWindowType::Game));
  LevelManager::Instance()->SetLevelEnd(false);
  EXPECT_EQ(OnDisk(folder, "LAST_LEVEL_CONFIG"), std::to_string(Prefs::GetInt("LAST_LEVEL_CONFIG")));
}

}  // namespace
}  // namespace duvetta

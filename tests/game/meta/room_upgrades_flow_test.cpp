// The room upgrades headless on the real content: a fresh data folder whose
// save record holds money, the upgrade window opened from the menu, a preview,
// two purchases with a finger, then a second run on the same folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/prefs/run_prefs.h"
#include "engine/ui/ui.h"
#include "game/data/level_config.h"
#include "game/data/prefs_names.h"
#include "game/data/save_manager.h"
#include "game/framework/event_bus.h"
#include "game/game.h"
#include "game/meta/money.h"
#include "game/meta/room_buttons.h"
#include "game/meta/room_upgrades.h"
#include "game/tours/window_screenshots.h"
#include "game/ui/ui_manager.h"

namespace duvetta {
namespace {

struct RoomFlow : testing::Test {
  RoomFlow() {
    folder = std::filesystem::temp_directory_path() / ("duvetta-rooms-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
  }
  ~RoomFlow() override { std::filesystem::remove_all(folder); }

  // Starts a run on the folder and waits for the level's menu.
  void Start(Runtime& rt) {
    frames = [&rt](int n) { rt.RunFrames(n); };
    ASSERT_TRUE(Prefs::OpenIn(folder));
    ASSERT_TRUE(InstallGame(rt));
    Input::SetScreenSize({720, 1280});
    rt.Scenes().LoadSceneNow(0);
    ASSERT_TRUE(WaitForWindow(frames, eWindowType::Menu));
    rt.RunFrames(2);  // the room's first frame
  }
  // The same on save data at level 1 holding this much money.
  void StartWithMoney(Runtime& rt, int money) {
    ASSERT_TRUE(Prefs::OpenIn(folder));
    Prefs::SetString(PrefsNames::MAIN_DATA_SAVE, R"({"LevelForPlayer":1,"PlayerMoney":)" + std::to_string(money) +
                                                     R"(,"PlayerMoneyCollectedOnLevel":0,"PlayerMoneyOnLevelEnd":0})");
    Start(rt);
  }
  void Tap(const std::string& path) { ASSERT_TRUE(TapInterfaceObject(FindInCurrentWindow(path), frames)) << path; }
  static std::string Text(const std::string& path) {
    GameObject* go = FindInCurrentWindow(path);
    duvetta::Text* text = go ? go->GetComponent<duvetta::Text>() : nullptr;
    return text ? text->text : "(none)";
  }
  // The props shown in the room: their ids, "*" after a highlighted one.
  static std::string Shown() {
    RoomsController* room = FindObjectOfType<RoomsController>();
    if (!room) return "(no room)";
    std::string out;
    for (const UpgradeVariants& slot : room->_upgradeVariants)
      for (PropOnLevel* prop : {slot.leftWindowProp.Get(), slot.rigtWindowProp.Get()})
        if (prop && prop->GetGameObject().ActiveSelf())
          out += (out.empty() ? "" : ",") + prop->PropID() + (prop->Higlighted() ? "*" : "");
    return out;
  }

  std::filesystem::path folder;
  RunFrames frames;
};

TEST_F(RoomFlow, PreviewBuyTwiceAndFindBothPropsInTheNextRun) {
  {
    Runtime rt;
    StartWithMoney(rt, 1000);
    EXPECT_EQ(Prefs::GetString(PrefsNames::ROOMS_UPGRADE_DATA), R"({"BoughtUpgradesIDs":[]})");
    EXPECT_EQ(Shown(), "");

    int opened = 0;
    EventisObjectExtension::Subscribe(&opened, EventID::UPGRADE_WINDOW_OPENED, [&] { ++opened; });
    Tap("Upgrade Button");
    ASSERT_TRUE(WaitForWindow(frames, eWindowType::ItemsUI));
    EXPECT_EQ(opened, 1);
    EventisObjectExtension::Unsubscribe(&opened, EventID::UPGRADE_WINDOW_OPENED);
    EXPECT_EQ(Text("Card/COSY/Buy COSY/Label"), "200");
    EXPECT_EQ(Text("Card/MODERN/Buy MODERN/Label"), "200");

    Tap("Card/COSY/Preview COSY");
    EXPECT_EQ(Shown(), "CosyWallArt*");
    Tap("Card/COSY/Buy COSY");
    EXPECT_EQ(Shown(), "CosyLamp*");  // the preview moved on; the bought wall art hides meanwhile
    EXPECT_EQ(Text("Card/MODERN/Buy MODERN/Label"), "280");  // the window refreshes both prices
    Tap("Card/COSY/Buy COSY");
    EXPECT_EQ(Shown(), "CosyPoster*");
    EXPECT_EQ(SaveManager::PlayerMoney(), 1000 - 200 - 280);
    rt.RunGameSeconds(2);  // the label counts down to the balance
    EXPECT_EQ(Text("Money/Amount"), "520");
    EXPECT_EQ(Text("Card/COSY/Buy COSY/Label"), "392");

    // Closing the window ends the preview: the bought props are back.
    Tap("Close Button");
    ASSERT_TRUE(WaitForWindow(frames, eWindowType::Menu));
    EXPECT_EQ(Shown(), "CosyWallArt,CosyLamp");
    rt.Quit();
  }
  {
    Runtime rt;
    Start(rt);
    EXPECT_EQ(Shown(), "CosyWallArt,CosyLamp");
    EXPECT_EQ(Prefs::GetString(PrefsNames::ROOMS_UPGRADE_DATA), R"({"BoughtUpgradesIDs":["CosyWallArt","CosyLamp"]})");
    EXPECT_EQ(SaveManager::PlayerMoney(), 520);
    rt.Quit();
  }
}

TEST_F(RoomFlow, APriceTheMoneyDoesNotCoverLooksDisabledAndAPressOnItSaysSo) {
  Runtime rt;
  StartWithMoney(rt, 150);
  Tap("Upgrade Button");
  ASSERT_TRUE(WaitForWindow(frames, eWindowType::ItemsUI));
  rt.RunFrames(10);
  GameObject* buy = FindInCurrentWindow("Card/COSY/Buy COSY");
  GameObject* notice = FindInCurrentWindow("Not Enough Coins");
  ASSERT_TRUE(buy && notice);
  // Grey, not a paler green: the face's colour comes out with its channels close together.
  const Color face = buy->GetComponent<Graphic>()->color * buy->GetComponent<Graphic>()->Tint();
  EXPECT_FALSE(buy->GetComponent<Button>()->IsInteractable());
  EXPECT_LT(std::max({face.r, face.g, face.b}) - std::min({face.r, face.g, face.b}), 0.1f);
  EXPECT_FALSE(notice->ActiveSelf());

  const float rest = buy->GetComponent<RectTransform>()->anchoredPosition.x;
  float farthest = 0;
  Input::PointerDown(0, buy->GetComponent<RectTransform>()->ScreenRect().Center());
  for (int i = 0; i < 20; ++i) {
    rt.RunFrames(1);
    if (i == 1) Input::PointerUp(0, buy->GetComponent<RectTransform>()->ScreenRect().Center());
    farthest = std::max(farthest, std::abs(buy->GetComponent<RectTransform>()->anchoredPosition.x - rest));
  }
  EXPECT_GT(farthest, 5.0f) << "a short shake";
  EXPECT_TRUE(notice->ActiveSelf());
  EXPECT_EQ(notice->GetTransform().Find("Label")->GetGameObject().GetComponent<duvetta::Text>()->text,
            "Not enough coins");
  EXPECT_EQ(SaveManager::PlayerMoney(), 150);
  EXPECT_EQ(Shown(), "");
  rt.RunGameSeconds(1.5f);
  EXPECT_FALSE(notice->ActiveSelf());
  EXPECT_EQ(buy->GetComponent<RectTransform>()->anchoredPosition.x, rest);
  rt.Quit();
}

// The meta loop starts at once: the first win pays for the first room piece (bought in level
// 2's menu), and the second piece takes more wins than the one after.
TEST(RoomRewards, TheFirstWinPaysForTheFirstPieceAndTheSecondComesTwoWinsLater) {
  Runtime rt;
  ASSERT_TRUE(InstallGame(rt));
  const RoomUpgradesConfig* prices = RoomUpgradesConfig::Instance();
  const std::vector<BaseLevelConfig*>& levels = LevelOrder::Instance()->LevelConfigs();
  ASSERT_TRUE(prices && levels.size() >= 3);
  auto price = [&](int bought) {
    return int(std::ceil(std::pow(prices->RoomUpgradeCostMultiplayer(), float(bought)) *
                         float(prices->DefaultRoomUpgradeCost())));
  };
  auto wins = [&](int n) {
    int money = 0;
    for (int i = 0; i < n; ++i) money += levels[size_t(i)]->LevelMoneyReward();
    return money;
  };
  EXPECT_GE(wins(1), price(0));
  EXPECT_LT(wins(2), price(0) + price(1));
  EXPECT_GE(wins(3), price(0) + price(1));
}

}  // namespace
}  // namespace duvetta

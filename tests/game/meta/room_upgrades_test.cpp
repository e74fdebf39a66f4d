// Room upgrades on a small room: three slots (lamp, bed, rug; the bed slot is
// 1) of a Cosy and a Modern prop each, and one bed extra shown once the bed
// slot has been bought.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/prefs/run_prefs.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/data/prefs_names.h"
#include "game/data/save_manager.h"
#include "game/framework/event_bus.h"
#include "game/meta/room_buttons.h"
#include "game/meta/room_upgrades.h"

namespace duvetta {
namespace {

// Each test gets a run of its own with an in-memory configuration in place of the content's. A
// test stores a record if it needs one, then builds the room, then acts; the record has to come
// first because the room reads it when it starts.
struct RoomFixture : testing::Test {
  RoomFixture() {
    // Only the room identifiers are set; the prices the tests expect, 200 for the first upgrade
    // and 1.4 times more for each one after it, come from the configuration's own defaults.
    config.roomIDs = {"Cosy", "Modern"};
    InstallConfig();
  }
  // The loader is run state: a new run needs it again.
  void InstallConfig() {
    ConfigAssetLoader() = [this](const std::string& name) -> Asset* {
      return name == "RoomUpgradesConfig" ? &config : nullptr;
    };
  }
  // The loader holds this fixture's address, so it is cleared before the members it points to go
  // away.
  ~RoomFixture() override { ConfigAssetLoader() = nullptr; }

  void Store(const std::string& record) { Prefs::SetString(PrefsNames::ROOMS_UPGRADE_DATA, record); }
  std::string Stored() { return Prefs::GetString(PrefsNames::ROOMS_UPGRADE_DATA); }
  // Steps whichever run is current rather than rt, because the purchases test opens a second
  // Runtime and builds a room in it.
  void Frame() { Runtime::Current().Frame(1.0 / 60); }

  // Builds the room from its hierarchy (props hidden, the bed extra shown, as authored).
  RoomsController* MakeRoom(const std::vector<std::string>& names = {"Lamp", "Bed", "Rug"}) {
    GameObject* room = GameObject::Create("Room");
    // The room stays inactive until its props, bed index and slots are set, so that nothing starts
    // on a half-built hierarchy.
    room->SetActive(false);
    RoomsController* controller = room->AddComponent<RoomsController>();
    // The same name under both groups makes one slot: the two Lamps form slot 0 and the two Beds
    // slot 1, with Cosy on the left and Modern on the right.
    for (const char* variant : {"Cosy", "Modern"}) {
      GameObject* group = GameObject::Create(variant, &room->GetTransform());
      for (const std::string& name : names) {
        GameObject* go = GameObject::Create(name, &group->GetTransform());
        go->AddComponent<MeshRenderer>();
        go->AddComponent<HighlightEffect>()->SetEnabled(false);
        // The identifier the record uses is the variant followed by the object's name, as in
        // CosyLamp.
        go->AddComponent<PropOnLevel>()->roomVariantID = variant;
        go->SetActive(false);
      }
    }
    GameObject* extras =
        GameObject::Create("Extras", &GameObject::Create("Bed Props", &room->GetTransform())->GetTransform());
    bedExtra = extras->AddComponent<PropOnLevel>();
    controller->indexOfBedUpgrade = 1;
    controller->upgradeBedProps = {bedExtra};
    // Derives the slots from the groups, so it has to come after the props exist and before the
    // room is switched on.
    controller->SetUpgradesByHierarchy();
    room->SetActive(true);
    Frame();  // Start: the bought state
    return controller;
  }

  // The shown props in slot order, "*" after a highlighted one, "+extra" when the bed extra shows.
  static std::string Shown(RoomsController* room, PropOnLevel* extra) {
    std::string out;
    for (const UpgradeVariants& slot : room->_upgradeVariants)
      for (PropOnLevel* prop : {slot.leftWindowProp.Get(), slot.rigtWindowProp.Get()})
        if (prop->GetGameObject().ActiveSelf()) {
          if (!out.empty()) out += ",";
          out += prop->PropID() + (prop->Higlighted() ? "*" : "");
          // Checked on each call, so a test that compares the shown props also proves that, among
          // them, the outline component is on exactly for the highlighted ones.
          EXPECT_EQ(prop->_highlightEffect->Enabled(), prop->Higlighted()) << prop->PropID();
        }
    if (extra && extra->GetGameObject().ActiveSelf()) out += "+extra";
    return out;
  }
  // bedExtra belongs to the room built last, so after a second MakeRoom this overload no longer
  // describes the older room's extra.
  std::string Shown(RoomsController* room) { return Shown(room, bedExtra.Get()); }

  Runtime rt;
  RoomUpgradesConfig config;
  Handle<PropOnLevel> bedExtra;
};

TEST_F(RoomFixture, PriceGrowsGeometricallyInSinglePrecision) {
  struct Case {
    int bought, swapped, price;
  };
  // Each price is 200 x 1.4^level, rounded up, where the level is purchases plus swaps. Level 3
  // gives 548.8 and so 549; 3 bought and 5 swapped give level 8 and the same 2952 as 8 bought.
  const Case cases[] = {{0, 0, 200},        {1, 0, 280},  {2, 0, 392},  {3, 0, 549},  {4, 0, 769}, {5, 0, 1076},
                        {6, 0, 1506},       {7, 0, 2109}, {8, 0, 2952}, {3, 5, 2952},  // replaced choices count as purchases
                        {9, 60, 2147483647}};                                          // past the int range: its end
  for (const Case& c : cases) {
    RoomUpgradesSave& save = RoomUpgradesConfig::saveData();
    save.BoughtUpgradesIDs.assign(size_t(c.bought), "CosyLamp");
    save.SwappedUpgrades(c.swapped);
    EXPECT_EQ(save.UpgradesLevel(), c.bought + c.swapped);
    EXPECT_EQ(config.GetRoomUpgradeCost(), c.price) << c.bought << " + " << c.swapped;
  }
}

TEST_F(RoomFixture, LoadingReadsTheRecordAndStoresAnEmptyOneWhenThereIsNone) {
  struct Case {
    const char* stored;  // null: no key
    std::vector<std::string> ids;
    const char* storedAfter;
    int errors;
  };
  const Case cases[] = {
      {nullptr, {}, R"({"BoughtUpgradesIDs":[]})", 0},
      {"", {}, R"({"BoughtUpgradesIDs":[]})", 0},
      {R"({"BoughtUpgradesIDs":["CosyLamp","ModernBed"]})",
       {"CosyLamp", "ModernBed"},
       R"({"BoughtUpgradesIDs":["CosyLamp","ModernBed"]})",
       0},
      // A damaged text gives an empty room and stays stored until the next purchase replaces it.
      {"{not json", {}, "{not json", 1},
      {R"({"BoughtUpgradesIDs":"CosyLamp"})", {}, R"({"BoughtUpgradesIDs":"CosyLamp"})", 1},
  };
  for (const Case& c : cases) {
    Prefs::DeleteAll();
    if (c.stored) Store(c.stored);
    // Opened after the setup and afresh for each case, so it counts only what this load logs.
    CaptureLog log;
    RoomUpgradesConfig::LoadSaveData();
    EXPECT_EQ(RoomUpgradesConfig::saveData().BoughtUpgradesIDs, c.ids) << (c.stored ? c.stored : "(none)");
    // The swap count is not part of the record, so it is 0 after a load.
    EXPECT_EQ(RoomUpgradesConfig::saveData().SwappedUpgrades(), 0);
    EXPECT_EQ(Stored(), c.storedAfter);
    EXPECT_EQ(log.Count(LogLevel::Error), c.errors) << (c.stored ? c.stored : "(none)");
  }
}

// Damaged lists: too long a text is not read, entries past a room's worth are dropped, entries
// that are not identifiers read as unknown ones (their slot shows its second prop); one line each.
TEST_F(RoomFixture, ADamagedStoredListIsCutOrReadAsUnknownWithOneLine) {
  auto list = [](size_t count, const std::string& id) {
    std::string text = R"({"BoughtUpgradesIDs":[)";
    for (size_t i = 0; i < count; ++i) text += (i ? ",\"" : "\"") + id + "\"";
    return text + "]}";
  };
  struct Case {
    const char* name;
    std::string stored;
    std::vector<std::string> ids;
    const char* line;
  };
  // Entries that cannot be used stay in the list as blanks instead of being removed, because the
  // position decides the slot: dropping 5 and null would move ModernRug from entry 3 to entry 1.
  // Only entries after the 64th are cut, so 70 leave 64 and 6 are reported.
  const Case cases[] = {
      {"100,000 entries, 1 MB", list(100000, "CosyLampLamp"), {}, "bytes, far more than"},
      {"70 entries", list(70, "CosyLamp"), std::vector<std::string>(64, "CosyLamp"), "6 entries past the 64"},
      {"numbers and nulls",
       R"({"BoughtUpgradesIDs":["CosyLamp",5,null,"ModernRug"]})",
       {"CosyLamp", "", "", "ModernRug"},
       "2 entries that are not upgrade identifiers (the first at /BoughtUpgradesIDs/1)"},
      {"an id of 10 KB",
       R"({"BoughtUpgradesIDs":[")" + std::string(10000, 'x') + R"("]})",
       {""},
       "not upgrade identifiers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::DeleteAll();
    Store(c.stored);
    CaptureLog log;
    RoomUpgradesConfig::LoadSaveData();
    EXPECT_EQ(RoomUpgradesConfig::saveData().BoughtUpgradesIDs, c.ids);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(c.line)) << log.Lines()[0].text;
    EXPECT_TRUE(log.Contains("ROOMS_UPGRADE_DATA")) << log.Lines()[0].text;
  }
  // Identifiers of no prop of their slot are said once a run, however many rooms load them.
  Prefs::DeleteAll();
  // Slots 1 and 2 hold identifiers that match nothing, so both show their right prop, the Modern
  // one. The entry for slot 1 still counts as bought, which brings up the bed extra.
  Store(R"({"BoughtUpgradesIDs":["CosyLamp","NoSuchBed","Elsewhere"]})");
  RoomUpgradesConfig::LoadSaveData();
  CaptureLog log;
  RoomsController* room = MakeRoom();
  EXPECT_EQ(Shown(room), "CosyLamp,ModernBed,ModernRug+extra");
  MakeRoom();
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("2 identifiers name no prop of its slot (the first, 'NoSuchBed', in slot 1)"))
      << log.Lines()[0].text;
}

TEST_F(RoomFixture, TheFirstUseOfTheConfigurationLoadsTheRecord) {
  // No explicit load follows: building the room is the first use of the configuration, and that
  // reads this record.
  Store(R"({"BoughtUpgradesIDs":["ModernLamp"]})");
  RoomsController* room = MakeRoom();
  EXPECT_EQ(Shown(room), "ModernLamp");
  EXPECT_EQ(RoomUpgradeButton::OnPressUpgradeRoomButton().Count(), 1u);
}

TEST_F(RoomFixture, PurchasesFillTheSlotsInOrderThenReplaceTheFirst) {
  RoomsController* room = MakeRoom();
  EXPECT_EQ(Shown(room), "");  // the bed extra waits for the bed slot
  struct Step {
    const char* roomID;
    const char* shown;
    const char* stored;
    int swapped, nextPrice;
  };
  // The slot is the level modulo the number of slots. After three purchases the level is 3, so the
  // fourth goes to slot 0 and replaces CosyLamp; the list keeps its three entries and the swap
  // count takes over the growth, 3 + 1 = level 4, price 769.
  const Step steps[] = {
      {"Cosy", "CosyLamp", R"({"BoughtUpgradesIDs":["CosyLamp"]})", 0, 280},
      {"Modern", "CosyLamp,ModernBed+extra", R"({"BoughtUpgradesIDs":["CosyLamp","ModernBed"]})", 0, 392},
      {"Cosy", "CosyLamp,ModernBed,CosyRug+extra", R"({"BoughtUpgradesIDs":["CosyLamp","ModernBed","CosyRug"]})", 0, 549},
      {"Modern", "ModernLamp,ModernBed,CosyRug+extra", R"({"BoughtUpgradesIDs":["ModernLamp","ModernBed","CosyRug"]})",
       1, 769},
      {"Cosy", "ModernLamp,CosyBed,CosyRug+extra", R"({"BoughtUpgradesIDs":["ModernLamp","CosyBed","CosyRug"]})", 2, 1076},
  };
  for (const Step& s : steps) {
    // This test sets no balance: the call buys without asking whether the money covers the price.
    room->GetNextUpgradeByRoomID(s.roomID);
    EXPECT_EQ(Shown(room), s.shown);
    EXPECT_EQ(Stored(), s.stored);
    EXPECT_EQ(RoomUpgradesConfig::saveData().SwappedUpgrades(), s.swapped);
    EXPECT_EQ(config.GetRoomUpgradeCost(), s.nextPrice);
  }

  // A new run on the same store: the swap count starts at 0 again, so the price is the one of
  // three purchases and the next purchase replaces slot 0.
  Runtime next;
  // Has to come before MakeRoom, since the new run starts without a loader.
  InstallConfig();
  // The text the first run ended on, with two swaps behind it that the record does not mention.
  // The price therefore falls from 1076 back to 549, and the next slot is 3 % 3 = 0 instead of 5 %
  // 3 = 2.
  Prefs::SetString(PrefsNames::ROOMS_UPGRADE_DATA, R"({"BoughtUpgradesIDs":["ModernLamp","CosyBed","CosyRug"]})");
  RoomsController* again = MakeRoom();
  EXPECT_EQ(Shown(again), "ModernLamp,CosyBed,CosyRug+extra");
  EXPECT_EQ(RoomUpgradesConfig::saveData().SwappedUpgrades(), 0);
  EXPECT_EQ(config.GetRoomUpgradeCost(), 549);
  EXPECT_EQ(again->NextSlot(), 0);
  again->GetNextUpgradeByRoomID("Cosy");
  EXPECT_EQ(Shown(again), "CosyLamp,CosyBed,CosyRug+extra");
  EXPECT_EQ(RoomUpgradesConfig::saveData().SwappedUpgrades(), 1);
}

TEST_F(RoomFixture, PreviewShowsTheNextPropAloneWithAPulsingOutline) {
  Store(R"({"BoughtUpgradesIDs":["CosyLamp"]})");
  RoomsController* room = MakeRoom();
  EXPECT_EQ(Shown(room), "CosyLamp");

  struct Step {
    const char* action;  // "preview ID", "buy ID" or "close"
    const char* shown;
    bool previewing;
  };
  // With one purchase the next slot is 1, so both previews show a bed. Buying lifts the level to 2
  // and moves the preview to the rug; a bought bed stays visible during that preview, while the
  // lamp hides until the close event.
  const Step steps[] = {
      {"preview Modern", "ModernBed*", true},        // the ordinary lamp hides; the bed extra stays hidden
      {"preview cOSY", "CosyBed*", true},            // identifiers ignore case
      {"buy Cosy", "CosyBed,CosyRug*+extra", true},  // the preview moves on; the bed and its extra stay
      {"close", "CosyLamp,CosyBed+extra", false},   {"preview Modern", "CosyBed,ModernRug*+extra", true},
  };
  for (const Step& s : steps) {
    const std::string action = s.action;
    if (action.starts_with("preview "))
      room->PreviewNextLevelUpgrade(action.substr(8));
    else if (action.starts_with("buy "))
      room->GetNextUpgradeByRoomID(action.substr(4));
    else
      EventisObjectExtension::OnEvent(nullptr, EventID::UPGRADE_WINDOW_CLOSED);
    EXPECT_EQ(Shown(room), s.shown) << s.action;
    EXPECT_EQ(room->PreviewIsOpened(), s.previewing) << s.action;
  }

  // The outline breathes between half and full strength, a full breath a second.
  HighlightEffect* outline = room->_upgradeVariants[2].rigtWindowProp->_highlightEffect.Get();
  float low = 1, high = 0;
  // 60 frames cover one whole breath, so both extremes come up wherever the pulse stood at the
  // start; the tolerance allows for samples that miss the exact peak.
  for (int i = 0; i < 60; ++i) {
    Frame();
    low = std::min(low, outline->outlineStrength);
    high = std::max(high, outline->outlineStrength);
  }
  EXPECT_NEAR(low, 0.5f, 0.05f);
  EXPECT_NEAR(high, 1.0f, 0.05f);
}

TEST_F(RoomFixture, StoredIdentifiersIgnoreCaseAndAnUnknownOneShowsTheRightProp) {
  Store(R"({"BoughtUpgradesIDs":["cOSYlAMP","NoSuchBed","modernRUG"]})");
  RoomsController* room = MakeRoom();
  EXPECT_EQ(Shown(room), "CosyLamp,ModernBed,ModernRug+extra");
  EXPECT_TRUE(EqualsIgnoreCase("CosyLamp", "COSYLAMP"));
  EXPECT_FALSE(EqualsIgnoreCase("CosyLamp", "CosyLam"));
  // The codes of [ and { differ by 32, just as an upper and a lower case letter do, so folding by
  // that bit alone would wrongly match them.
  EXPECT_FALSE(EqualsIgnoreCase("Cosy[", "Cosy{"));  // only letters fold
}

TEST_F(RoomFixture, ALongerStoredListKeepsItsExtraEntries) {
  // Five entries in a room of three slots: the first three are shown, and the last two still count
  // towards the level, which decides the slot of the next purchase.
  Store(R"({"BoughtUpgradesIDs":["CosyLamp","CosyBed","CosyRug","ModernLamp","ModernBed"]})");
  RoomsController* room = MakeRoom();
  EXPECT_EQ(Shown(room), "CosyLamp,CosyBed,CosyRug+extra");
  room->GetNextUpgradeByRoomID("Modern");  // purchase 5 fills slot 5 % 3 = 2
  EXPECT_EQ(Shown(room), "CosyLamp,CosyBed,ModernRug+extra");
  EXPECT_EQ(Stored(), R"({"BoughtUpgradesIDs":["CosyLamp","CosyBed","ModernRug","ModernLamp","ModernBed"]})");
}

TEST_F(RoomFixture, TheContentToolRebuildsSlotsThatDifferFromTheHierarchy) {
  RoomsController* room = MakeRoom();
  const std::vector<UpgradeVariants> built = room->_upgradeVariants;
  std::swap(room->_upgradeVariants[0], room->_upgradeVariants[2]);
  const TypeInfo* type = TypeRegistry::Of<RoomsController>();
  ASSERT_TRUE(type && type->validate);
  // False only reports and true also repairs. The third run, again without repair, shows that the
  // repaired slots pass the same check.
  ValidateContext check(false);
  type->validate(room, check);
  ASSERT_EQ(check.Problems().size(), 1u);
  EXPECT_TRUE(check.Problems()[0].fixable);
  EXPECT_EQ(room->_upgradeVariants[0], built[2]);  // a check changes nothing
  ValidateContext fix(true);
  type->validate(room, fix);
  EXPECT_EQ(room->_upgradeVariants, built);
  ValidateContext again(false);
  type->validate(room, again);
  EXPECT_TRUE(again.Problems().empty());
}

// --- the window's buttons ------------------------------------------------------------------------

struct ButtonsFixture : RoomFixture {
  // Tap sends pointer events the way a player would, so the run needs the input, event and UI
  // systems, which the room tests do without.
  ButtonsFixture() {
    rt.Get<Input>();
    rt.Get<EventSystem>();
    rt.Get<UiSystem>();
    // Half the 1080x1920 canvas in each direction, which is where the factor 0.5 in Tap comes
    // from.
    Input::SetScreenSize({540, 960});
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
  }
  // Sets the balance directly. Call it before a button is shown, since a button compares the money
  // with its price when it is enabled.
  void SetMoney(int amount) {
    SaveManager::savedData().PlayerMoney = amount;
    SaveManager::Save();
  }
  // A button 800x200 canvas units at y (from the centre) on a 1080x1920 canvas.
  template <class B>
  B* AddButton(float y, const std::string& roomID) {
    GameObject* go = GameObject::Create("Button", &canvas->GetTransform());
    // Kept inactive so that the fields below are set before the button is first enabled; call Show
    // to start it.
    go->SetActive(false);
    auto* rect = go->AddComponent<RectTransform>();
    rect->sizeDelta = {800, 200};
    rect->anchoredPosition = {0, y};
    go->AddComponent<RoundedImage>();
    go->AddComponent<Button>();
    B* button = go->AddComponent<B>();
    // Compiled only for button types that have a roomID field; for the others the argument goes
    // unused.
    if constexpr (requires { button->roomID; }) button->roomID = roomID;
    if constexpr (std::is_same_v<B, RoomUpgradeButton>) {
      GameObject* label = GameObject::Create("Price", &go->GetTransform());
      label->AddComponent<RectTransform>();
      button->costText = label->AddComponent<Text>();
    }
    if constexpr (std::is_same_v<B, RoomPreviewButton>) button->outlineImage = go->GetComponent<RoundedImage>();
    return button;
  }
  static void Show(Component* c) { c->GetGameObject().SetActive(true); }
  static std::string Price(RoomUpgradeButton* b) { return b->costText->text; }
  static bool Interactable(Component* b) { return b->GetComponent<Button>()->interactable; }
  // Presses and releases at a canvas point with the mouse (-1) or a finger (0).
  void Tap(float y, int pointer) {
    // Canvas y counts from the centre and the screen is half as large: y = 300 becomes 480 + 150 =
    // 630.
    const Vector2 screen{270, 480 + y * 0.5f};
    Input::PointerDown(pointer, screen);
    Frame();
    Input::PointerUp(pointer, screen);
    Frame();
    Frame();
  }

  GameObject* canvas = nullptr;
};

TEST_F(ButtonsFixture, TheUpgradeButtonIsInteractableFromExactlyThePrice) {
  Store(R"({"BoughtUpgradesIDs":["CosyLamp"]})");
  MakeRoom();
  struct Case {
    int money;
    bool interactable;
  };
  // One purchase makes the price 280, and having exactly that is enough. Each case adds a new
  // button, because the state is worked out on enabling.
  for (const Case& c : {Case{280, true}, Case{279, false}, Case{100000, true}}) {
    SetMoney(c.money);
    RoomUpgradeButton* button = AddButton<RoomUpgradeButton>(0, "Cosy");
    Show(button);
    EXPECT_EQ(Price(button), "280");
    EXPECT_EQ(Interactable(button), c.interactable) << c.money;
  }
}

TEST_F(ButtonsFixture, BuyingWithTheMouseAndATouchChargesAndCountsDown) {
  RoomsController* room = MakeRoom();
  SetMoney(500);
  RoomUpgradeButton* buy = AddButton<RoomUpgradeButton>(0, "Modern");
  Show(buy);
  int animatedChanges = 0;
  EventisObjectExtension::Subscribe<bool>(&animatedChanges, EventID::PLAYER_MONEY_CHANGED,
                                          [&](const bool& withAnim) { animatedChanges += withAnim ? 1 : 0; });
  Tap(0, -1);  // the mouse
  EXPECT_EQ(SaveManager::PlayerMoney(), 300);
  EXPECT_EQ(Shown(room), "ModernLamp");
  EXPECT_EQ(Price(buy), "280");
  Tap(0, 0);  // a finger
  EXPECT_EQ(SaveManager::PlayerMoney(), 20);
  EXPECT_EQ(Shown(room), "ModernLamp,ModernBed+extra");
  EXPECT_EQ(animatedChanges, 2);
  EXPECT_FALSE(Interactable(buy));
  Tap(0, 0);  // 20 does not pay 392: nothing happens
  EXPECT_EQ(SaveManager::PlayerMoney(), 20);
  EXPECT_EQ(Stored(), R"({"BoughtUpgradesIDs":["ModernLamp","ModernBed"]})");
  EventisObjectExtension::Unsubscribe(&animatedChanges, EventID::PLAYER_MONEY_CHANGED);
}

TEST_F(ButtonsFixture, TwoUpgradeButtonsKeepTheirOldPriceUntilEnabledAgain) {
  MakeRoom();
  SetMoney(1000);
  RoomUpgradeButton* cosy = AddButton<RoomUpgradeButton>(300, "Cosy");
  RoomUpgradeButton* modern = AddButton<RoomUpgradeButton>(-300, "Modern");
  Show(cosy);
  Show(modern);
  // A click refreshes only the clicked button, and enabling refreshes a button too: after both
  // purchases the level is 2, yet cosy shows 280 until it is switched off and on.
  cosy->OnClick();
  EXPECT_EQ(SaveManager::PlayerMoney(), 800);
  EXPECT_EQ(Price(cosy), "280");
  EXPECT_EQ(Price(modern), "200");  // not refreshed by the other button's purchase
  modern->OnClick();                // charges the price it showed
  EXPECT_EQ(SaveManager::PlayerMoney(), 600);
  EXPECT_EQ(Price(modern), "392");
  EXPECT_EQ(Price(cosy), "280");
  cosy->GetGameObject().SetActive(false);
  Show(cosy);
  EXPECT_EQ(Price(cosy), "392");
  EXPECT_EQ(Stored(), R"({"BoughtUpgradesIDs":["CosyLamp","ModernBed"]})");
}

TEST_F(ButtonsFixture, PreviewButtonsStartSwitchAndEndThePreview) {
  Store(R"({"BoughtUpgradesIDs":["CosyLamp"]})");
  RoomsController* room = MakeRoom();
  RoomPreviewButton* cosy = AddButton<RoomPreviewButton>(300, "Cosy");
  RoomPreviewButton* modern = AddButton<RoomPreviewButton>(-300, "Modern");
  // Set before the button is shown: this is the resting width, and the peak expected below is 1.5
  // x 6 = 9.
  cosy->GetComponent<RoundedImage>()->borderWidth = 6;
  Show(cosy);
  Show(modern);
  struct Step {
    RoomPreviewButton* pressed;
    const char* shown;
    bool cosyOn, modernOn, mode;
  };
  const Step steps[] = {
      {cosy, "CosyBed*", true, false, true},
      {modern, "ModernBed*", false, true, true},  // switching clears the other button
      {modern, "CosyLamp", false, false, false},  // pressed again: the bought state
      {cosy, "CosyBed*", true, false, true},
  };
  for (const Step& s : steps) {
    s.pressed->OnClick();
    EXPECT_EQ(Shown(room), s.shown) << s.pressed->roomID;
    EXPECT_EQ(cosy->ThisInPreview(), s.cosyOn);
    EXPECT_EQ(modern->ThisInPreview(), s.modernOn);
    EXPECT_EQ(RoomPreviewButton::inPreviewMode(), s.mode);
  }

  // The previewing button's outline swells (up to 1.5 times) and eases back afterwards.
  float widest = 0;
  for (int i = 0; i < 60; ++i) {
    Frame();
    widest = std::max(widest, cosy->outlineImage->borderWidth);
  }
  EXPECT_NEAR(widest, 9.0f, 0.3f);

  // The close button ends the preview and reports its click.
  int closes = 0;
  CloseRoomPreviewButton::OnCloseRoomPreviewButton().Add(&closes, [&] { ++closes; });
  CloseRoomPreviewButton* close = AddButton<CloseRoomPreviewButton>(0, "");
  Show(close);
  close->OnClick();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(Shown(room), "CosyLamp");
  EXPECT_FALSE(cosy->ThisInPreview());
  EXPECT_FALSE(RoomPreviewButton::inPreviewMode());
  // The width eases back gradually, so the test waits 400 frames, over 6 s, before expecting it
  // close to 6.
  for (int i = 0; i < 400; ++i) Frame();
  EXPECT_NEAR(cosy->outlineImage->borderWidth, 6.0f, 0.05f);
  close->OnClick();  // no preview: nothing to end, still reported
  EXPECT_EQ(closes, 2);
  CloseRoomPreviewButton::OnCloseRoomPreviewButton().Remove(&closes);
}

TEST_F(ButtonsFixture, ARoomWithoutSlotsTakesNoMoney) {
  CaptureLog log;
  // Added to an active object, so the component starts working at once and the warning is logged
  // without a frame.
  GameObject::Create("Empty Room")->AddComponent<RoomsController>();
  EXPECT_EQ(log.Count(LogLevel::Warning, "no upgrade slots"), 1);
  SetMoney(1000);
  RoomUpgradeButton* buy = AddButton<RoomUpgradeButton>(0, "Cosy");
  Show(buy);
  EXPECT_FALSE(Interactable(buy));
  // Called directly, which passes by the disabled state: the click itself must refuse to charge
  // when no slot can take the purchase.
  buy->OnClick();
  EXPECT_EQ(SaveManager::PlayerMoney(), 1000);
  EXPECT_EQ(Stored(), R"({"BoughtUpgradesIDs":[]})");
}

}  // namespace
}  // namespace duvetta

/*
 * Builds small window sets in code on a simulated 540x960 screen and checks how the manager,
 * buttons and level events switch between them. The fixture assembles the canvas while it is
 * inactive; a test adds windows and settings, calls Start, then drives the result through
 * ShowWindow, game events or simulated taps and compares the names of the active windows. Haptic
 * pulses, the time scale, prefs and the saved money serve as further evidence of what a click or
 * event did. Two tests at the end do without the fixture and run the tutorial hint and the
 * scrollbar on a bare Runtime. Time passes only through the frames a test runs, so delays are
 * checked by frame counts on either side of the limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/platform/haptics.h"
#include "engine/prefs/run_prefs.h"
#include "engine/render/animation.h"
#include "engine/ui/ui.h"
#include "game/audio/vibration_controller.h"
#include "game/data/save_manager.h"
#include "game/framework/event_bus.h"
#include "game/level/level_manager.h"
#include "game/meta/window_buttons.h"
#include "game/ui/buttons.h"
#include "game/ui/level_hud.h"
#include "game/ui/ui_manager.h"
#include "tests/unexpected_errors.h"

namespace duvetta {
namespace {

// A 540x960 screen with an overlay canvas scaled from 1080x1920 and a manager over windows.
struct WindowsFixture : testing::Test {
  // The screen is half of 1080x1920 in both directions, so one canvas unit is half a pixel; Tap
  // relies on this scale.
  WindowsFixture() {
    rt.Get<Input>();
    rt.Get<EventSystem>();
    rt.Get<UiSystem>();
    Input::SetScreenSize({540, 960});
    canvasGo = GameObject::Create("Canvas");
    // Keeps the components on the canvas from starting up before a test has added its windows and
    // filled in the configuration.
    canvasGo->SetActive(false);
    canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<CanvasScaler>();
    manager = canvasGo->AddComponent<UIManager>();
    // The manager holds a pointer to the fixture's own config, so a value changed in a test body
    // before Start is the one it starts with.
    manager->config = &config;
    GameObject::Create("Vibration")->AddComponent<VibrationController>();
  }
  // W lets a test add a derived window such as WinWindow. The object is named after its type,
  // which is the name Visible reports, and it goes to the end of the canvas children.
  template <class W = UIWindow>
  W* AddWindow(eWindowType type) {
    GameObject* go = GameObject::Create(WindowTypeName(type), &canvasGo->GetTransform());
    go->AddComponent<RectTransform>()->Stretch();
    W* window = go->AddComponent<W>();
    window->windowType = type;
    return window;
  }
  // A full-width button in a window, 200 units high at y (canvas units from the centre).
  template <class B>
  B* AddButton(UIWindow* window, float y) {
    GameObject* go = GameObject::Create("Button", &window->GetTransform());
    auto* rect = go->AddComponent<RectTransform>();
    rect->sizeDelta = {800, 200};
    rect->anchoredPosition = {0, y};
    go->AddComponent<Image>();
    go->AddComponent<Button>();
    return go->AddComponent<B>();
  }
  // Activating the canvas lets the manager register its child windows and show the starting one,
  // so windows, labels and the starting type have to be set before this call.
  void Start() { canvasGo->SetActive(true); }
  // Looks at direct children in sibling order and at their own active flag. Plain objects count
  // too, which is why names such as "Backdrop" and "Pressed" turn up in the expected lists.
  std::vector<std::string> Visible() const {
    std::vector<std::string> names;
    for (Transform* child : canvasGo->GetTransform().Children())
      if (child->GetGameObject().ActiveSelf()) names.push_back(child->GetGameObject().Name());
    return names;
  }
  // Presses and releases at a canvas point with the mouse (-1) or a finger (0).
  void Tap(float y, int pointer) {
    // Canvas y is measured from the centre and screen y from the bottom edge: 600 becomes 480 +
    // 300 = 780, and -600 becomes 180. x stays in the middle, at 270.
    const Vector2 screen{270, 480 + y * 0.5f};
    Input::PointerDown(pointer, screen);
    // Press and release fall into separate frames, so the event system sees the button down before
    // it sees it up.
    rt.Frame(1.0 / 60);
    Input::PointerUp(pointer, screen);
    rt.Frame(1.0 / 60);
    rt.Frame(1.0 / 60);
  }

  // Declared first, so it exists before the constructor body creates objects and is destroyed
  // after the other members. The test framework builds a new fixture, and with it a new Runtime,
  // for each test.
  Runtime rt;
  CanvasConfig config;
  GameObject* canvasGo = nullptr;
  UIManager* manager = nullptr;
};

TEST_F(WindowsFixture, RegistersDirectChildWindowsOnceAndShowsTheStartingOne) {
  AddWindow(eWindowType::Menu);
  AddWindow(eWindowType::Win);
  UIWindow* second = AddWindow(eWindowType::Win);
  // Without a new name both duplicates would be called "Win", and the checks could not tell which
  // of them was registered.
  second->GetGameObject().SetName("Second Win");
  GameObject* plain = GameObject::Create("Backdrop", &canvasGo->GetTransform());
  UIWindow* nested = AddWindow(eWindowType::Lost);
  // Moved below a plain object, the Lost window is no longer a direct child of the canvas, so the
  // manager neither finds it nor reports it.
  nested->GetTransform().SetParent(&plain->GetTransform());
  AddWindow(eWindowType::Settings);
  config.startingWindow = eWindowType::Settings;
  CaptureLog log;
  Start();
  EXPECT_EQ(log.Count(LogLevel::Error, "Found duplicate uiWindow - Win. Change window type"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  // The rejected duplicate stays visible because the manager hides only the windows it registered;
  // "Win" and "Menu" are registered and therefore hidden.
  EXPECT_EQ(Visible(), (std::vector<std::string>{"Second Win", "Backdrop", "Settings"}));
  EXPECT_EQ(manager->FindWindow(eWindowType::Win)->GetGameObject().Name(), "Win");
  EXPECT_EQ(manager->FindWindow(eWindowType::Lost), nullptr);
  EXPECT_EQ(manager->currentWindowType, eWindowType::Settings);
}

TEST_F(WindowsFixture, SwitchingRemembersThePreviousWindow) {
  for (eWindowType type : {eWindowType::Menu, eWindowType::Game, eWindowType::Settings, eWindowType::Shop})
    AddWindow(type);
  // The previous type is static and not part of the manager, so it can be set before this scene's
  // manager starts.
  UIManager::previousWindowType() = eWindowType::Lost;  // left by the last scene
  Start();
  EXPECT_EQ(UIManager::previousWindowType(), eWindowType::Lost) << "the first switch of a scene keeps it";
  struct Step {
    eWindowType show;  // Lost stands for OpenPreviousWindow
    std::vector<std::string> visible;
    eWindowType previous, current;
  };
  // The steps build on each other, starting from Menu. Opening the previous window twice toggles:
  // Settings goes back to Menu, then Menu to Settings. Showing Settings again makes it its own
  // previous window. The unregistered ItemsUI still hides Shop and records it as previous, but
  // Shop also stays current, so Game afterwards again gets Shop as its previous window.
  const Step steps[] = {
      {eWindowType::Settings, {"Settings"}, eWindowType::Menu, eWindowType::Settings},
      {eWindowType::Lost, {"Menu"}, eWindowType::Settings, eWindowType::Menu},
      {eWindowType::Lost, {"Settings"}, eWindowType::Menu, eWindowType::Settings},
      {eWindowType::Settings, {"Settings"}, eWindowType::Settings, eWindowType::Settings},  // shown again
      {eWindowType::Shop, {"Shop"}, eWindowType::Settings, eWindowType::Shop},
      {eWindowType::ItemsUI, {}, eWindowType::Shop, eWindowType::Shop},     // not registered
      {eWindowType::Game, {"Game"}, eWindowType::Shop, eWindowType::Game},  // nothing current to hide
  };
  for (const Step& s : steps) {
    if (s.show == eWindowType::Lost)
      manager->OpenPreviousWindow();
    else
      manager->ShowWindow(s.show);
    EXPECT_EQ(Visible(), s.visible) << WindowTypeName(s.show);
    EXPECT_EQ(UIManager::previousWindowType(), s.previous) << WindowTypeName(s.show);
    EXPECT_EQ(manager->currentWindowType, s.current) << WindowTypeName(s.show);
  }
}

TEST_F(WindowsFixture, LevelEventsSwitchAfterTheirDelaysWithHaptics) {
  for (eWindowType type : {eWindowType::Menu, eWindowType::Game, eWindowType::Win, eWindowType::Lost}) AddWindow(type);
  config.delayShowingLoseWindow = 0.5f;
  Start();
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);
  EXPECT_EQ(Visible(), std::vector<std::string>{"Game"});
  // Drops pulses recorded up to here, so the two counted at the end belong to the win and the
  // loss.
  Haptics::ClearRecorded();
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_DONE);
  EXPECT_FLOAT_EQ(canvasGo->GetComponent<Canvas>()->planeDistance, 1);
  rt.RunFrames(85);  // 1.42 s
  EXPECT_EQ(Visible(), std::vector<std::string>{"Game"});
  // 85 frames are 1.42 s and 95 are 1.58 s, so the win switch has to happen between these two
  // times.
  rt.RunFrames(10);
  EXPECT_EQ(Visible(), std::vector<std::string>{"Win"});
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_FAIL);
  // One second of frames passes at time scale 0, twice the lose delay of 0.5 s, and must not count
  // towards it. The 32 frames afterwards are 0.53 s of game time, just enough for the switch.
  Time::SetTimeScale(0);
  rt.RunFrames(60);
  EXPECT_EQ(Visible(), std::vector<std::string>{"Win"}) << "a paused game holds the switch";
  Time::SetTimeScale(1);
  rt.RunFrames(32);
  EXPECT_EQ(Visible(), std::vector<std::string>{"Lost"});
  ASSERT_EQ(Haptics::Recorded().size(), 2u);
  EXPECT_EQ(Haptics::Recorded()[0].pulse, HapticPulse::Success);
  EXPECT_EQ(Haptics::Recorded()[1].pulse, HapticPulse::Failure);
}

TEST_F(WindowsFixture, WinWindowHidesItsNextLevelButtonOnlyTheFirstTime) {
  AddWindow(eWindowType::Menu);
  auto* win = AddWindow<WinWindow>(eWindowType::Win);
  win->config = &config;
  GameObject* next = GameObject::Create("Next", &win->GetTransform());
  win->nextLevelButton = next;
  Start();
  manager->ShowWindow(eWindowType::Win);
  EXPECT_FALSE(next->ActiveSelf());
  rt.RunFrames(136);  // 2.27 s
  EXPECT_FALSE(next->ActiveSelf());
  // 142 frames in all are 2.37 s, so the button has to appear between 2.27 s and then.
  rt.RunFrames(6);
  EXPECT_TRUE(next->ActiveSelf());
  manager->ShowWindow(eWindowType::Menu);
  // No frames run after this second showing, so the button must be active at once and not after
  // another wait.
  manager->ShowWindow(eWindowType::Win);
  EXPECT_TRUE(next->ActiveSelf());
}

TEST_F(WindowsFixture, LabelsShowTheLevelNumberAfterTheirPrefix) {
  // Set before Start, because the labels are filled when the canvas starts and no later refresh is
  // asked for here.
  SaveManager::savedData().LevelForPlayer = 7;
  UIWindow* menu = AddWindow(eWindowType::Menu);
  for (const char* prefix : {"LEVEL", "Level"}) {
    GameObject* go = GameObject::Create(prefix, &menu->GetTransform());
    manager->levelNumberTextAndPrefix.push_back({go->AddComponent<Text>(), prefix});
  }
  Start();
  EXPECT_EQ(manager->levelNumberTextAndPrefix[0].text->text, "LEVEL 7");
  EXPECT_EQ(manager->levelNumberTextAndPrefix[1].text->text, "Level 7");
}

TEST_F(WindowsFixture, ButtonsSwitchWindowsWithMouseAndTouch) {
  UIWindow* menu = AddWindow(eWindowType::Menu);
  UIWindow* settings = AddWindow(eWindowType::Settings);
  UIWindow* shop = AddWindow(eWindowType::Shop);
  AddWindow(eWindowType::ItemsUI);
  AddButton<SettingsButton>(menu, 600);
  auto* shopButton = AddButton<OpenShopButton>(menu, 0);
  auto* upgrade = AddButton<OpenUpgradeWindowButton>(menu, -600);
  AddButton<CloseSettingsButton>(settings, 0);
  AddButton<OpenPreviousWindowButton>(shop, 0);
  // The element type is spelled out because the two pointers have different types, from which a
  // braced list could not deduce a common one.
  for (BaseButton* b : std::initializer_list<BaseButton*>{shopButton, upgrade}) {
    GameObject* attention = GameObject::Create("Attention", &b->GetTransform());
    auto* animator = attention->AddComponent<Animator>();
    // Starts switched off, so finding it enabled after Start proves that the button turned it on.
    animator->SetEnabled(false);
    // The two button classes each declare their own fields of these names, so the shared loop has
    // to cast to the concrete type to fill them.
    if (auto* s = dynamic_cast<OpenShopButton*>(b)) s->_animator = animator, s->attentionObject = attention;
    if (auto* u = dynamic_cast<OpenUpgradeWindowButton*>(b)) u->_animator = animator, u->attentionObject = attention;
  }
  int upgradeOpened = 0;
  EventisObjectExtension::Subscribe(&upgradeOpened, EventID::UPGRADE_WINDOW_OPENED, [&] { ++upgradeOpened; });
  Start();
  EXPECT_TRUE(shopButton->_animator->Enabled()) << "attention until the shop was opened once";
  struct Step {
    float y;
    int pointer;
    std::vector<std::string> visible;
    float timeScale;
  };
  // Each row taps the window the row before left open. The Settings rows expect time scale 0 and
  // the next tap still closes the window, so clicks must work while the game is paused.
  const Step steps[] = {
      {600, -1, {"Settings"}, 0}, {0, 0, {"Menu"}, 1},  // settings and back, mouse then finger
      {600, 0, {"Settings"}, 0},  {0, -1, {"Menu"}, 1},
      {0, -1, {"Shop"}, 1},       {0, 0, {"Menu"}, 1},  // shop, then the previous window
      {-600, 0, {"ItemsUI"}, 1},
  };
  for (const Step& s : steps) {
    Haptics::ClearRecorded();
    Tap(s.y, s.pointer);
    EXPECT_EQ(Visible(), s.visible) << s.y << " " << s.pointer;
    EXPECT_FLOAT_EQ(Time::TimeScale(), s.timeScale) << s.y << " " << s.pointer;
    ASSERT_EQ(Haptics::Recorded().size(), 1u) << "one light pulse per click";
    EXPECT_EQ(Haptics::Recorded()[0].pulse, HapticPulse::Light);
  }
  EXPECT_EQ(upgradeOpened, 1);
  EXPECT_EQ(Prefs::GetInt("PlayerOpenShopFirstTime", 0), 1);
  EXPECT_EQ(Prefs::GetInt("PlayerOpenUpgradeWindowFirstTime", 0), 1);
  EXPECT_FALSE(shopButton->attentionObject->ActiveSelf());
  // Once opened, a new enable leaves the animator as the scene has it.
  menu->Show();
  EXPECT_FALSE(shopButton->_animator->Enabled());
  EXPECT_TRUE(shopButton->_playerOpenShopFirstTime);
}

TEST_F(WindowsFixture, NextLevelCreditsTheRewardOncePerLevel) {
  UIWindow* win = AddWindow(eWindowType::Win);
  config.startingWindow = eWindowType::Win;
  auto* next = AddButton<NextLevelButton>(win, 0);
  // The test runs without game content, so these two load errors are expected and must not fail
  // it.
  test::ExpectedErrors noContent{"'OtherSettingsSO' cannot be loaded", "'LevelOrder' cannot be loaded"};
  Start();
  LevelManager::RewardForLevel() = 40;
  // Set to true first, so that the false checked at the end can only come from the button.
  LevelManager::SetLevelRestartedState(true);
  int changes = 0;
  EventisObjectExtension::Subscribe<bool>(&changes, EventID::PLAYER_MONEY_CHANGED, [&](const bool& anim) {
    EXPECT_TRUE(anim);
    ++changes;
  });
  Tap(0, 0);
  Tap(0, -1);
  // A third attempt, past the event system. Together with the two taps it would make 120 if each
  // one paid; the balance must stay at 40 with a single change event.
  next->SetNextLevel();
  EXPECT_EQ(SaveManager::PlayerMoney(), 40);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(LevelManager::levelRestarted());
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(Prefs::GetInt("LEVEL_RESTARTED", -1), 0);
}

TEST_F(WindowsFixture, PlayButtonStartsTheLevelOnTheFirstPressOnly) {
  UIWindow* menu = AddWindow(eWindowType::Menu);
  AddWindow(eWindowType::Game);
  // A direct child of the canvas and not a window, so it stays active when Menu is hidden, and the
  // button moved into it with it.
  GameObject* holder = GameObject::Create("Pressed", &canvasGo->GetTransform());
  GameObject* go = GameObject::Create("Play", &menu->GetTransform());
  auto* rect = go->AddComponent<RectTransform>();
  rect->sizeDelta = {800, 300};
  rect->anchoredPosition = {0, -200};
  go->AddComponent<Image>();
  auto* play = go->AddComponent<PlayButton>();
  play->parentAfterPress = &holder->GetTransform();
  Start();
  int starts = 0;
  EventisObjectExtension::Subscribe(&starts, EventID::LEVEL_START, [&] { ++starts; });
  Haptics::ClearRecorded();
  // The button's centre at canvas y -200 is 480 - 100 = 380 on the screen.
  Input::PointerDown(0, {270, 380});
  rt.Frame(1.0 / 60);
  EXPECT_EQ(starts, 1) << "on the press, before any release";
  EXPECT_EQ(go->GetTransform().Parent(), &holder->GetTransform());
  EXPECT_EQ(rect->anchoredPosition, (Vector2{0, -200})) << "local values kept";
  EXPECT_EQ(Visible(), (std::vector<std::string>{"Game", "Pressed"}));
  Input::PointerUp(0, {270, 380});
  rt.Frame(1.0 / 60);
  // Calls the handler directly to repeat the press; neither a second start nor a second pulse may
  // follow. The temporary event lives until the end of the statement, long enough for the call.
  play->OnPointerDown(*std::make_unique<PointerEventData>());
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(Haptics::Recorded().size(), 1u);
}

// --- HUD ----------------------------------------------------------------------------------

TEST(LevelHud, TutorialHintGoesTheSetTimeAfterTheFirstTouch) {
  test::ExpectedErrors noContent{"'OtherSettingsSO' cannot be loaded"};
  Runtime rt;
  rt.Get<Input>();
  GameObject* hint = GameObject::Create("Hint");
  hint->AddComponent<TutorController>()->timeToDisable = 0.5f;  // no OtherSettingsSO in this run
  // Two seconds without a touch, four times the set 0.5 s, show that the countdown does not begin
  // with the level.
  rt.RunFrames(120);
  EXPECT_TRUE(hint->ActiveSelf()) << "up until the first touch";
  Input::PointerDown(0, {10, 10});
  rt.RunFrames(2);
  Input::PointerUp(0, {10, 10});
  // 28 frames after the press are 0.47 s, still short of 0.5; the four that follow bring it to
  // 0.53 s.
  rt.RunFrames(26);
  EXPECT_TRUE(hint->ActiveSelf());
  rt.RunFrames(4);
  EXPECT_FALSE(hint->ActiveSelf()) << "also after the finger was lifted";
}

TEST(LevelHud, ScrollbarFollowsDragsAndCoastsToAStop) {
  Runtime rt;
  rt.Get<Input>();
  rt.Get<EventSystem>();
  Input::SetScreenSize({540, 960});
  GameObject* panel = GameObject::Create("Panel");
  auto* scroller = panel->AddComponent<PositionScrollbar>();
  // The bar is a separate object without a canvas, and the touch at (100, 100) does not aim at it:
  // the scroller reads the drag from the pointer itself.
  GameObject* barGo = GameObject::Create("Bar");
  auto* bar = barGo->AddComponent<Scrollbar>();
  scroller->_scrollbar = bar;
  scroller->fromYpos = 0;
  scroller->toYpos = 1000;
  // 60 per second times a frame of 1/60 s is 1, the whole way to the target, so the position can
  // be checked right after the drag: 1000/60 is about 16.7.
  scroller->scrollbarSpeed = 60;  // the panel reaches its place in one frame
  bar->SetValueWithoutNotify(0);
  Input::PointerDown(0, {100, 100});
  // This frame takes in the press at its starting point, so the move that follows counts as one
  // pixel of drag.
  rt.Frame(1.0 / 60);
  Input::PointerMove(0, {100, 101});  // a pixel in a frame of 1/60 s: +1/60
  rt.Frame(1.0 / 60);
  const float m = 1.0f / 60;
  EXPECT_NEAR(bar->Value(), m, 1e-4f);
  EXPECT_NEAR(panel->GetTransform().LocalPosition().y, 1000 * m, 0.1f);
  Input::PointerUp(0, {100, 101});
  rt.Frame(1.0 / 60);
  const float released = bar->Value();
  rt.RunFrames(45);  // 0.75 s: the speed has halved on the way
  const float coasted = bar->Value() - released;
  // At the full drag speed 45 frames would cover 45/60 = 0.75, at half speed 0.375. A speed
  // falling evenly from full to half gives 0.5625, the upper limit, so the bar must have slowed
  // without stopping early.
  EXPECT_GT(coasted, m * 45 * 0.5f);
  EXPECT_LT(coasted, m * 45 * 0.75f);
  rt.RunFrames(60);
  const float stopped = bar->Value();
  rt.RunFrames(10);
  EXPECT_FLOAT_EQ(bar->Value(), stopped) << "still after 1.5 s";
}

}  // namespace
}  // namespace duvetta

// The level's windows: exactly one full-screen window of the interface is
// shown at a time, switched by the level events and by the buttons.
//
// UIManager sits on the interface canvas; its direct children that carry a
// UIWindow are the windows, registered (and hidden) in child order when the
// manager is created, the first of each type winning. ShowWindow hides the
// current window, remembers its type in the class-wide previousWindowType
// (which outlives the scene, per run) and shows the new one. The delayed
// switches after LEVEL_DONE / LEVEL_FAIL are game-time routines on the
// manager, so a time scale of 0 holds them. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/ui/ui.h"
#include "game/framework/run_state.h"
#include "game/framework/singleton.h"

namespace duvetta {

class Camera;
class VirtualCamera;

enum class eWindowType {
  Menu = 0,
  Game = 1,
  Win = 2,
  Lost = 3,
  Shop = 4,
  SecondChance = 5,
  ItemsUI = 6,
  Settings = 7,
  MenuWithoutTitle = 8,
};
// "Menu", "Win", ...; the number for values outside the table.
std::string WindowTypeName(eWindowType type);
// Every window type's name, in value order.
const std::vector<std::string>& WindowTypeNames();

// The interface's delays and its first window.
class CanvasConfig : public Asset {
 public:
  static void Describe(TypeBuilder<CanvasConfig>& t);
  float DelayShowingWinWindow() const { return delayShowingWinWindow; }
  float DelayShowingLoseWindow() const { return delayShowingLoseWindow; }
  float DelayPlayerProgress() const { return delayShowingPlayerProgress; }
  float DelayShowingNextLevelButton() const { return delayShowingNextLevelButton; }
  eWindowType StartingWindow() const { return startingWindow; }

  float delayShowingWinWindow = 1.5f;        // seconds from LEVEL_DONE to the win window
  float delayShowingLoseWindow = 1.5f;       // seconds from LEVEL_FAIL to the lost window
  float delayShowingPlayerProgress = 1;      // seconds before the new-character progress animates
  float delayShowingNextLevelButton = 2.3f;  // seconds the win window hides its next-level button
  eWindowType startingWindow = eWindowType::Menu;
};

class UIWindow : public Component {
 public:
  static void Describe(TypeBuilder<UIWindow>& t);
  eWindowType windowType = eWindowType::Menu;
  void Show() { GetGameObject().SetActive(true); }
  void Hide() { GetGameObject().SetActive(false); }
};

// The win window hides its next-level button for a while the first time it is shown.
class WinWindow : public UIWindow {
 public:
  static void Describe(TypeBuilder<WinWindow>& t);
  void OnEnable() override;

  CanvasConfig* config = nullptr;
  Handle<GameObject> nextLevelButton;
  bool delayedOnce = false;
};

class UIManager : public Singleton<UIManager> {
 public:
  // A label that shows the player's level number after a prefix ("LEVEL 3").
  struct LevelNumberTextAndPrefix {
    static void Describe(TypeBuilder<LevelNumberTextAndPrefix>& t);
    Handle<Text> text;
    std::string prefix;
  };

  static void Describe(TypeBuilder<UIManager>& t);
  // The type of the window that was current before the last switch (per run; starts as Menu).
  static eWindowType& previousWindowType() { return RunState<Slot>().previousWindowType; }

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // Hides the current window and shows the one of that type (none when it is not registered).
  void ShowWindow(eWindowType windowType);
  void OpenPreviousWindow() { ShowWindow(previousWindowType()); }
  // Draws the interface through an orthographic camera of size 1 and shows ItemsUI.
  void OpenItemsUI();
  // Waits delay seconds of game time, then shows the window.
  Routine ShowWindowWithDealy(float delay, eWindowType windowType);

  UIWindow* CurrentWindow() const { return currentWindow.Get(); }
  UIWindow* FindWindow(eWindowType type) const;

  CanvasConfig* config = nullptr;
  std::vector<LevelNumberTextAndPrefix> levelNumberTextAndPrefix;
  Handle<UIWindow> currentWindow;
  eWindowType currentWindowType = eWindowType::Menu;
  std::map<int, Handle<UIWindow>> allWindows;  // by window type

 private:
  struct Slot {
    eWindowType previousWindowType = eWindowType::Menu;
  };
  void RegisterWindows();
  void OnLevelDone();
  void OnLevelFail();

  Handle<Canvas> canvas;
  Handle<Camera> mainCam;
  Handle<VirtualCamera> vcam;
};

}  // namespace duvetta

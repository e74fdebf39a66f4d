/*
 * Switches the interface between its windows. On creation the manager collects its child windows
 * in a map by type, shows the starting one and fills in the level labels. After that, level events
 * and buttons all end in ShowWindow, which keeps the current window and the previous type up to
 * date; the win and lost windows get there through a delayed routine.
 */
#include "game/ui/ui_manager.h"

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/render/virtual_camera.h"
#include "game/audio/vibration_controller.h"
#include "game/data/save_manager.h"
#include "game/framework/delay_action.h"
#include "game/framework/event_bus.h"

namespace duvetta {

namespace {
// Indexed by the value of eWindowType, so the order must follow the enum: 6 gives "ItemsUI".
const std::vector<std::string> kWindowTypeNames = {"Menu",    "Game",     "Win",
                                                   "Lost",    "Shop",     "SecondChance",
                                                   "ItemsUI", "Settings", "MenuWithoutTitle"};
// What a manager or window without its configuration asset goes by.
const CanvasConfig& ConfigOrDefaults(const CanvasConfig* config) {
  // Static, so the returned reference stays valid after the call.
  static const CanvasConfig defaults;
  return config ? *config : defaults;
}
}  // namespace

const std::vector<std::string>& WindowTypeNames() { return kWindowTypeNames; }

std::string WindowTypeName(eWindowType type) {
  const int i = int(type);
  // The range is checked before the cast to size_t, which would turn a negative value into a huge
  // index. 8 gives "MenuWithoutTitle", 9 gives "9".
  return i >= 0 && i < int(kWindowTypeNames.size()) ? kWindowTypeNames[size_t(i)] : std::to_string(i);
}

void CanvasConfig::Describe(TypeBuilder<CanvasConfig>& t) {
  t.Field("delayShowingWinWindow", &CanvasConfig::delayShowingWinWindow).NonNegative();
  t.Field("delayShowingLoseWindow", &CanvasConfig::delayShowingLoseWindow).NonNegative();
  t.Field("delayShowingPlayerProgress", &CanvasConfig::delayShowingPlayerProgress).NonNegative();
  t.Field("delayShowingNextLevelButton", &CanvasConfig::delayShowingNextLevelButton).NonNegative();
  t.Field("startingWindow", &CanvasConfig::startingWindow);
}

void UIWindow::Describe(TypeBuilder<UIWindow>& t) { t.Field("windowType", &UIWindow::windowType); }

void WinWindow::Describe(TypeBuilder<WinWindow>& t) {
  t.Field("config", &WinWindow::config);
  t.Field("nextLevelButton", &WinWindow::nextLevelButton);
}

void WinWindow::OnEnable() {
  if (delayedOnce) return;
  delayedOnce = true;
  GameObject* button = nextLevelButton.Get();
  if (!button) return;
  button->SetActive(false);
  // Counted from the window's first showing: with the default delays the button appears about 1.5
  // + 2.3 = 3.8 s after LEVEL_DONE.
  const float delay = ConfigOrDefaults(config).DelayShowingNextLevelButton();
  Handle<GameObject> shown = nextLevelButton;
  DelayAction::WaitForSeconds(
      [shown] {
        // The button may be gone when the delay ends, so the handle is resolved again here instead
        // of keeping a pointer.
        if (GameObject* go = shown.Get()) go->SetActive(true);
      },
      delay);
}

void UIManager::LevelNumberTextAndPrefix::Describe(TypeBuilder<LevelNumberTextAndPrefix>& t) {
  t.Field("text", &LevelNumberTextAndPrefix::text);
  t.Field("prefix", &LevelNumberTextAndPrefix::prefix);
}

void UIManager::Describe(TypeBuilder<UIManager>& t) {
  t.Field("config", &UIManager::config);
  t.Field("levelNumberTextAndPrefix", &UIManager::levelNumberTextAndPrefix);
  t.Method("OpenPreviousWindow", &UIManager::OpenPreviousWindow);
  t.Method("OpenItemsUI", &UIManager::OpenItemsUI);
}

void UIManager::Awake() {
  canvas = GetComponent<Canvas>();
  mainCam = Camera::Main();
  if (Canvas* c = canvas.Get()) c->worldCamera = mainCam;
  vcam = FindObjectOfType<VirtualCamera>();
  // Must come before ShowWindow, which finds windows only through the map filled here.
  RegisterWindows();
  ShowWindow(ConfigOrDefaults(config).StartingWindow());
  for (const LevelNumberTextAndPrefix& entry : levelNumberTextAndPrefix)
    if (Text* label = entry.text.Get())
      label->SetText(entry.prefix + " " + std::to_string(SaveManager::LevelForPlayer()));
}

void UIManager::RegisterWindows() {
  for (Transform* child : GetTransform().Children()) {
    UIWindow* window = child->GetGameObject().GetComponent<UIWindow>();
    if (!window) continue;
    const int type = int(window->windowType);
    // A second window of the same type is reported and kept out of the map, so ShowWindow cannot
    // reach it.
    if (allWindows.contains(type)) {
      Log::Error("Found duplicate uiWindow - " + WindowTypeName(window->windowType) + ". Change window type", this);
      continue;
    }
    allWindows[type] = window;
    window->Hide();
  }
}

void UIManager::OnEnable() {
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_START, [this] { ShowWindow(eWindowType::Game); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_DONE, [this] { OnLevelDone(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_FAIL, [this] { OnLevelFail(); });
}

// The handlers capture this, so they must not outlive the manager.
void UIManager::OnDestroy() {
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_START);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_DONE);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_FAIL);
}

// Null both for a type that was never registered and for a window whose handle no longer resolves.
UIWindow* UIManager::FindWindow(eWindowType type) const {
  auto it = allWindows.find(int(type));
  return it == allWindows.end() ? nullptr : it->second.Get();
}

// The type is taken by value because OpenPreviousWindow passes previousWindowType, which is
// overwritten below before the lookup. Only one step is remembered: from Game to Settings, going
// back shows Game, and going back again shows Settings. For an unregistered type the current
// window is still hidden and currentWindowType keeps its old value.
void UIManager::ShowWindow(eWindowType windowType) {
  if (UIWindow* current = currentWindow.Get()) {
    previousWindowType() = current->windowType;
    current->Hide();
  }
  UIWindow* next = FindWindow(windowType);
  currentWindow = next;
  if (!next) return;
  currentWindowType = windowType;
  next->Show();
}

void UIManager::OpenItemsUI() {
  if (Canvas* c = canvas.Get()) c->renderMode = CanvasRenderMode::ScreenSpaceCamera;
  if (Camera* camera = mainCam.Get()) {
    camera->orthographic = true;
    camera->orthographicSize = 1;
  }
  // The virtual camera gets the same lens as the main camera so that the two agree. ShowWindow
  // does not undo these settings when another window follows.
  if (VirtualCamera* virtualCamera = vcam.Get()) {
    virtualCamera->lens.orthographic = true;
    virtualCamera->lens.orthographicSize = 1;
  }
  ShowWindow(eWindowType::ItemsUI);
}

Routine UIManager::ShowWindowWithDealy(float delay, eWindowType windowType) {
  co_await WaitForSeconds(delay);
  // Hides and records whichever window is current once the delay is over, not the one shown when
  // the level ended.
  ShowWindow(windowType);
}

void UIManager::OnLevelDone() {
  // The vibration comes at once, while the window waits for its delay; without a controller it is
  // skipped.
  if (VibrationController* vibration = VibrationController::Instance()) vibration->Success();
  if (Canvas* c = canvas.Get()) c->planeDistance = 1;
  StartRoutine(ShowWindowWithDealy(ConfigOrDefaults(config).DelayShowingWinWindow(), eWindowType::Win));
}

void UIManager::OnLevelFail() {
  if (VibrationController* vibration = VibrationController::Instance()) vibration->Failure();
  StartRoutine(ShowWindowWithDealy(ConfigOrDefaults(config).DelayShowingLoseWindow(), eWindowType::Lost));
}

}  // namespace duvetta

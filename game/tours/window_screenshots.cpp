#include "game/tours/window_screenshots.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/level/level_manager.h"
#include "game/meta/characters_collection.h"
#include "game/ui/ui_manager.h"

namespace duvetta {

GameObject* FindInCurrentWindow(const std::string& path) {
  UIManager* ui = UIManager::Instance();
  UIWindow* window = ui ? ui->CurrentWindow() : nullptr;
  Transform* found = window ? window->GetTransform().Find(path) : nullptr;
  return found ? &found->GetGameObject() : nullptr;
}

Vector2 ScreenCenterOf(const GameObject& object) {
  const RectTransform* rect = object.GetComponent<RectTransform>();
  return rect ? rect->ScreenRect().Center() : Vector2{};
}

bool TapInterfaceObject(GameObject* object, const RunFrames& runFrames) {
  if (!object) return false;
  UiSystem::Get().Layout();  // a window shown this frame has not been laid out yet
  const Vector2 at = ScreenCenterOf(*object);
  Input::PointerDown(0, at);
  runFrames(2);
  Input::PointerUp(0, at);
  runFrames(2);
  return true;
}

bool TapInterfaceObject(GameObject* object, OffscreenDriver& driver) {
  return TapInterfaceObject(object, driver.runFrames);
}

bool WaitForWindow(const RunFrames& runFrames, eWindowType type) {
  for (int frame = 0; frame < 600; ++frame) {
    UIManager* ui = UIManager::Instance();
    if (ui && ui->CurrentWindow() && ui->currentWindowType == type) return true;
    runFrames(1);
  }
  Log::Error("window tour: the " + WindowTypeName(type) + " window never showed");
  return false;
}

namespace {

bool WaitForWindow(OffscreenDriver& driver, eWindowType type) { return WaitForWindow(driver.runFrames, type); }

// Taps the first unlocked character of the shop's collection that is not the selected one;
// false when there is none.
bool PickAnotherCharacter(OffscreenDriver& driver) {
  GameObject* grid = FindInCurrentWindow("Card/Characters");
  if (!grid) return false;
  std::vector<CharactersCollectionItem*> items;
  grid->GetComponentsInChildren(items);
  CharactersCollectionController* collection = FindObjectOfType<CharactersCollectionController>();
  for (CharactersCollectionItem* item : items) {
    Button* button = item->SelectButton();
    if (button && button->Enabled() && (!collection || collection->lastSelectedItem.Get() != item))
      return TapInterfaceObject(&item->GetGameObject(), driver);
  }
  return false;
}

}  // namespace

ScreenshotFolder::ScreenshotFolder(OffscreenDriver& driver, const std::string& folder)
    : driver_(driver), folder_(folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
}

bool ScreenshotFolder::Shoot(const std::string& name) {
  const bool written = driver_.savePng((std::filesystem::path(folder_) / (name + ".png")).string());
  failures_ += written ? 0 : 1;
  return written;
}

int ShootWindows(OffscreenDriver& driver, const std::string& folder) {
  ScreenshotFolder shots(driver, folder);
  // The first picture that cannot be written ends the tour (its line says why).
  auto shoot = [&](const char* name) { return shots.Shoot(name); };

  Runtime::Current().Scenes().LoadScene(0);
  if (!WaitForWindow(driver, eWindowType::Menu)) return 1;
  driver.runFrames(45);  // the characters settle on the bed
  if (!shoot("start")) return 1;

  TapInterfaceObject(FindInCurrentWindow("Settings Button"), driver);
  if (!WaitForWindow(driver, eWindowType::Settings)) return 1;
  driver.runFrames(10);
  if (!shoot("settings")) return 1;
  TapInterfaceObject(FindInCurrentWindow("Card/Close Button"), driver);
  if (!WaitForWindow(driver, eWindowType::Menu)) return 1;

  TapInterfaceObject(FindInCurrentWindow("Shop Button"), driver);
  if (!WaitForWindow(driver, eWindowType::Shop)) return 1;
  driver.runFrames(5);
  if (!shoot("shop")) return 1;
  if (PickAnotherCharacter(driver)) {
    driver.runFrames(40);  // the new character settles on the bed
    if (!shoot("shop_picked")) return 1;
  }
  TapInterfaceObject(FindInCurrentWindow("Back Button"), driver);
  if (!WaitForWindow(driver, eWindowType::Menu)) return 1;

  // The room upgrades with the first prop of the cosy room previewed.
  TapInterfaceObject(FindInCurrentWindow("Upgrade Button"), driver);
  if (!WaitForWindow(driver, eWindowType::ItemsUI)) return 1;
  TapInterfaceObject(FindInCurrentWindow("Card/COSY/Preview COSY"), driver);
  driver.runFrames(20);
  if (!shoot("upgrades")) return 1;
  // A press on a price the money does not cover: the button shakes and says so.
  TapInterfaceObject(FindInCurrentWindow("Card/COSY/Buy COSY"), driver);
  driver.runFrames(6);
  if (!shoot("upgrades_short")) return 1;
  TapInterfaceObject(FindInCurrentWindow("Close Button"), driver);
  if (!WaitForWindow(driver, eWindowType::Menu)) return 1;

  TapInterfaceObject(FindInCurrentWindow("Play Button"), driver);
  if (!WaitForWindow(driver, eWindowType::Game)) return 1;
  driver.runFrames(50);
  if (!shoot("game")) return 1;

  if (LevelManager* level = LevelManager::Instance()) level->SetLevelEnd(true);
  if (!WaitForWindow(driver, eWindowType::Win)) return 1;
  driver.runFrames(90);  // halfway through the new character's progress
  if (!shoot("win_progress")) return 1;
  driver.runFrames(60);  // the next-level button comes after its delay
  if (!shoot("win")) return 1;

  // On to the next level, lost this time.
  TapInterfaceObject(FindInCurrentWindow("Next Level Button"), driver);
  driver.runFrames(2);
  if (!WaitForWindow(driver, eWindowType::Menu)) return 1;
  TapInterfaceObject(FindInCurrentWindow("Play Button"), driver);
  if (!WaitForWindow(driver, eWindowType::Game)) return 1;
  driver.runFrames(30);
  if (LevelManager* level = LevelManager::Instance()) level->SetLevelEnd(false);
  if (!WaitForWindow(driver, eWindowType::Lost)) return 1;
  driver.runFrames(20);
  if (!shoot("lost")) return 1;
  return 0;
}

}  // namespace duvetta

#include "game/tours/room_screenshots.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/data/save_manager.h"
#include "game/meta/room_upgrades.h"
#include "game/tours/window_screenshots.h"
#include "game/ui/ui_manager.h"

namespace duvetta {

int ShootRooms(OffscreenDriver& driver, const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path dir(folder);
  int failures = 0;
  // The first picture that cannot be written ends the tour (its line says why).
  auto shoot = [&](const std::string& name) { return driver.savePng((dir / (name + ".png")).string()); };
  auto tap = [&](const std::string& path) {
    if (!TapInterfaceObject(FindInCurrentWindow(path), driver)) {
      Log::Error("room tour: no '" + path + "' in the window");
      ++failures;
    }
  };

  Runtime::Current().Scenes().LoadScene(0);
  if (!WaitForWindow(driver.runFrames, eWindowType::Menu)) return 1;
  SaveManager::ChangePlayerMoney(1000000, false);
  const std::pair<const char*, const char*> variants[] = {{"cosy", "COSY"}, {"modern", "MODERN"}};
  for (const auto& [name, word] : variants) {
    // Every variant starts from the bare room: the level again, then the upgrade window.
    RoomUpgradesConfig::saveData() = {};
    RoomUpgradesConfig::SaveRoomsData();
    SceneList& scenes = Runtime::Current().Scenes();
    scenes.LoadScene(scenes.ActiveScene().BuildIndex());
    driver.runFrames(2);
    if (!WaitForWindow(driver.runFrames, eWindowType::Menu)) return 1;
    driver.runFrames(30);  // the characters settle on the bed
    tap("Upgrade Button");
    if (!WaitForWindow(driver.runFrames, eWindowType::ItemsUI)) return 1;
    const std::string column = std::string("Card/") + word + "/";
    tap(column + "Preview " + word);
    driver.runFrames(20);  // the outlines swell
    if (!shoot(std::string("preview_") + name)) return 1;
    tap(column + "Preview " + word);  // pressed again: the preview ends
    for (int bought = 1; bought <= 10; ++bought) {
      tap(column + "Buy " + word);
      if (bought == 3) {
        driver.runFrames(100);  // the money has counted down
        if (!shoot(std::string(name) + "_3")) return 1;
      }
    }
    driver.runFrames(100);
    if (!shoot(std::string(name) + "_all")) return 1;
    tap("Close Button");
    if (!WaitForWindow(driver.runFrames, eWindowType::Menu)) return 1;
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace duvetta

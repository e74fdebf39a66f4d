// A scripted tour of the interface's windows for screenshots: starts the game
// at the start scene, opens settings, the shop (and picks another unlocked
// character there, if there is one) and the room upgrades, starts and wins
// the level, goes on to the next one and loses it, pressing the buttons with
// a scripted finger, and writes start.png, settings.png, shop.png,
// shop_picked.png, upgrades.png, game.png, win_progress.png (the new
// character's progress halfway), win.png and lost.png into a folder.
//
// The tour plays on the run's save data (the app gives it one in memory
// unless a data folder is named). Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/platform/main_loop.h"
#include "game/ui/ui_manager.h"

namespace duvetta {

// The object at path ("Card/Close Button") under the window shown now, or null.
GameObject* FindInCurrentWindow(const std::string& path);
// The centre of an interface object on the screen, in pixels.
Vector2 ScreenCenterOf(const GameObject& object);
// Runs that many frames (of the offscreen driver, or of a Runtime in a test).
using RunFrames = std::function<void(int frames)>;
// A finger press and release on the object's centre, with frames between; false when it is missing.
bool TapInterfaceObject(GameObject* object, const RunFrames& runFrames);
bool TapInterfaceObject(GameObject* object, OffscreenDriver& driver);
// Runs frames until the level scene's interface shows a window of that type; false (and an
// error line) when it has not after ten seconds.
bool WaitForWindow(const RunFrames& runFrames, eWindowType type);

// The PNGs of a tour: the folder is made at once, Shoot writes NAME.png into it and counts
// what could not be written.
class ScreenshotFolder {
 public:
  ScreenshotFolder(OffscreenDriver& driver, const std::string& folder);
  // Writes NAME.png into the folder; false (after the driver's line) when it could not.
  bool Shoot(const std::string& name);
  int Failures() const { return failures_; }

 private:
  OffscreenDriver& driver_;
  std::string folder_;
  int failures_ = 0;
};

// Runs the tour; returns 0 when every screenshot was written.
int ShootWindows(OffscreenDriver& driver, const std::string& folder);

}  // namespace duvetta

// A scripted tour of the room upgrades for screenshots: from the start scene
// it gives the player money, opens the upgrade window, previews both room
// variants and buys their props with a scripted finger, writing into a folder
// preview_cosy.png and preview_modern.png (the window with the next prop's
// outline), cosy_3.png and modern_3.png (the room after three purchases of
// one variant) and cosy_all.png and modern_all.png (every slot bought).
//
// Each variant starts from an empty upgrade record on a reloaded level. The
// tour plays on the run's save data (the app gives it one in memory unless a
// data folder is named). Main thread only.
#pragma once

#include <string>

#include "engine/platform/main_loop.h"

namespace duvetta {

// Runs the tour; returns 0 when every screenshot was written.
int ShootRooms(OffscreenDriver& driver, const std::string& folder);

}  // namespace duvetta

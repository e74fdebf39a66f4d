/*
 * The game's entry points used by the app, the tools and the tests.
 *
 * InstallGame wires a fresh run to its content: configuration assets load by
 * short name through the run's AssetDatabase, the build list is installed
 * from the resource folder, and the level-dependent components read the
 * player's level from the save data. Call it once per Runtime, after the
 * preference store was opened and before the first scene loads.
 */
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/runtime.h"

namespace duvetta {

// Installs the game into the run, reading content from contentRoot; false when the build
// list could not be installed (the errors were logged).
bool InstallGame(Runtime& runtime, const std::filesystem::path& contentRoot);
// The same with the default resource folder (AssetDatabase::DefaultRoot()).
bool InstallGame(Runtime& runtime);

// Makes the level order hold the one level configuration `name` (its short name, Truck_01, or
// its path, levels/Truck_01), so every level number plays it; false when the content has no
// such configuration (the order is left as it was).
bool PlayOnlyLevelConfig(const std::string& name);

}  // namespace duvetta

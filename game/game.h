/*
 * The game's entry points used by the app, the tools and the tests.
 *
 * InstallGame registers the types, then wires a fresh run to its content: configuration assets load by
 * short name through the run's AssetDatabase, the build list is installed
 * from the resource folder, and the level-dependent components read the
 * player's level from the save data. Call it once per Runtime, after the
 * preference store was opened and before the first scene loads.
 */
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/reflect.h"
#include "engine/core/runtime.h"

namespace duvetta {

// Registers every type of the engine and the game (each folder's list, lowest floor first).
// InstallGame calls it; programs that read content without installing the game call it
// first. Calling it again does nothing.
void RegisterGameTypes(TypeRegistry& types);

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

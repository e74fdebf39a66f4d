// The preference keys that several parts of the game share. Single owners
// keep a few more keys under their own literal names ("firstLaunch", ...).
#pragma once

namespace duvetta {

struct PrefsNames {
  static constexpr const char* MAIN_DATA_SAVE = "MAIN_DATA";  // text: the JSON of SaveManager::SavedData
  static constexpr const char* SHOP_OPENED_FOR_1ST_TIME = "SHOP_OPENED_FIRST_TIME";  // reserved, unused
  // Integer 1 while the debug button is offered; absent otherwise (the loader writes them).
  static constexpr const char* DEBUG_SCROLL_LEVELS = "DEBUG_SCROLL_LEVELS";
  static constexpr const char* DEBUG_RESET_PLAYER_CONFGIS = "DEBUG_RESET_PLAYER_CONFGIS";
  static constexpr const char* DEBUG_GLIMWISE = "DEBUG_GLIMWISE";
  static constexpr const char* DEBUG_CHOOSE_CHAR_AND_LOC = "DEBUG_CHOOSE_CHAR_AND_LOC";
  static constexpr const char* DEBUG_HIDE_UI = "DEBUG_HIDE_UI";
  static constexpr const char* LAST_LEVEL_CONFIG = "LAST_LEVEL_CONFIG";  // integer: configuration index chosen last
  static constexpr const char* LEVEL_RESTARTED = "LEVEL_RESTARTED";      // integer 1: the next load replays it
  static constexpr const char* SETTINGS_SAVE = "SETTINGS_SAVE";          // text: JSON of the sound switches
  static constexpr const char* PLAYER_SELECTED_CHARACTER = "PLAYER_SELECTED_CHARACTER";  // text: character id
  static constexpr const char* ROOMS_UPGRADE_DATA = "ROOMS_UPGRADE_DATA";  // text: JSON of the room upgrades
};

}  // namespace duvetta

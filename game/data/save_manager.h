// The main save record: the player's level number and money.
//
// SaveManager is a static holder over the run's preference store: the record
// is read from "MAIN_DATA" on first access and kept for the run (per Runtime);
// every change saves it at once (into the store; the store reaches the disk
// at its next flush, at the latest when the run quits). Main thread only.
#pragma once

#include <optional>
#include <string>

#include "engine/core/reflect.h"

namespace duvetta {

class SaveManager {
 public:
  // Stored as {"LevelForPlayer":1,"PlayerMoney":0,...}: one integer member per field, in this order.
  struct SavedData {
    static void Describe(TypeBuilder<SavedData>& t);
    bool operator==(const SavedData&) const = default;

    int LevelForPlayer = 1;  // the level played next, counted from 1
    int PlayerMoney = 0;     // never negative
    int PlayerMoneyCollectedOnLevel = 0;
    int PlayerMoneyOnLevelEnd = 0;
  };

  // The record, loaded on first access.
  static SavedData& savedData();
  static int LevelForPlayer() { return savedData().LevelForPlayer; }
  static int PlayerMoney() { return savedData().PlayerMoney; }

  // Level number + 1, then saves.
  static void AddLevelToProgress();
  // Level number - 1 unless it is 1, then saves (also when nothing changed).
  static void RemoveLevelFromProgress();
  static bool PlayerHasMoney(int amount) { return PlayerMoney() >= amount; }
  // Adds a signed amount (the balance stops at 0), saves and raises PLAYER_MONEY_CHANGED
  // with withAnim as payload; an amount of 0 does nothing.
  static void ChangePlayerMoney(int amount, bool withAnim);

  // Writes the loaded record's JSON under saveName (nothing while none is loaded).
  static void Save();
  // Reads the record from the store: defaults when the key is absent; a text that does not
  // parse or lacks members gives defaults for what is missing, with one warning line; a level
  // below 1 reads as 1 and money below 0 as 0.
  static void Load();

  // The key of the record (PrefsNames::MAIN_DATA_SAVE, taken on first use).
  static const std::string& saveName();

 private:
  struct Slot {
    std::string saveName;
    std::optional<SavedData> _savedData;
  };
  static Slot& slot();
};

}  // namespace duvetta

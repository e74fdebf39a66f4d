// The player's sound, music and vibration switches, stored together as one
// JSON record under "SETTINGS_SAVE" and read lazily on first use. A change is
// saved and the preference store is written out at once.
#pragma once

#include "engine/core/object.h"
#include "engine/core/reflect.h"

namespace duvetta {

class SettingsController : public Component {
 public:
  struct SettingsSave {
    static void Describe(TypeBuilder<SettingsSave>& t);
    bool soundEnabled = true;
    bool musicEnabled = true;
    bool vibrationEnabled = true;
  };

  // The stored switches (all on when nothing is stored yet).
  static SettingsSave& SavedData();
  // Stores the record and forces the store to disk.
  static void Save();

  void ToggleSound(bool isOn);
  void ToggleMusic(bool isOn);
  void ToggleVibration(bool isOn);
};

}  // namespace duvetta

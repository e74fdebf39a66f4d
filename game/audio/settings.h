// The player's sound, music and vibration switches, stored together as one
// JSON record under "SETTINGS_SAVE" and read lazily on first use. A change is
// saved and the preference store is written out at once.
//
// The settings window carries the SettingsController with its three
// SettingsToggle switches: while the window is enabled the controller listens
// to their isOnChanged; before its first frame it shows the stored states.
#pragma once

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/ui/ui.h"
#include "game/framework/multicast.h"

namespace duvetta {

// A switch of the settings window: an interface Toggle with one object shown while on and
// one while off. The Toggle's change is bound to SetIsOnState (in content or by code).
class SettingsToggle : public Component {
 public:
  static void Describe(TypeBuilder<SettingsToggle>& t);
  void Awake() override;
  // Shows the state without reporting it (the Toggle's change event stays quiet).
  void Init(bool isOn);
  // Shows the state and reports it through isOnChanged.
  void SetIsOnState(bool isOn);

  Handle<GameObject> toggleOnGo;
  Handle<GameObject> toggleOffGo;
  Handle<Toggle> _toggle;
  Multicast<bool> isOnChanged;

 private:
  void ShowState(bool isOn);
};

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

  static void Describe(TypeBuilder<SettingsController>& t);
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void ToggleSound(bool isOn);
  void ToggleMusic(bool isOn);
  void ToggleVibration(bool isOn);

  Handle<SettingsToggle> soundToggle;
  Handle<SettingsToggle> musicToggle;
  Handle<SettingsToggle> vibrationToggle;
};

}  // namespace duvetta

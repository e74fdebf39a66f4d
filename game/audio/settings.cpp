#include "game/audio/settings.h"

#include <optional>

#include "engine/json/json.h"
#include "engine/platform/haptics.h"
#include "engine/prefs/player_prefs.h"
#include "game/audio/sound_controller.h"
#include "game/audio/vibration_controller.h"
#include "game/framework/run_state.h"
#include "game/level/prefs_names.h"

namespace duvetta {

void SettingsController::SettingsSave::Describe(TypeBuilder<SettingsSave>& t) {
  t.Field("soundEnabled", &SettingsSave::soundEnabled);
  t.Field("musicEnabled", &SettingsSave::musicEnabled);
  t.Field("vibrationEnabled", &SettingsSave::vibrationEnabled);
}
[[maybe_unused]] static const TypeInfo& kSettingsSaveType = RegisterType<SettingsController::SettingsSave, void>(
    "SettingsSave", "_Scripts.Settings.SettingsController.SettingsSave", &SettingsController::SettingsSave::Describe);
DUVETTA_REGISTER_PLAIN(SettingsController, Component, "_Scripts.Settings.SettingsController");

namespace {
struct SettingsSlot {
  std::optional<SettingsController::SettingsSave> _savedData;
};
}  // namespace

SettingsController::SettingsSave& SettingsController::SavedData() {
  std::optional<SettingsSave>& saved = RunState<SettingsSlot>()._savedData;
  if (!saved) {
    saved.emplace();
    // A damaged record keeps the switches it could read; the rest stay on.
    if (PlayerPrefs::HasKey(PrefsNames::SETTINGS_SAVE))
      FromRecordJson(PlayerPrefs::GetString(PrefsNames::SETTINGS_SAVE), *saved, PrefsNames::SETTINGS_SAVE);
  }
  return *saved;
}

void SettingsController::Save() {
  PlayerPrefs::SetString(PrefsNames::SETTINGS_SAVE, ToRecordJson(SavedData()));
  PlayerPrefs::Save();
}

void SettingsController::ToggleSound(bool isOn) {
  SavedData().soundEnabled = isOn;
  if (isOn)
    if (SoundController* sound = SoundController::Instance()) sound->PlaySound(eSoundType::buttonPress, 1);
  Save();
}

void SettingsController::ToggleMusic(bool isOn) {
  SavedData().musicEnabled = isOn;
  if (SoundController* sound = SoundController::Instance()) {
    sound->SetSourceVolume(eSoundType::backgroundMusic, isOn ? 1.0f : 0.0f, isOn ? 1.0f : 0.0f);
    if (isOn && !sound->IsPlaying(eSoundType::backgroundMusic)) sound->PlaySound(eSoundType::backgroundMusic, 1);
  }
  Save();
}

void SettingsController::ToggleVibration(bool isOn) {
  SavedData().vibrationEnabled = isOn;
  Haptics::SetEnabled(isOn);
  if (isOn)
    if (VibrationController* vibration = VibrationController::Instance()) vibration->Vibrate();
  Save();
}

}  // namespace duvetta

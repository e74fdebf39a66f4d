/*
 * Carries a change of a settings switch from the interface to the sound, the music and the
 * haptics, and into the stored record. A Toggle calls SetIsOnState, which swaps the on and off
 * objects and raises isOnChanged; the controller's matching Toggle method then updates the record,
 * applies the effect and saves. The record sits in the run state, so the sound and vibration
 * controllers read the same one through SavedData without needing a SettingsController.
 */
#include "game/audio/settings.h"

#include <optional>

#include "engine/json/json.h"
#include "engine/platform/haptics.h"
#include "engine/prefs/run_prefs.h"
#include "game/audio/sound_controller.h"
#include "game/audio/vibration_controller.h"
#include "game/data/prefs_names.h"
#include "game/framework/run_state.h"

namespace duvetta {

void SettingsController::SettingsSave::Describe(TypeBuilder<SettingsSave>& t) {
  t.Field("soundEnabled", &SettingsSave::soundEnabled);
  t.Field("musicEnabled", &SettingsSave::musicEnabled);
  t.Field("vibrationEnabled", &SettingsSave::vibrationEnabled);
}

void SettingsToggle::Describe(TypeBuilder<SettingsToggle>& t) {
  t.Field("toggleOnGo", &SettingsToggle::toggleOnGo);
  t.Field("toggleOffGo", &SettingsToggle::toggleOffGo);
  t.Method("SetIsOnState", &SettingsToggle::SetIsOnState);
}

void SettingsToggle::Awake() { _toggle = GetComponent<Toggle>(); }

void SettingsToggle::ShowState(bool isOn) {
  if (GameObject* on = toggleOnGo.Get()) on->SetActive(isOn);
  if (GameObject* off = toggleOffGo.Get()) off->SetActive(!isOn);
}

void SettingsToggle::Init(bool isOn) {
  // The Toggle's change is bound to SetIsOnState, so a notifying set here would run the
  // controller's reaction and save the record merely for showing it.
  if (Toggle* toggle = _toggle.Get()) toggle->SetIsOnWithoutNotify(isOn);
  ShowState(isOn);
}

void SettingsToggle::SetIsOnState(bool isOn) {
  ShowState(isOn);
  isOnChanged.Invoke(isOn);
}

void SettingsController::Describe(TypeBuilder<SettingsController>& t) {
  t.Field("soundToggle", &SettingsController::soundToggle);
  t.Field("musicToggle", &SettingsController::musicToggle);
  t.Field("vibrationToggle", &SettingsController::vibrationToggle);
}

void SettingsController::OnEnable() {
  const std::pair<SettingsToggle*, void (SettingsController::*)(bool)> switches[] = {
      {soundToggle.Get(), &SettingsController::ToggleSound},
      {musicToggle.Get(), &SettingsController::ToggleMusic},
      {vibrationToggle.Get(), &SettingsController::ToggleVibration}};
  // The callback copies the member pointer out of the pair, because the array is gone once
  // OnEnable returns. It is added under this, the key OnDisable removes it by.
  for (const auto& entry : switches)
    if (SettingsToggle* toggle = entry.first)
      toggle->isOnChanged.Add(this, [this, react = entry.second](bool isOn) { (this->*react)(isOn); });
}

void SettingsController::OnDisable() {
  for (SettingsToggle* toggle : {soundToggle.Get(), musicToggle.Get(), vibrationToggle.Get()})
    if (toggle) toggle->isOnChanged.Remove(this);
}

void SettingsController::Start() {
  const SettingsSave& saved = SavedData();
  if (SettingsToggle* toggle = soundToggle.Get()) toggle->Init(saved.soundEnabled);
  if (SettingsToggle* toggle = musicToggle.Get()) toggle->Init(saved.musicEnabled);
  if (SettingsToggle* toggle = vibrationToggle.Get()) toggle->Init(saved.vibrationEnabled);
}

namespace {
struct SettingsSlot {
  std::optional<SettingsController::SettingsSave> _savedData;
};
}  // namespace

SettingsController::SettingsSave& SettingsController::SavedData() {
  // A reference to the slot's own optional: the first call fills it and later calls return the
  // same object. Writes through the result stay in memory until Save.
  std::optional<SettingsSave>& saved = RunState<SettingsSlot>()._savedData;
  if (!saved) {
    saved.emplace();
    // A damaged record keeps the switches it could read; the rest stay on.
    if (Prefs::HasKey(PrefsNames::SETTINGS_SAVE))
      FromRecordJson(Prefs::GetString(PrefsNames::SETTINGS_SAVE), *saved, PrefsNames::SETTINGS_SAVE);
  }
  return *saved;
}

void SettingsController::Save() {
  Prefs::SetString(PrefsNames::SETTINGS_SAVE, ToRecordJson(SavedData()));
  Prefs::Save();
}

void SettingsController::ToggleSound(bool isOn) {
  // Set before the click is requested: PlaySound reads this record and would drop the sound while
  // it still says off.
  SavedData().soundEnabled = isOn;
  if (isOn)
    if (SoundController* sound = SoundController::Instance()) sound->PlaySound(eSoundType::buttonPress, 1);
  Save();
}

void SettingsController::ToggleMusic(bool isOn) {
  SavedData().musicEnabled = isOn;
  if (SoundController* sound = SoundController::Instance()) {
    // Off sets the volume to 0 at once but does not stop the source; on fades to 1 over 1 s.
    // PlaySound is needed only when the source is not running, for example because the music was
    // off when the level started.
    sound->SetSourceVolume(eSoundType::backgroundMusic, isOn ? 1.0f : 0.0f, isOn ? 1.0f : 0.0f);
    if (isOn && !sound->IsPlaying(eSoundType::backgroundMusic)) sound->PlaySound(eSoundType::backgroundMusic, 1);
  }
  Save();
}

void SettingsController::ToggleVibration(bool isOn) {
  SavedData().vibrationEnabled = isOn;
  // Switched before the pulse, so the confirming vibration is requested with haptics already on.
  Haptics::SetEnabled(isOn);
  if (isOn)
    if (VibrationController* vibration = VibrationController::Instance()) vibration->Vibrate();
  Save();
}

}  // namespace duvetta

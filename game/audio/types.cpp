// Every type of game/audio/ that content and the inspector name, for the type registry.
#include "engine/core/reflect.h"
#include "game/audio/settings.h"
#include "game/audio/sound_controller.h"
#include "game/audio/sound_type.h"
#include "game/audio/vibration_controller.h"

namespace duvetta {

// The enum's names are given without numbers, so their order has to follow the values of
// eSoundType from 0 to 11: "timer" stands at index 5 because eSoundType::timer is 5. A new kind
// needs its name at the matching place here, besides a case in SoundController::PickSource;
// without that case it has no source and PlaySound returns early.
void RegisterGameAudioTypes(TypeRegistry& types) {
  // settings
  types.Register<SettingsController::SettingsSave, void>("SettingsSave",
                                                         "_Scripts.Settings.SettingsController.SettingsSave",
                                                         &SettingsController::SettingsSave::Describe);
  types.Register<SettingsController, Component>("SettingsController", "_Scripts.Settings.SettingsController");
  types.Register<SettingsToggle, Component>("SettingsToggle", "_Scripts.Settings.SettingsToggle");
  // sound_controller
  types.RegisterEnum<eSoundType>({"none", "bodyBody", "handBody", "bodyFloor", "propFloor", "timer", "catCollision",
                                  "babyCollision", "backgroundMusic", "buttonPress", "levelDone", "levelFail"});
  types.Register<InGameSoundConfig, Asset>("InGameSoundConfig", "_Scripts.Sound.InGameSoundConfig");
  types.Register<SoundsConfig, Asset>("SoundsConfig", "_Scripts.Sound.SoundsConfig");
  // A plain struct nested in the controller, neither Component nor Asset: like SettingsSave above
  // it is registered with void as its base and hands over its Describe function explicitly.
  types.Register<SoundController::AudioClipsSetForLevel, void>("AudioClipsSetForLevel",
                                                               "_Scripts.Sound.SoundController.AudioClipsSetForLevel",
                                                               &SoundController::AudioClipsSetForLevel::Describe);
  types.Register<SoundController, Component>("SoundController", "_Scripts.Sound.SoundController");
  // vibration_controller
  types.Register<VibrationController, Component>("VibrationController", "_Scripts.Vibration.VibrationController");
}

}  // namespace duvetta

/*
 * Forwards the game's pulse requests to Haptics and thins out two of them by game time, each
 * against its own last time but with the shared lightHapticDelay.
 */
#include "game/audio/vibration_controller.h"

#include "engine/core/time.h"
#include "engine/platform/haptics.h"
#include "game/audio/settings.h"

namespace duvetta {

void VibrationController::Describe(TypeBuilder<VibrationController>& t) {
  t.Field("lightHapticDelay", &VibrationController::lightHapticDelay).NonNegative();
}

// The stored choice wins over the loader's switch from the first level on.
void VibrationController::Awake() { Haptics::SetEnabled(SettingsController::SavedData().vibrationEnabled); }

void VibrationController::Light() { Haptics::Pulse(HapticPulse::Light); }
void VibrationController::Success() { Haptics::Pulse(HapticPulse::Success); }
void VibrationController::Failure() { Haptics::Pulse(HapticPulse::Failure); }
void VibrationController::Vibrate() { Haptics::Pulse(HapticPulse::Vibrate); }

void VibrationController::LightHapticWithCooldown() {
  float now = Time::Now();
  // With a delay of 0.1 and the last pulse at 2.0, a call at 2.05 is dropped and one at 2.2
  // passes. A dropped call leaves the stored time alone, so steady requests cannot hold the pulse
  // off for good.
  if (now < lastLightHaptick + lightHapticDelay) return;
  lastLightHaptick = now;
  Light();
}

void VibrationController::VibrateWithCooldown() {
  const float now = Time::Now();
  if (now < lastVibrateWithCooldown + lightHapticDelay) return;
  lastVibrateWithCooldown = now;
  Vibrate();
}

}  // namespace duvetta

// The single way the game asks for haptic pulses (one per level scene). The
// haptics switch follows the stored vibration setting from the controller's
// creation on; the light pulse of body blows is limited to one per
// lightHapticDelay seconds of game time.
#pragma once

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/framework/singleton.h"

namespace duvetta {

class VibrationController : public Singleton<VibrationController> {
 public:
  static void Describe(TypeBuilder<VibrationController>& t);
  void Awake() override;

  void Light();
  void Success();
  void Failure();
  void Vibrate();
  // A light pulse, unless the last rate-limited one was less than lightHapticDelay ago.
  void LightHapticWithCooldown();
  // A plain vibration (a knock-out, the last partner flying), unless the last one of these
  // was less than lightHapticDelay ago; on a clock of its own, so a blow's light pulse in
  // the same step does not swallow it.
  void VibrateWithCooldown();

  float lightHapticDelay = 0.1f;
  float lastLightHaptick = 0;
  float lastVibrateWithCooldown = -1e9f;
};

}  // namespace duvetta

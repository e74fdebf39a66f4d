/*
 * Haptics: a global switch and four pulse kinds. While the switch is off
 * nothing is emitted. Every emitted pulse is recorded (tests and headless
 * runs read the record); when a gamepad with rumble is open, the pulse also
 * rumbles it. The record keeps the latest pulses: its room for kRecordedMost
 * is made at the first pulse, and when it is full the older half goes, so a
 * long run neither grows nor allocates.
 * The service is run state: a fresh run starts switched on with an empty record.
 */
#pragma once

#include <vector>

#include "engine/core/runtime.h"

struct _SDL_GameController;

namespace duvetta {

enum class HapticPulse { Light, Success, Failure, Vibrate };

struct HapticRecord {
  HapticPulse pulse;
  double gameTime;
};

class Haptics final : public System {
 public:
  ~Haptics() override;

  static constexpr size_t kRecordedMost = 4096;

  static void SetEnabled(bool enabled);
  static bool Enabled();
  // Emits a pulse unless switched off.
  static void Pulse(HapticPulse pulse);
  static const std::vector<HapticRecord>& Recorded();
  static void ClearRecorded();
  // Opens the first gamepad that can rumble (window mode); false when there is none.
  static bool OpenGamepadRumble();

 private:
  static Haptics& H();
  bool enabled_ = true;
  std::vector<HapticRecord> recorded_;
  _SDL_GameController* pad_ = nullptr;
};

}  // namespace duvetta

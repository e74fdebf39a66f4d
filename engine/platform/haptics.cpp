#include "engine/platform/haptics.h"

#include <SDL2/SDL.h>

#include "engine/core/time.h"

namespace duvetta {

namespace {
// Strength (0..1) and length (ms) of each pulse on a rumble motor pair.
struct Rumble {
  float low, high;
  uint32_t ms;
};
// Indexed by the HapticPulse value, so the rows must follow the enum's order.
constexpr Rumble kRumble[] = {{0.15f, 0.35f, 25}, {0.4f, 0.7f, 90}, {0.9f, 0.6f, 220}, {1.0f, 1.0f, 400}};
}  // namespace

Haptics& Haptics::H() { return Runtime::Current().Get<Haptics>(); }

Haptics::~Haptics() {
  if (pad_) SDL_GameControllerClose(pad_);
}

void Haptics::SetEnabled(bool enabled) { H().enabled_ = enabled; }
bool Haptics::Enabled() { return H().enabled_; }
const std::vector<HapticRecord>& Haptics::Recorded() { return H().recorded_; }
void Haptics::ClearRecorded() { H().recorded_.clear(); }

void Haptics::Pulse(HapticPulse pulse) {
  Haptics& h = H();
  if (!h.enabled_) return;
  if (h.recorded_.capacity() < kRecordedMost) h.recorded_.reserve(kRecordedMost);  // once, at the first pulse
  if (h.recorded_.size() >= kRecordedMost)  // the older half goes; the room stays
    h.recorded_.erase(h.recorded_.begin(), h.recorded_.begin() + long(kRecordedMost / 2));
  h.recorded_.push_back({pulse, Time::PreciseNow()});
  if (h.pad_) {
    const Rumble& r = kRumble[int(pulse)];
    SDL_GameControllerRumble(h.pad_, uint16_t(r.low * 0xFFFF), uint16_t(r.high * 0xFFFF), r.ms);
  }
}

bool Haptics::OpenGamepadRumble() {
  Haptics& h = H();
  if (h.pad_) return true;
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* pad = SDL_GameControllerOpen(i);
    if (pad && SDL_GameControllerHasRumble(pad)) {
      h.pad_ = pad;
      return true;
    }
    // A pad without rumble is closed again before the next one is tried.
    if (pad) SDL_GameControllerClose(pad);
  }
  return false;
}

}  // namespace duvetta

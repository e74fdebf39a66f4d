/*
 * Answers time queries from the current runtime's TimeState, read afresh on each call. PreciseNow
 * and DeltaTime choose between the frame's clock and the physics step's, and Now and
 * TimeSinceSceneLoad follow PreciseNow's choice.
 */
#include "engine/core/time.h"

#include "engine/core/runtime.h"

namespace duvetta::Time {

namespace {
TimeState& T() { return Runtime::Current().Clock(); }
}  // namespace

float Now() { return float(PreciseNow()); }
double PreciseNow() { return T().inPhysicsStep ? T().fixedTime : T().time; }
float DeltaTime() { return float(T().inPhysicsStep ? T().fixedDeltaTime : T().deltaTime); }
float FixedDeltaTime() { return float(T().fixedDeltaTime); }
void SetFixedDeltaTime(float seconds) {
  // Zero, negative or NaN seconds leave the old step length in place.
  if (seconds > 0) T().fixedDeltaTime = seconds;
}
float TimeScale() { return float(T().timeScale); }
void SetTimeScale(float scale) { T().timeScale = scale < 0 ? 0 : scale; }
float UnscaledTime() { return float(T().unscaledTime); }
float UnscaledDeltaTime() { return float(T().unscaledDeltaTime); }
float TimeSinceSceneLoad() { return float(PreciseNow() - T().sceneLoadTime); }
int64_t FrameCount() { return T().frameCount; }

}  // namespace duvetta::Time

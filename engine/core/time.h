/*
 * Game time. Read through the static accessors; the runtime advances it.
 *
 * Inside PhysicsUpdate and physics callbacks, Time::DeltaTime() is the fixed
 * step and Time::Now() the time of the step. A time scale of 0 stops game
 * time, physics steps, game-time waits and tweens; unscaled time runs on.
 */
#pragma once

#include <cstdint>

namespace duvetta {

struct TimeState {
  double time = 0;       // game seconds since start (of the current step inside a fixed step)
  double frameTime = 0;  // game seconds at the start of the current frame
  double fixedTime = 0;  // game seconds of the last physics step
  double deltaTime = 0;  // game seconds of this frame (scaled)
  double unscaledTime = 0;
  double unscaledDeltaTime = 0;
  double fixedDeltaTime = 0.02;
  double timeScale = 1;
  double sceneLoadTime = 0;             // game time when the active scene was loaded
  double maximumDeltaTime = 1.0 / 3.0;  // a frame never advances game time more than this
  int64_t frameCount = 0;
  bool inPhysicsStep = false;
};

namespace Time {
float Now();        // game seconds since start
float DeltaTime();  // seconds of this frame, or the fixed step inside PhysicsUpdate
float FixedDeltaTime();
void SetFixedDeltaTime(float seconds);
float TimeScale();
void SetTimeScale(float scale);  // 0 or more
float UnscaledTime();
float UnscaledDeltaTime();
float TimeSinceSceneLoad();
int64_t FrameCount();
double PreciseNow();  // game seconds as double
}  // namespace Time

}  // namespace duvetta

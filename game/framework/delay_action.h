// Runs an action once after a number of seconds of game time.
//
// The wait runs as a timed routine on the DelayAction object (created on
// demand in the active scene), so it outlives the caller's object but ends
// with the scene that holds the DelayAction. Game time follows the time
// scale: a scale of 0 holds the wait. A stopped routine never runs its action.
#pragma once

#include <functional>

#include "engine/core/routine.h"
#include "game/framework/singleton.h"

namespace duvetta {

class DelayAction : public Singleton<DelayAction>, public AutoCreateSingeltonAttribute {
 public:
  // Starts the wait on the DelayAction instance; returns its routine handle.
  static RoutineHandle WaitForSeconds(std::function<void()> action, float delay);
  // The same routine, not started; start it on the DelayAction instance.
  static Routine WaitForSecondsCoroutine(std::function<void()> action, float delay);
};

}  // namespace duvetta

/*
 * Waits in a coroutine that holds its own copy of the action, so the caller's function object need
 * not live until it runs.
 */
#include "game/framework/delay_action.h"

namespace duvetta {

RoutineHandle DelayAction::WaitForSeconds(std::function<void()> action, float delay) {
  DelayAction* host = Instance();
  if (!host) return {};
  return host->StartRoutine(WaitForSecondsCoroutine(std::move(action), delay));
}

Routine DelayAction::WaitForSecondsCoroutine(std::function<void()> action, float delay) {
  // The full qualification matters: the plain name would find this class's own static
  // WaitForSeconds.
  co_await ::duvetta::WaitForSeconds(delay);
  if (action) action();
}

}  // namespace duvetta

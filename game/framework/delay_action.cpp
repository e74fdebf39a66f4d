#include "game/framework/delay_action.h"

namespace duvetta {

CoroutineHandle DelayAction::WaitForSeconds(std::function<void()> action, float delay) {
  DelayAction* host = Instance();
  if (!host) return {};
  return host->StartCoroutine(WaitForSecondsCoroutine(std::move(action), delay));
}

Coroutine DelayAction::WaitForSecondsCoroutine(std::function<void()> action, float delay) {
  co_await ::duvetta::WaitForSeconds(delay);
  if (action) action();
}

}  // namespace duvetta

/*
 * Raises the player's start event at most once per level and registers the player configuration
 * and the movement base with the reflection system.
 */
#include "game/control/player_config.h"
#include "game/control/player_movement.h"
#include "game/framework/event_bus.h"

namespace duvetta {

void PlayerMovementBase::SendStartMovesEvent() {
  bool& fired = playerStartMoveEventFiered();
  if (fired) return;
  // Set before the event goes out, so a handler that calls back in returns at once.
  fired = true;
  EventisObjectExtension::OnEvent(nullptr, EventID::PLAYER_START_MOVE);
}

DUVETTA_REGISTER_PLAIN(PlayerConfig, Asset, "_Scripts.Control.PlayerConfig");
DUVETTA_REGISTER_PLAIN(PlayerMovementBase, Component, "_Scripts.Control.PlayerMovementBase");

}  // namespace duvetta

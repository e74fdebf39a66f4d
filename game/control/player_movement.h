// The base of the live player controls (swipe and joystick).
//
// So far it carries the one-time start-move announcement: the first valid
// move of a level raises PLAYER_START_MOVE once; the level manager clears the
// flag when a level is created. The flag is class-wide (per run).
#pragma once

#include "engine/core/object.h"
#include "game/framework/run_state.h"

namespace duvetta {

class PlayerMovementBase : public Component {
 public:
  // Set once PLAYER_START_MOVE was raised in this level.
  static bool& playerStartMoveEventFiered() { return RunState<Slot>().fired; }
  // Raises PLAYER_START_MOVE unless it was raised already in this level.
  static void SendStartMovesEvent();

 private:
  struct Slot {
    bool fired = false;
  };
};

}  // namespace duvetta

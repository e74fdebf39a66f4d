// Every type of game/control/ that content and the inspector name, for the type registry.
#include "engine/core/reflect.h"
#include "game/control/bone_trackers.h"
#include "game/control/player_movement.h"
#include "game/control/player_movement_joystick.h"
#include "game/control/player_movement_swipes.h"
#include "game/control/touch_input.h"

namespace duvetta {

// Enters the touch control components and the input state enumeration in the type registry it is
// given. Each component is entered with its base type, a short name and a dotted name under
// "_Scripts.Control", and the movement base has its own entry next to the joystick and swipe kinds
// derived from it. The enumeration's names are listed in value order, because a value serves as
// the index of its name.
void RegisterGameControlTypes(TypeRegistry& types) {
  // bone_trackers
  types.RegisterPlain<BoneTrackersController, Component>("BoneTrackersController",
                                                         "_Scripts.Control.BoneTrackersController");
  // player_movement_joystick
  types.RegisterPlain<PlayerMovementJoystick, PlayerMovementBase>("PlayerMovementJoystick",
                                                                  "_Scripts.Control.PlayerMovementJoystick");
  // player_movement_swipes
  types.RegisterPlain<PlayerMovementBase, Component>("PlayerMovementBase", "_Scripts.Control.PlayerMovementBase");
  types.Register<PlayerMovementSwipes, PlayerMovementBase>("PlayerMovementSwipes",
                                                           "_Scripts.Control.PlayerMovementSwipes");
  // touch_input
  types.RegisterEnum<EInputState>({"None", "Start", "Continue", "End"});
  types.RegisterPlain<TouchInputHandler, Component>("TouchInputHandler", "_Scripts.Control.TouchInputHandler");
}

}  // namespace duvetta

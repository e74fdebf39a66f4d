// The player control's tuning, one configuration asset per feel of control.
//
// The tuning fields come with the swipe and joystick controls; levels already
// refer to their asset.
#pragma once

#include "engine/core/reflect.h"

namespace duvetta {

class PlayerConfig : public Asset {};

}  // namespace duvetta

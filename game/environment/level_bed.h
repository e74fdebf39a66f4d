// The level's bed: the object the characters lie on. The level manager hands
// it out in the level's shared data.
//
// Its scaling and the bed's triggers come with the level environment.
#pragma once

#include "engine/core/object.h"

namespace duvetta {

class LevelBed : public Component {};

}  // namespace duvetta

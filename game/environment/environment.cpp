/*
 * Registers LevelBed as a Component under its full type name.
 */
#include "engine/core/reflect.h"
#include "game/environment/level_bed.h"

namespace duvetta {

DUVETTA_REGISTER_PLAIN(LevelBed, Component, "_Scripts.Environment.LevelBed");

}  // namespace duvetta

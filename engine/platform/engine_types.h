// The engine's types for the type registry: every facility's components,
// assets and records that content files and the inspector name. Start-up
// calls RegisterEngineTypes once before any content is read (the game's
// RegisterGameTypes calls it); calling it again does nothing.
#pragma once

#include "engine/core/reflect.h"

namespace duvetta {

void RegisterEngineTypes(TypeRegistry& types);

}  // namespace duvetta

// The level's character roster: places the player and the enemy bots on the
// bed for the level configuration (one per level scene).
//
// So far it only receives the configuration; spawning comes with the roster.
#pragma once

#include "engine/core/object.h"
#include "game/framework/singleton.h"

namespace duvetta {

class BaseLevelConfig;

class CharactersController : public Singleton<CharactersController> {
 public:
  // Sets up the level's characters for the configuration (called before the level's first frame).
  void SetupCharacters(BaseLevelConfig* levelConfig);
};

}  // namespace duvetta

// Every type of game/level/ that content and the inspector name, for the type registry.
#include "engine/core/reflect.h"
#include "game/level/character_setuper.h"
#include "game/level/characters_controller.h"
#include "game/level/level_manager.h"
#include "game/level/loader.h"

namespace duvetta {

// Each entry ties a C++ type to its registered names and its base: Asset for the data asset,
// Component for scene objects, and void for the two nested structs, which have no base. The enum's
// names are matched by position, so they must keep the order of eSpotType's values: player 0,
// enemy 1, cat 2, baby 3. LevelManager uses RegisterPlain because it declares no Describe and so
// has no fields to offer.
void RegisterGameLevelTypes(TypeRegistry& types) {
  // character_setuper
  types.Register<CharacterSetuperData::TransformData, void>("CharacterSetuperData::TransformData",
                                                            "_Scripts.Characters.CharacterSetuperData.TransformData");
  types.Register<CharacterSetuperData, Asset>("CharacterSetuperData", "_Scripts.Characters.CharacterSetuperData");
  types.Register<CharacterSetuper, Component>("CharacterSetuper", "_Scripts.Characters.CharacterSetuper");
  types.Register<SetChildRbMass, Component>("SetChildRbMass", "_Scripts.Characters.SetChildRbMass");
  // characters_controller
  types.RegisterEnum<CharactersController::eSpotType>({"player", "enemy", "cat", "baby"});
  types.Register<CharactersController::SpotsSet, void>("CharactersController::SpotsSet",
                                                       "_Scripts.Characters.CharactersController.SpotsSet");
  types.Register<CharactersController, Component>("CharactersController", "_Scripts.Characters.CharactersController");
  // level_manager
  types.RegisterPlain<LevelManager, Component>("LevelManager", "_Scripts.Level.LevelManager");
  // loader
  types.Register<Loader, Component>("Loader", "_Scripts.Level.Loader");
}

}  // namespace duvetta

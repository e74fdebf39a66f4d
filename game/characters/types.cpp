// Every type of game/characters/ that content and the inspector name, for the type registry.
#include "engine/core/reflect.h"
#include "game/characters/blend_shapes.h"
#include "game/characters/body_parts.h"
#include "game/characters/bone_tracker.h"
#include "game/characters/character.h"
#include "game/characters/characters_set.h"
#include "game/characters/limbs.h"
#include "game/characters/partner_body.h"

namespace duvetta {

// Each entry ties a C++ type to a short name and a qualified name. Content refers to types by
// name, so renaming a C++ class must leave these strings alone. The second template argument is
// the base given to the registry, or void for a plain struct that is neither component nor asset.
void RegisterGameCharactersTypes(TypeRegistry& types) {
  // blend_shapes
  types.Register<BlendShapeAndWeight, void>("BlendShapeAndWeight", "_Scripts.Characters.BlendShapeAndWeight");
  types.Register<CharacterBlendShapesController, Component>("CharacterBlendShapesController",
                                                            "_Scripts.Characters.CharacterBlendShapesController");
  // body_parts
  types.Register<BalanceConfigSO, Asset>("BalanceConfigSO", "_Scripts.Characters.BalanceConfigSO");
  types.Register<CharacterBodyPart, Component>("CharacterBodyPart", "_Scripts.Characters.CharacterBodyPart");
  types.RegisterPlain<LoseCollider, Component>("LoseCollider", "_Scripts.Characters.LoseCollider");
  types.Register<CharacterVisualDamageController, Component>("CharacterVisualDamageController",
                                                             "_Scripts.Characters.CharacterVisualDamageController");
  // bone_tracker
  types.Register<BoneTracker, Component>("BoneTracker", "_Scripts.Control.BoneTracker");
  // character
  types.Register<Character, SharedDataUserBehaviour>("Character", "_Scripts.Characters.Character");
  // The base given is Character, not Component, so the registry knows that a NonPlayerCharacter is
  // also a Character.
  types.Register<NonPlayerCharacter, Character>("NonPlayerCharacter", "_Scripts.Characters.NonPlayerCharacter");
  types.RegisterPlain<Player, Component>("Player", "_Scripts.Characters.Player");
  // characters_set
  types.Register<CharacterAndLevelToOpen, void>("CharacterAndLevelToOpen",
                                                "_Scripts.Characters.CharacterAndLevelToOpen");
  // Registered under Asset, although the class derives from it through the
  // SingletonScriptableObject template, which is not named here.
  types.Register<CharactersSetSO, Asset>("CharactersSetSO", "_Scripts.Characters.CharactersSetSO");
  // limbs
  types.Register<CharacterBone, void>("CharacterBone", "_Scripts.Characters.CharacterBone");
  // ChainController's described field holds these chains, and each chain holds CharacterBone
  // entries, so the three registrations belong together.
  types.Register<LimbsChain, void>("LimbsChain", "_Scripts.Characters.LimbsChain");
  types.Register<ChainController, Component>("ChainController", "_Scripts.Characters.ChainController");
  types.Register<ActiveRagdoll, Component>("ActiveRagdoll", "_Scripts.Characters.ActiveRagdoll");
  // AnimatedBone declares no Describe and has no authored fields, hence RegisterPlain; a type that
  // gains a described field has to move to Register.
  types.RegisterPlain<AnimatedBone, Component>("AnimatedBone", "_Scripts.Characters.AnimatedBone");
  // partner_body
  types.Register<PartnerBodyChainTarget, Component>("PartnerBodyChainTarget",
                                                    "_Scripts.Characters.PartnerBodyChainTarget");
  // The nested ChainAndParams has no entry: its records are built at run time and never authored.
  types.Register<PartnerBodyController, Component>("PartnerBodyController",
                                                   "_Scripts.Characters.PartnerBodyController");
}

}  // namespace duvetta
